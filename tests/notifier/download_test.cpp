/*
 * Exercises StartDownload and SuggestedFileName against the fixture's local picks service, with a
 * fake browser registered for every scheme and hooks that count program ends and record the save
 * paths offered. Each test takes one path: an address refused outright, a page handed to the
 * browser, or a direct transfer into the downloads folder through a NAME.part file. Only a
 * finished transfer marks the offer, removes the cached answer and picture, and sends one dnlstart
 * notice. Tests that transfer wait until ActiveDownloads reaches zero, then pump events before
 * checking failure boxes and program ends.
 */
#include "download.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <optional>

#include "FileSizeLimit.h"
#include "fake_browser.h"
#include "keyvaluefile.h"
#include "notifier_fixture.h"

using namespace gleanwise;

namespace {

// Seeds a cached offer and picture before each test, so every test can check whether a start
// consumed them or left them alone.
class DownloadTest : public NotifierTest {
  protected:
    void SetUp() override {
        NotifierTest::SetUp();
        // Routing all five schemes to the fake browser keeps any real browser from opening, and
        // lets a refused address show up in browser.opened if it slipped through.
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "open");
        writeFile(gAnswerFile, offerAnswer());
        writeFile(gPictureFile, tinyGif());
        gUserId = QStringLiteral("123");
        // The ampersand checks that the affiliate is escaped in the notice query, where it must
        // arrive as A%26B.
        gAffiliate = QStringLiteral("A&B");
        // The notice endpoint answers OK, so a sent notice never counts as a failure.
        service.answer(QStringLiteral("/gw/dnlstart.php"), QByteArray("OK"));
    }

    // Handlers are removed so that none outlives this fixture's browser member.
    void TearDown() override {
        for (const char* scheme : {"http", "https", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        NotifierTest::TearDown();
    }

    // Only the dnlstart request lines, in arrival order; other requests such as file fetches are
    // filtered out.
    QStringList notices() const {
        return service.requestLinesFor(QStringLiteral("/gw/dnlstart.php"));
    }

    // Gives up after ten seconds and returns false, so callers ASSERT on it rather than hang.
    bool waitForDownloads() {
        return QTest::qWaitFor([] { return ActiveDownloads() == 0; }, 10000);
    }

    // Returns the first visible top-level window of the given type, or null; hidden windows are
    // skipped.
    template <typename Widget>
    static Widget* visibleWindow() {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows)
            if (auto* wanted = qobject_cast<Widget*>(window); wanted && wanted->isVisible())
                return wanted;
        return nullptr;
    }

    FakeBrowser browser;
};

// Non-web schemes, bare paths, an empty string and web addresses without a host are all refused,
// with either value of the browser flag.
TEST_F(DownloadTest, OnlyWebAddressesAreTaken) {
    const char* const refused[] = {"file:///etc/passwd",
                                   "javascript:alert(1)",
                                   "/etc/passwd",
                                   "C:\\games\\setup.exe",
                                   "ftp://files.example/x.zip",
                                   "",
                                   "http://",
                                   "https:///nohost"};
    for (const char* address : refused) {
        for (const char* viaBrowser : {"1", "0"}) {
            EXPECT_FALSE(StartDownload(QString::fromUtf8(address), QLatin1String(viaBrowser),
                                       QStringLiteral("G77"), true))
                << address;
        }
    }
    // A refusal touches nothing: no browser, no save dialog, the cached answer and picture kept,
    // no marks file.
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_TRUE(suggestedSavePaths.isEmpty());
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_TRUE(FileExists(gPictureFile));
    EXPECT_FALSE(FileExists(gMarksFile));
    // Not even the notice is sent; the service saw no request at all.
    EXPECT_TRUE(service.requestLines().isEmpty());
}

// With the browser flag "1" the page opens as given and the offer counts as taken at once, with
// nothing downloaded.
TEST_F(DownloadTest, PageOfAnOfferOpensInTheBrowser) {
    const QString page = QStringLiteral("https://games.example/molerush?from=gw");
    EXPECT_TRUE(StartDownload(page, QStringLiteral("1"), QStringLiteral("G77"), true));

    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(page)});
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
    EXPECT_EQ(readFile(gMarksFile), QByteArray("G77=Downloaded\r\n"));
    // Worked example: user 123, program G77 and affiliate A&B give id=123&p=G77&a=A%26B.
    EXPECT_EQ(notices(),
              QStringList{QStringLiteral("GET /gw/dnlstart.php?id=123&p=G77&a=A%26B HTTP/1.1")});
    // The program end is checked only after events run, so it may be delivered as a queued call.
    QCoreApplication::processEvents();
    EXPECT_GE(programEnds, 1);  // no window is left
}

// With an empty user id, the last argument false and a window already shown, the notice still goes
// out but the cache stays, nothing is marked and the program keeps running.
TEST_F(DownloadTest, RecentListMarksNothingAndKeepsItsWindow) {
    gUserId.clear();
    QWidget recentWindow;
    recentWindow.show();
    EXPECT_TRUE(StartDownload(QStringLiteral("http://games.example/g.zip"), QStringLiteral("1"),
                              QStringLiteral("G 7"), false));
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_TRUE(FileExists(gPictureFile));
    EXPECT_FALSE(FileExists(gMarksFile));
    EXPECT_EQ(notices(),
              QStringList{QStringLiteral("GET /gw/dnlstart.php?id=&p=G%207&a=A%26B HTTP/1.1")});
    QCoreApplication::processEvents();
    EXPECT_EQ(programEnds, 0);
}

// The last path segment decodes to "../../x"; only its base name x is offered, inside the
// downloads folder.
TEST_F(DownloadTest, FileIsSavedUnderTheBaseNameOfItsAddressOnly) {
    const QByteArray game = QByteArray("PK game archive ") + QByteArray(200000, 'g');
    // The service keys replies by the raw, still-encoded path.
    service.answer(QStringLiteral("/files/..%2F..%2Fx"), game);
    EXPECT_TRUE(StartDownload(service.baseUrl() + QStringLiteral("/files/..%2F..%2Fx"),
                              QStringLiteral("0"), QStringLiteral("G77"), true));
    EXPECT_EQ(suggestedSavePaths, QStringList{downloads() + QStringLiteral("/x")});

    ASSERT_TRUE(waitForDownloads());
    EXPECT_EQ(readFile(gMarksFile), QByteArray("G77=Downloaded\r\n"));
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
    EXPECT_EQ(notices().size(), 1);
    EXPECT_EQ(readFile(downloads() + QStringLiteral("/x")), game);
    // After completion no .part file is left behind.
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("/x.part")));
    // The saved file does not carry the executable permission.
    EXPECT_FALSE(QFileInfo(downloads() + QStringLiteral("/x")).isExecutable());
    // Nothing landed in the home folder next to Downloads.
    EXPECT_FALSE(QFileInfo::exists(folder(QStringLiteral("x"))));
    QCoreApplication::processEvents();
    EXPECT_GE(programEnds, 1);
}

// Worked cases: the last segment is decoded, and where it decodes to slashes only what follows the
// last one is kept, so "..%2F..%2F.bashrc" gives ".bashrc"; an empty path or a ".." segment falls
// back to "download"; the query is ignored.
TEST_F(DownloadTest, SuggestedNameIsTheLastPartOfThePath) {
    const struct {
        const char* address;
        const char* name;
    } cases[] = {{"http://h.example/a/b/game.zip", "game.zip"},
                 {"http://h.example/", "download"},
                 {"http://h.example", "download"},
                 {"http://h.example/get.php?file=../../evil.sh", "get.php"},
                 {"http://h.example/a/%2e%2e", "download"},
                 {"http://h.example/a/..%2F..%2F.bashrc", ".bashrc"}};
    for (const auto& c : cases)
        EXPECT_EQ(SuggestedFileName(QUrl(QLatin1String(c.address))), QLatin1String(c.name))
            << c.address;
}

// The save hook returns an empty path when acceptSaveSuggestion is false, and StartDownload then
// reports failure. The offer stays unmarked and untold, yet the program still ends.
TEST_F(DownloadTest, DecliningToSaveIsLikeAFailedStart) {
    acceptSaveSuggestion = false;
    EXPECT_FALSE(StartDownload(service.baseUrl() + QStringLiteral("/files/g.zip"),
                               QStringLiteral("0"), QStringLiteral("G77"), true));
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gMarksFile));
    EXPECT_TRUE(notices().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_GE(programEnds, 1);
}

// Until the file is whole, the offer is not taken: a transfer cut off by a kill
// leaves the answer, unmarked, and the service untold; so does a cancel.
TEST_F(DownloadTest, CancelledDownloadLeavesNoFileAndKeepsTheOffer) {
    // The third field is stall: the reply promises 100000 more bytes than it sends and keeps the
    // connection open, so the transfer never completes on its own.
    service.answer(QStringLiteral("/files/big.zip"),
                   PicksServer::Reply{200, QByteArray(1000, 'b'), true});
    // Collects each value passed to the end callback; exactly one false is expected.
    QList<bool> ended;
    ASSERT_TRUE(StartDownload(service.baseUrl() + QStringLiteral("/files/big.zip"),
                              QStringLiteral("0"), QStringLiteral("G77"), true,
                              [&ended](bool saved) { ended << saved; }));
    const QString partial = downloads() + QStringLiteral("/big.zip.part");
    // Waiting until all 1000 sent bytes reach the .part file makes sure the cancel interrupts a
    // running transfer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(partial).size() == 1000; }, 10000));
    auto* progress = visibleWindow<QProgressDialog>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gMarksFile));
    EXPECT_TRUE(notices().isEmpty());

    // The dialog's first push button is taken to be its cancel button.
    progress->findChild<QPushButton*>()->click();
    ASSERT_TRUE(waitForDownloads());
    EXPECT_EQ(ended, QList<bool>{false});
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("/big.zip")));
    // A cancel, unlike a failure, shows no message box.
    EXPECT_EQ(visibleWindow<QMessageBox>(), nullptr);
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_TRUE(FileExists(gPictureFile));
    EXPECT_FALSE(FileExists(gMarksFile));
    EXPECT_TRUE(notices().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_GE(programEnds, 1);
}

// A download that fails keeps the offer and says what happened in plain words;
// the name from the address is shown as it stands, never read as markup.
TEST_F(DownloadTest, FailedDownloadKeepsTheOfferAndSaysWhy) {
    // A percent-encoded font tag as the file name; it would change the look of any label that read
    // it as rich text.
    const QString markup = QStringLiteral("%3Cfont%20color=red%20size=7%3EX");
    // Redirects to ftp and file addresses must be refused and reported as not allowed.
    service.answer(QStringLiteral("/files/toftp.zip"),
                   PicksServer::Reply{302, "", false, 0, "ftp://127.0.0.1/g.zip"});
    service.answer(QStringLiteral("/files/tofile.zip"),
                   PicksServer::Reply{302, "", false, 0, "file:///etc/passwd"});
    service.answer(QStringLiteral("/files/error.zip"), PicksServer::Reply{500, "oops"});
    service.answer(QStringLiteral("/files/") + markup, PicksServer::Reply{404, "gone"});
    // Large enough that the 1000-byte size limit on the full.zip case cuts the write short.
    service.answer(QStringLiteral("/files/full.zip"), QByteArray(200000, 'f'));
    const struct {
        QString path;
        const char* said;
    } cases[] = {{QStringLiteral("/files/missing.zip"), "does not have the file"},
                 {QStringLiteral("/files/toftp.zip"), "not allowed"},
                 {QStringLiteral("/files/tofile.zip"), "not allowed"},
                 {QStringLiteral("/files/error.zip"), "error 500"},
                 {QStringLiteral("/files/") + markup, "does not have the file"},
                 {QStringLiteral("/files/full.zip"), "disk may be full"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The limit lives only for the full.zip case and is dropped as soon as the transfer ends,
        // before the checks read any files.
        std::optional<tunnex::test::FileSizeLimit> full;
        if (c.path.endsWith(u"full.zip")) full.emplace(1000);
        QList<bool> ended;
        ASSERT_TRUE(StartDownload(service.baseUrl() + c.path, QStringLiteral("0"),
                                  QStringLiteral("G77"), true,
                                  [&ended](bool saved) { ended << saved; }));
        // A quick failure may close the progress dialog before this point, hence the check.
        if (auto* progress = visibleWindow<QProgressDialog>()) {
            for (const QLabel* label : progress->findChildren<QLabel*>())
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
        ASSERT_TRUE(waitForDownloads());
        full.reset();
        EXPECT_EQ(ended, QList<bool>{false});
        QCoreApplication::processEvents();
        auto* failure = visibleWindow<QMessageBox>();
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->textFormat(), Qt::PlainText);
        EXPECT_TRUE(failure->text().contains(QLatin1String(c.said)))
            << failure->text().toStdString();
        // Closing the box lets the next case find its own message box instead of this one.
        failure->close();
        EXPECT_EQ(readFile(gAnswerFile), offerAnswer());
        EXPECT_FALSE(FileExists(gMarksFile));
        EXPECT_TRUE(notices().isEmpty());
        // Hidden files are listed too, so a leftover .part file would fail the case.
        EXPECT_EQ(QDir(downloads()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A "NAME.part" that already stands in the folder (a link planted there, or
// the leftover of a killed transfer) is neither followed nor replaced.
TEST_F(DownloadTest, PartialFileNeverFollowsALinkNorReplacesAFile) {
    // Three .part names already stand in the folder: a link to a file outside, a leftover regular
    // file and a link to a missing file. The download must still arrive as g.zip without writing
    // through or replacing any of them.
    const QByteArray game(5000, 'g');
    service.answer(QStringLiteral("/files/g.zip"), game);
    const QString victim = folder(QStringLiteral("victim.txt"));
    writeFile(victim, "precious");
    ASSERT_TRUE(QFile::link(victim, downloads() + QStringLiteral("/g.zip.part")));
    writeFile(downloads() + QStringLiteral("/g.zip.2.part"), "left by a kill");
    const QString dangling = folder(QStringLiteral("nowhere.txt"));
    ASSERT_TRUE(QFile::link(dangling, downloads() + QStringLiteral("/g.zip.3.part")));

    ASSERT_TRUE(StartDownload(service.baseUrl() + QStringLiteral("/files/g.zip"),
                              QStringLiteral("0"), QStringLiteral("G77"), true));
    ASSERT_TRUE(waitForDownloads());

    EXPECT_EQ(readFile(downloads() + QStringLiteral("/g.zip")), game);
    EXPECT_EQ(readFile(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(downloads() + QStringLiteral("/g.zip.part")).isSymLink());
    EXPECT_EQ(readFile(downloads() + QStringLiteral("/g.zip.2.part")),
              QByteArray("left by a kill"));
    // Opening the dangling link would have created its missing target.
    EXPECT_FALSE(QFileInfo::exists(dangling));
    // No further .part name is left after the download finishes.
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("/g.zip.4.part")));
}

// A path with no reply gets the service's 404. The program must not end until the failure box is
// acknowledged.
TEST_F(DownloadTest, FailedDownloadIsShownBeforeTheProgramEnds) {
    EXPECT_TRUE(StartDownload(service.baseUrl() + QStringLiteral("/files/gone.zip"),
                              QStringLiteral("0"), QStringLiteral("G77"), true));
    ASSERT_TRUE(waitForDownloads());
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("/gone.zip")));
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("/gone.zip.part")));
    QCoreApplication::processEvents();
    auto* failure = visibleWindow<QMessageBox>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(programEnds, 0);
    failure->button(QMessageBox::Ok)->click();
    QCoreApplication::processEvents();
    EXPECT_GE(programEnds, 1);
}

}  // namespace
