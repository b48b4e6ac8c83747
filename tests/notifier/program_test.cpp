#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <functional>

#include "keyvaluefile.h"
#include "notifier_fixture.h"
#include "notify_socket.h"
#include "recentwindow.h"

using namespace gleanwise;

namespace {

// Runs the real program while this test's event loop keeps the picks service answering.
int runProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a safety net, not a pace
    program.start(QStringLiteral(GLEANWISE_BINARY), arguments);
    if (!program.waitForStarted()) return -1;
    loop.exec();
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
        return -2;
    }
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -3;
}

// Runs the real program until the condition holds, then kills it as a shutdown
// or a crash would. False when the condition never came true.
bool runProgramUntil(const QStringList& arguments, const QProcessEnvironment& environment,
                     const std::function<bool()>& condition) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(GLEANWISE_BINARY), arguments);
    if (!program.waitForStarted()) return false;
    const bool reached = QTest::qWaitFor(condition, 30000);
    program.kill();
    program.waitForFinished();
    return reached;
}

// A scheduled start from a timer or cron job: no display, no graphical session.
QProcessEnvironment noDisplayEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("GLEANWISE_QUERY_NOW"), QStringLiteral("1"));
    return environment;
}

TEST_F(NotifierTest, ScheduledStartWithoutADisplayStoresTheAnswer) {
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    service.answer(QStringLiteral("/img/pick.gif"), tinyGif());
    writeFile(gAffiliateFile, "Affiliate=Shop & Co\r\n");
    const QDate before = QDate::currentDate();

    ASSERT_EQ(runProgram({QStringLiteral("/h")}, noDisplayEnvironment()), 0);

    const QString id = setting(QStringLiteral("Global"), QStringLiteral("ID"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(id).hasMatch());
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/query.php")),
              QStringList{QStringLiteral("GET /gw/query.php?id=%1&w=Unknown"
                                         "&p=101-102-103-104-105-106-107-108-109-199-901-999"
                                         "&d=TU-FR&v=1.0.10&a=Shop%20%26%20Co HTTP/1.1")
                              .arg(id)});
    EXPECT_EQ(readFile(gAnswerFile), offerAnswer() + "\r\n");
    EXPECT_EQ(readFile(gPictureFile), tinyGif() + "\r\n");
    EXPECT_EQ(ReadKeyValue(gRecentFile, QStringLiteral("G77_Name")), u"Mole Rush");
    EXPECT_EQ(setting(QStringLiteral("TEMP"), QStringLiteral("TMLRealised")), u"0");
    EXPECT_EQ(setting(QStringLiteral("Misc"), QStringLiteral("ShowAtFriday")), u"1");
    const QString lastShow = setting(QStringLiteral("Temp"), QStringLiteral("LastShow"));
    EXPECT_TRUE(lastShow == FormatShowDate(before) ||
                lastShow == FormatShowDate(QDate::currentDate()))
        << lastShow.toStdString();

    // The same day again: the answer is kept and nothing is asked.
    ASSERT_EQ(runProgram({QStringLiteral("/h")}, noDisplayEnvironment()), 0);
    EXPECT_EQ(service.requestLines().size(), 2);
    EXPECT_TRUE(FileExists(gAnswerFile));
}

TEST_F(NotifierTest, WindowStartWithoutADisplayEndsCleanly) {
    EXPECT_EQ(runProgram({QStringLiteral("/r")}, noDisplayEnvironment()), 1);
}

TEST_F(NotifierTest, CheckKilledDuringThePictureLeavesNoAnswer) {
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    service.answer(QStringLiteral("/img/pick.gif"), PicksServer::Reply{200, "GIF8", true});

    ASSERT_TRUE(runProgramUntil({QStringLiteral("/h")}, noDisplayEnvironment(), [this] {
        return !service.requestLinesFor(QStringLiteral("/img/pick.gif")).isEmpty();
    }));

    // The next start queries again, and its check sees the marks.
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
    EXPECT_FALSE(FileExists(gRecentFile));
}

// Two scheduled starts at once: one asks the service and stores one answer, the
// other ends at once. The service holds its answer back until the second start
// has run, so the two are sure to overlap.
TEST_F(NotifierTest, TwoScheduledStartsAtOnceQueryOnce) {
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    service.answer(QStringLiteral("/img/pick.gif"), tinyGif());
    service.hold(QStringLiteral("/gw/query.php"));
    QProcess first;
    first.setProcessEnvironment(noDisplayEnvironment());
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(QStringLiteral(GLEANWISE_BINARY), {QStringLiteral("/h")});
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !service.requestLinesFor(QStringLiteral("/gw/query.php")).isEmpty(); },
        30000));

    EXPECT_EQ(runProgram({QStringLiteral("/h")}, noDisplayEnvironment()), 0);
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/query.php")).size(), 1);

    service.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(readFile(gAnswerFile), offerAnswer() + "\r\n");
    EXPECT_EQ(LoadRecentList(gRecentFile).size(), 1);
}

// A start that shows the pick holds on to it while its window is up: a second
// start meanwhile shows nothing, even when the day's showing looks unused (as
// it does while the first start is still opening its display).
TEST_F(NotifierTest, TwoScheduledStartsShowOneOffer) {
    setSetting(QStringLiteral("Global"), QStringLiteral("ID"), QStringLiteral("42"));
    for (const QString& day : WeekdayNames())
        setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + day, QStringLiteral("1"));
    setSetting(QStringLiteral("Temp"), QStringLiteral("LastShow"), QStringLiteral("Jan-1-2000"));
    writeFile(gAnswerFile, offerAnswer());
    // The first start's word to the service manager comes once its window is up and the
    // day's showing is claimed: after that it writes no more settings.
    ServiceManagerSocket manager(folder(QStringLiteral("notify")).toUtf8());
    ASSERT_TRUE(manager.bound());
    QProcessEnvironment withDisplay = noDisplayEnvironment();
    withDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess showing;
    showing.setProcessEnvironment(withDisplay);
    showing.setProcessChannelMode(QProcess::ForwardedChannels);
    showing.start(QStringLiteral(GLEANWISE_BINARY), {QStringLiteral("/h")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.received().isEmpty(); }, 30000));
    ASSERT_NE(setting(QStringLiteral("Temp"), QStringLiteral("LastShow")), u"Jan-1-2000");

    setSetting(QStringLiteral("Temp"), QStringLiteral("LastShow"), QStringLiteral("Jan-1-2000"));
    EXPECT_EQ(runProgram({QStringLiteral("/h")}, withDisplay), 0);
    EXPECT_EQ(setting(QStringLiteral("Temp"), QStringLiteral("LastShow")), u"Jan-1-2000");
    EXPECT_EQ(showing.state(), QProcess::Running);
    showing.kill();
    showing.waitForFinished();
    EXPECT_TRUE(FileExists(gAnswerFile));
}

// Under a service manager, a start that shows a pick asks for more time while its
// window is open; one that only queries never does, so its unit's limit holds.
TEST_F(NotifierTest, OnlyAnOpenWindowAsksTheServiceManagerForMoreTime) {
    ServiceManagerSocket manager(folder(QStringLiteral("notify")).toUtf8());
    ASSERT_TRUE(manager.bound());
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    service.answer(QStringLiteral("/img/pick.gif"), tinyGif());
    ASSERT_EQ(runProgram({QStringLiteral("/h")}, noDisplayEnvironment()), 0);
    ASSERT_TRUE(FileExists(gAnswerFile));
    EXPECT_TRUE(manager.received().isEmpty());

    for (const QString& day : WeekdayNames())
        setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + day, QStringLiteral("1"));
    setSetting(QStringLiteral("Temp"), QStringLiteral("LastShow"), QStringLiteral("Jan-1-2000"));
    QProcessEnvironment withDisplay = noDisplayEnvironment();
    withDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QList<QByteArray> received;
    ASSERT_TRUE(runProgramUntil({QStringLiteral("/h")}, withDisplay, [&] {
        received << manager.received();
        return !received.isEmpty();
    }));
    EXPECT_EQ(received.first(), "EXTEND_TIMEOUT_USEC=900000000");
}

// A pick that cannot be shown leaves the day's showing for a later start.
TEST_F(NotifierTest, StartWithoutAReachableDisplayKeepsTheDaysShowing) {
    setSetting(QStringLiteral("Global"), QStringLiteral("ID"), QStringLiteral("42"));
    for (const QString& day : WeekdayNames())
        setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + day, QStringLiteral("1"));
    writeFile(gAnswerFile, offerAnswer());
    const struct {
        const char* display;
        const char* wayland;
        const char* platform;
    } cases[] = {{nullptr, nullptr, nullptr},
                 {":987", nullptr, nullptr},
                 {":987", nullptr, "xcb"},
                 {"unix:988.0", "gone-0", nullptr},
                 {nullptr, "gone-0", "wayland"}};
    for (const auto& c : cases) {
        setSetting(QStringLiteral("Temp"), QStringLiteral("LastShow"),
                   QStringLiteral("Jan-1-2000"));
        QProcessEnvironment environment = noDisplayEnvironment();
        if (c.display) environment.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        if (c.wayland)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(c.wayland));
        if (c.platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(c.platform));

        EXPECT_EQ(runProgram({QStringLiteral("/h")}, environment), 1) << c.display;
        EXPECT_EQ(setting(QStringLiteral("Temp"), QStringLiteral("LastShow")), u"Jan-1-2000");
        EXPECT_TRUE(FileExists(gAnswerFile));
    }

    // A server that takes the connection but is no display server: the platform
    // plugin gives up inside Qt, and the program still ends with its message.
    QTcpServer notADisplay;
    int number = 100;
    while (number < 200 && !notADisplay.listen(QHostAddress::LocalHost, 6000 + number)) ++number;
    ASSERT_TRUE(notADisplay.isListening());
    QObject::connect(&notADisplay, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = notADisplay.nextPendingConnection()) {
            socket->close();
            socket->deleteLater();
        }
    });
    QProcessEnvironment hangingUp = noDisplayEnvironment();
    hangingUp.insert(QStringLiteral("DISPLAY"), QStringLiteral("127.0.0.1:%1").arg(number));
    hangingUp.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    EXPECT_EQ(runProgram({QStringLiteral("/h")}, hangingUp), 1);
    EXPECT_EQ(setting(QStringLiteral("Temp"), QStringLiteral("LastShow")), u"Jan-1-2000");

    // With a display, the window takes the day's showing once it is up.
    QProcessEnvironment environment = noDisplayEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    EXPECT_TRUE(runProgramUntil({QStringLiteral("/h")}, environment, [this] {
        return setting(QStringLiteral("Temp"), QStringLiteral("LastShow")) != u"Jan-1-2000";
    }));
    EXPECT_TRUE(FileExists(gAnswerFile));
}

}  // namespace
