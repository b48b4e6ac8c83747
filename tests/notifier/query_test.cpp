/*
 * Drives the scheduled query window, Form1, one Timer1Tick at a time against the local
 * PicksServer, then checks what each answer leaves on disk: the stored answer, its picture, the
 * recent list, the marks and the TMLRealised setting. Each tick makes its request to
 * /gw/query.php, and the checks follow at once, so a tick finishes its fetch, picture included,
 * before it returns. Fixture fields steer the code under test between ticks: online decides
 * whether a request is made, ticks feeds the hour-long retry clock, and gFetchDeadlineMs bounds a
 * single fetch.
 */
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include "keyvaluefile.h"
#include "notifier_fixture.h"
#include "picksservice.h"
#include "querywindow.h"

using namespace gleanwise;

namespace {

// Puts every test in Query mode first and serves the picture the offer points at, so each test
// only has to set the query answer.
class QueryTest : public NotifierTest {
  protected:
    void SetUp() override {
        NotifierTest::SetUp();
        // A fatal failure here stops the test before its body, so no tick runs unless Main chose
        // the query.
        ASSERT_EQ(Main(QStringLiteral("/h")), StartWindow::Query);
        service.answer(QStringLiteral("/img/pick.gif"), tinyGif());
    }

    // The request line as PicksServer records it, for example "GET
    // /gw/query.php?id=42&w=Unknown... HTTP/1.1".
    QString expectedQueryLine(const QString& query) const {
        return QStringLiteral("GET /gw/query.php?") + query + QStringLiteral(" HTTP/1.1");
    }

    // Built with the fixture, before SetUp runs Main; most tests tick this one window and check
    // isClosed on it.
    Form1 query;
};

TEST_F(QueryTest, OfferIsStoredWithItsPictureAndRecorded) {
    // Starts TMLRealised at 2, so the 0 expected at the end can only come from storing the offer.
    setSetting(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"), QStringLiteral("2"));
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());

    query.Timer1Tick();

    EXPECT_TRUE(query.isClosed());
    // With defaults, the query lists every category code joined by "-", the default show days as
    // d=TU-FR, and a=none because there is no affiliate file.
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/query.php")),
              QStringList{expectedQueryLine(
                  QStringLiteral("id=%1&w=Unknown&p=101-102-103-104-105-106-107-108-109-199-901-999"
                                 "&d=TU-FR&v=1.0.10&a=none")
                      .arg(gUserId))});
    // Both stored files gain a trailing CRLF after the bytes received.
    EXPECT_EQ(readFile(gAnswerFile), offerAnswer() + "\r\n");
    EXPECT_EQ(readFile(gPictureFile), tinyGif() + "\r\n");
    // The picture must still load despite that appended CRLF.
    EXPECT_FALSE(QImage(gPictureFile).isNull());
    // The recent list is keyed by the offer's G77 identifier, and its URL comes from the answer,
    // which points at this server.
    EXPECT_EQ(readFile(gRecentFile),
              "G77_Name=Mole Rush\r\n"
              "G77_Description=Dig for gold, dodge the boulders.\r\n"
              "G77_URL=" +
                  service.baseUrl().toUtf8() +
                  "/files/molerush.zip\r\n"
                  "G77_ViaBrowser=0\r\n");
    EXPECT_EQ(setting(QStringLiteral("Temp"), QStringLiteral("TMLRealised")), u"0");
}

// Sends values that would break the query string unless encoded: "12&w=hack" must become
// "12%26w%3Dhack" and "Shop & Co=1 x" must become "Shop%20%26%20Co%3D1%20x", so neither can add a
// parameter of its own.
TEST_F(QueryTest, EveryQueryValueIsPercentEncoded) {
    for (const QString& code : CategoryCodes())
        setSetting(QStringLiteral("Categories"), code, QStringLiteral("0"));
    for (const QString& day : WeekdayNames())
        setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + day, QStringLiteral("0"));
    setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAtSunday"), QStringLiteral("1"));
    writeFile(gAffiliateFile, "Affiliate=Shop & Co=1 x\r\n");
    setSetting(QStringLiteral("Global"), QStringLiteral("ID"), QStringLiteral("12&w=hack"));
    // Main runs again after the settings change, so the query takes the new identifier, affiliate,
    // categories and days.
    today = kTuesday.addDays(7);
    Main(QStringLiteral("/h"));
    service.answer(QStringLiteral("/gw/query.php"), messageAnswer());

    query.Timer1Tick();

    // No category wanted: "&p=" is followed directly by "&d=".
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/query.php")),
              QStringList{expectedQueryLine(QStringLiteral(
                  "id=12%26w%3Dhack&w=Unknown&p=&d=SU&v=1.0.10&a=Shop%20%26%20Co%3D1%20x"))});
}

// A message is kept as the answer, but it adds nothing to the recent list and leaves TMLRealised
// at 2, unlike an offer.
TEST_F(QueryTest, MessageIsStoredButNotRecorded) {
    setSetting(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"), QStringLiteral("2"));
    service.answer(QStringLiteral("/gw/query.php"), messageAnswer());

    query.Timer1Tick();

    EXPECT_TRUE(query.isClosed());
    EXPECT_EQ(readFile(gAnswerFile), messageAnswer() + "\r\n");
    EXPECT_FALSE(FileExists(gRecentFile));
    EXPECT_EQ(setting(QStringLiteral("TEMP"), QStringLiteral("TMLRealised")), u"2");
}

// Lower case fails the exact "DOWNLOAD" test. The appended MessageID keeps the answer valid as a
// message, since a message without one is void (see the cases below), so it is stored with no
// recent entry.
TEST_F(QueryTest, LowerCaseDownloadIsAMessage) {
    service.answer(QStringLiteral("/gw/query.php"),
                   QByteArray(offerAnswer()).replace("DOWNLOAD", "download") + "\r\nMessageID=M9");
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gRecentFile));
}

TEST_F(QueryTest, VoidAnswersAreDeletedAndTriedAgain) {
    // The padding alone is kMaxAnswerBytes long, so with the header lines the answer is over the
    // limit.
    const QByteArray oversized =
        QByteArray("Type=DOWNLOAD\r\nProgramID=G1\r\nFinished=OK\r\nPad=") +
        QByteArray(kMaxAnswerBytes, 'x');
    const struct {
        const char* what;
        PicksServer::Reply reply;
    } cases[] = {
        {"no Finished", {200, "Type=DOWNLOAD\r\nProgramID=G1\r\nProgramName=Half"}},
        {"Finished not OK", {200, "Type=DOWNLOAD\r\nProgramID=G1\r\nFinished=ok"}},
        {"Finished after a line without =", {200, "Type=DOWNLOAD\r\ngarbage\r\nFinished=OK"}},
        {"binary",
         {200, QByteArray("\x00\xff\x01", 3) + "=\x9c\r\n" + QByteArray(1, '\0') + "Finished=OK"}},
        {"empty", {200, ""}},
        {"server error", {500, "Type=DOWNLOAD\r\nProgramID=G1\r\nFinished=OK"}},
        {"oversized", {200, oversized}},
        {"offer without ProgramID", {200, "Type=DOWNLOAD\r\nProgramID=\r\nFinished=OK"}},
        {"message without MessageID", {200, "Type=MESSAGE\r\nText=Hello\r\nFinished=OK"}},
    };
    // One window takes every case in turn: each void answer is deleted and leaves the window open
    // for the next tick.
    for (const auto& c : cases) {
        service.answer(QStringLiteral("/gw/query.php"), c.reply);
        query.Timer1Tick();
        EXPECT_FALSE(query.isClosed()) << c.what;
        EXPECT_FALSE(FileExists(gAnswerFile)) << c.what;
    }
    EXPECT_FALSE(FileExists(gRecentFile));
    // None of the void answers led to a picture request.
    EXPECT_TRUE(service.requestLinesFor(QStringLiteral("/img/")).isEmpty());

    // The next tick that finds a complete answer ends the query.
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
}

// The marks refuse both the offer (G77 Disabled) and the message (M5 Downloaded). Each refused
// answer is deleted along with its picture, and the third refusal closes the window after three
// requests with nothing stored.
TEST_F(QueryTest, MarkedPicksAreThrownAwayAndTheThirdEndsTheQuery) {
    AppendLine(QStringLiteral("G77=Disabled"), gMarksFile);
    AppendLine(QStringLiteral("M5=Downloaded"), gMarksFile);
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    query.Timer1Tick();
    EXPECT_FALSE(query.isClosed());
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
    EXPECT_FALSE(FileExists(gRecentFile));

    service.answer(QStringLiteral("/gw/query.php"), messageAnswer());
    query.Timer1Tick();
    EXPECT_FALSE(query.isClosed());
    EXPECT_EQ(query.rejectedAnswers(), 2);

    // The service still sends the marked message, so this is the third refusal.
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/query.php")).size(), 3);
}

// Only the last line for a key counts, and Shown is not a refusal, so the offer is stored.
TEST_F(QueryTest, MarkOfAnotherKindDoesNotCount) {
    AppendLine(QStringLiteral("g77=Disabled"), gMarksFile);  // keys ignore case
    AppendLine(QStringLiteral("G77=Shown"), gMarksFile);     // but the last line counts
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
    EXPECT_TRUE(FileExists(gAnswerFile));
}

// A picture left behind (by a message cancelled before) is never shown with
// the next offer: each answer brings its own picture, or none.
TEST_F(QueryTest, PictureBelongsToTheAnswerItCameWith) {
    // The first offer replaces the leftover picture with its own.
    writeFile(gPictureFile, "earlier picture");
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
    EXPECT_EQ(readFile(gPictureFile), tinyGif() + "\r\n");

    DeleteQuietly(gAnswerFile);
    writeFile(gPictureFile, "earlier picture");
    // A fresh window, because the first one has closed.
    Form1 withoutPicture;
    // Renaming the Image key leaves an offer with no picture, so the leftover file is deleted
    // rather than shown.
    service.answer(QStringLiteral("/gw/query.php"),
                   QByteArray(offerAnswer()).replace("Image=", "NoImage="));
    withoutPicture.Timer1Tick();
    EXPECT_TRUE(withoutPicture.isClosed());
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
}

TEST_F(QueryTest, PictureThatCannotBeFetchedLeavesAnEmptyLine) {
    // Three pictures that fail: one over kMaxPictureBytes, one the server has no reply for, and a
    // file: address pointing at the settings file.
    const QString pictures[] = {
        service.baseUrl() + QStringLiteral("/img/huge.gif"),
        service.baseUrl() + QStringLiteral("/img/missing.gif"),
        QStringLiteral("file://") + gSettingsFile,
    };
    // The GIF is followed by kMaxPictureBytes zero bytes, so the reply is over the limit by the
    // GIF's own length.
    service.answer(QStringLiteral("/img/huge.gif"), tinyGif() + QByteArray(kMaxPictureBytes, 0));
    for (const QString& picture : pictures) {
        DeleteQuietly(gPictureFile);
        // Each offer closes its window, so every picture gets a new one.
        Form1 attempt;
        // Points the offer's Image at the picture under test by replacing this server's pick.gif
        // address.
        service.answer(
            QStringLiteral("/gw/query.php"),
            QByteArray(offerAnswer())
                .replace(QStringLiteral("%1/img/pick.gif").arg(service.baseUrl()).toUtf8(),
                         picture.toUtf8()));
        attempt.Timer1Tick();
        EXPECT_TRUE(attempt.isClosed()) << picture.toStdString();
        // A picture that fails still lets the query close; the picture file then holds only the
        // CRLF line ending.
        EXPECT_EQ(readFile(gPictureFile), QByteArray("\r\n")) << picture.toStdString();
    }
}

TEST_F(QueryTest, OfflineMakesNoQuery) {
    // Offline, a tick sends nothing and keeps the window open; the next tick while online queries
    // and closes it.
    online = false;
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    query.Timer1Tick();
    EXPECT_FALSE(query.isClosed());
    EXPECT_TRUE(service.requestLines().isEmpty());

    online = true;
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
}

// A start still polling a failing service never deletes an answer it did not
// read (one stored meanwhile by hand or by an older copy), nor its picture.
TEST_F(QueryTest, FailedQueryLeavesAnAnswerItDidNotRead) {
    // The failed first tick runs before the files are written, so the files below are ones this
    // window never read.
    service.answer(QStringLiteral("/gw/query.php"), PicksServer::Reply{500, "down"});
    query.Timer1Tick();
    writeFile(gAnswerFile, offerAnswer());
    writeFile(gPictureFile, tinyGif());
    // Neither a failing query nor an offline tick touches them: both files stay byte for byte as
    // written, with no CRLF added.
    for (const bool connected : {true, false}) {
        online = connected;
        query.Timer1Tick();
        EXPECT_FALSE(query.isClosed());
        EXPECT_EQ(readFile(gAnswerFile), offerAnswer());
        EXPECT_EQ(readFile(gPictureFile), tinyGif());
    }
}

// A failing service is said once on standard error and asked for an hour,
// on the clock of the system's tick count; then the program ends.
TEST_F(QueryTest, FailingServiceIsSaidOnceAndGivenUpAfterAnHour) {
    service.answer(QStringLiteral("/gw/query.php"), PicksServer::Reply{503, "busy"});
    // ticks is in milliseconds. Minutes 0 to 59 give 60 failing requests, from 1000 to 3541000,
    // all within the hour, and only one error line.
    ticks = 1000;
    for (int minute = 0; minute < 60; ++minute) {
        ticks = 1000 + static_cast<std::uint64_t>(minute) * 60000;
        query.Timer1Tick();
        ASSERT_FALSE(query.isClosed()) << minute;
    }
    ASSERT_EQ(saidOnStandardError.size(), 1);
    EXPECT_TRUE(saidOnStandardError[0].contains(service.baseUrl()));

    // 3601000 is 3600000 after the first failure at 1000, so this 61st request ends the query and
    // adds the second error line.
    ticks = 1000 + 3600000;
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
    EXPECT_EQ(saidOnStandardError.size(), 2);
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/query.php")).size(), 61);
}

TEST_F(QueryTest, TimerRunsTheQuery) {
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    // Without an argument the first tick is 30 s away, so processing the pending events sends
    // nothing yet.
    query.start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.requestLines().isEmpty());  // the first tick comes after 30 s

    Form1 atOnce;
    bool closedSignal = false;
    QObject::connect(&atOnce, &Form1::closed, [&] { closedSignal = true; });
    // start(true) ticks at once; the closed signal shows that the query finished and stored the
    // answer.
    atOnce.start(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closedSignal; }, 10000));
    EXPECT_TRUE(FileExists(gAnswerFile));
}

TEST_F(QueryTest, ServiceAddressComesFromTheEnvironment) {
    // By default the address follows the fixture's server. A set address loses its trailing slash,
    // and an empty, non-HTTP or unparsable one falls back to an https address.
    EXPECT_EQ(ServiceBaseUrl(), service.baseUrl());
    qputenv("GLEANWISE_SERVICE_URL", "http://127.0.0.1:8080/mirror/");
    EXPECT_EQ(ServiceBaseUrl(), u"http://127.0.0.1:8080/mirror");
    for (const char* unusable : {"", "ftp://mirror.example", "not an address", "file:///tmp"}) {
        qputenv("GLEANWISE_SERVICE_URL", unusable);
        EXPECT_TRUE(ServiceBaseUrl().startsWith(u"https://")) << unusable;
    }
}

TEST_F(QueryTest, TrickleOfAnAnswerEndsAtTheDeadline) {
    // One byte arrives every 50 ms, so the connection is never idle for long, yet the answer
    // cannot finish within 600 ms.
    gFetchDeadlineMs = 600;
    service.answer(QStringLiteral("/gw/query.php"),
                   PicksServer::Reply{200, offerAnswer(), false, 50});
    QElapsedTimer clock;
    clock.start();
    query.Timer1Tick();
    // Restored straight after the tick and before any check, so the short deadline covers only
    // this tick.
    gFetchDeadlineMs = kFetchDeadlineMs;

    EXPECT_LT(clock.elapsed(), 20000);  // the idle timeout alone would never end it
    EXPECT_FALSE(query.isClosed());
    EXPECT_FALSE(FileExists(gAnswerFile));
    // A fetch cut off at its deadline leaves neither the answer nor its pending file.
    EXPECT_FALSE(FileExists(PendingAnswerFile()));
}

TEST_F(QueryTest, RefusedPickNeverTakesTheAnswersName) {
    // The file ends without a line break; for the real mark to count, AppendLine must still put it
    // on a line of its own.
    writeFile(gMarksFile, "G77=Disabl");  // cut short: the next mark must still count
    AppendLine(QStringLiteral("G77=Disabled"), gMarksFile);
    service.answer(QStringLiteral("/gw/query.php"), offerAnswer());
    query.Timer1Tick();

    EXPECT_EQ(query.rejectedAnswers(), 1);
    // A refused offer is dropped before it reaches either the answer's final name or its pending
    // name, and the same holds for its picture.
    for (const QString& file :
         {gAnswerFile, gPictureFile, PendingAnswerFile(), PendingPictureFile()})
        EXPECT_FALSE(FileExists(file)) << file.toStdString();
    EXPECT_FALSE(FileExists(gRecentFile));
}

}  // namespace
