#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "keyvaluefile.h"
#include "notifier_fixture.h"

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

}  // namespace
