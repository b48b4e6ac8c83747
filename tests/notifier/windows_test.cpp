/*
 * Tests the notifier's offer, message, recent-games and settings windows, and the text helpers
 * that format sizes, prices and headers. WindowTest builds on NotifierTest: its SetUp sends http
 * and https links to a FakeBrowser that records each opened URL, answers the download-start
 * endpoint of the local service, writes a small picture file and turns on the "Tell me later"
 * limit. Each test writes an answer file, builds a window that reads it, and drives the window
 * with clicks, keys or Timer1Tick. It then checks the answer, picture, marks, recent and settings
 * files and the requests the service received.
 */
#include <QCheckBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FileSizeLimit.h"
#include "fake_browser.h"
#include "keyvaluefile.h"
#include "notifier_fixture.h"
#include "offerwindows.h"
#include "picksservice.h"
#include "querywindow.h"
#include "recentwindow.h"
#include "settingswindow.h"

using namespace gleanwise;

namespace {

// Fixture for tests that build real windows; the base NotifierTest supplies the file paths, the
// service and the read and write helpers used throughout.
class WindowTest : public NotifierTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first so that the service and file helpers it prepares exist before
        // they are used below.
        NotifierTest::SetUp();
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "open");
        // Taking an offer calls this endpoint, and tests later compare the request lines it
        // logged.
        service.answer(QStringLiteral("/gw/dnlstart.php"), QByteArray("OK"));
        writeFile(gPictureFile, tinyGif());
        // With the limit on, "Tell me later" is counted in every test unless the test writes
        // another value.
        setSetting(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree"), QStringLiteral("1"));
    }

    void TearDown() override {
        // The handlers point at browser, a member destroyed with the fixture, so they are removed
        // before anything else is torn down.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        NotifierTest::TearDown();
    }

    template <typename Widget = QWidget>
    static Widget* child(const QWidget& window, const char* name) {
        // A missing child records a non-fatal failure naming it and yields null, so every caller
        // must handle null.
        auto* found = window.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString text(const QWidget& window, const char* name) {
        const QLabel* label = child<QLabel>(window, name);
        // An absent label yields an empty string, so the caller's comparison fails instead of
        // crashing.
        return label ? label->text() : QString();
    }
    static void click(const QWidget& window, const char* name) {
        // A missing button is skipped; child has already reported the failure.
        if (QPushButton* button = child<QPushButton>(window, name)) button->click();
    }

    // Answers the name of the modal window that the action opened, closing it.
    static QString modalWindowOpenedBy(const std::function<void()>& action) {
        // Written by the timer callback while action is still running.
        QString name;
        // A zero-delay timer fires inside the nested event loop that a modal exec() starts, so it
        // runs while action is blocked; closing the modal lets action return. If action opens
        // nothing modal, the result stays empty.
        QTimer::singleShot(0, [&name] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // No child of the window it is opened from (see OpenRecentGames).
                name = modal->parentWidget() ? QStringLiteral("child") : modal->objectName();
                modal->close();
            }
        });
        action();
        return name;
    }

    QByteArray offerWith(const QByteArray& key, const QByteArray& value) const {
        // Copies the stock offer answer and swaps the value of a single key.
        QByteArray answer = offerAnswer();
        // The search needs "\r\n" before the key, so the key cannot sit on the first line; adding
        // 2 skips that line end and lands on the key's first letter.
        const qsizetype start = answer.indexOf("\r\n" + key + '=') + 2;
        const qsizetype end = answer.indexOf("\r\n", start);
        // For key "Category" and value "999", the span from the C of Category up to the next
        // "\r\n" becomes "Category=999"; the other lines are unchanged.
        return answer.replace(start, end - start, key + '=' + value);
    }

    // Records each URL handed to QDesktopServices::openUrl instead of starting a real browser.
    FakeBrowser browser;
};

// MegabyteText divides kilobytes by 1024 and keeps up to two decimals, dropping trailing zeros and
// the leading zero. Non-negative results get a leading space, negative ones a minus sign.
TEST(OfferTexts, SizeInMegabytes) {
    const struct {
        const char* kilobytes;
        const char* megabytes;
    } cases[] = {{"2048", " 2"},   {"1500", " 1.46"}, {"128", " .12"}, {"384", " .38"},
                 {"40960", " 40"}, {"1536", " 1.5"},  {"5", " 0"},     {"0", " 0"},
                 {"", " 0"},       {"1.5k", " 0"},    {"-2048", "-2"}, {"99999999999999999", " 0"}};
    // 1500/1024 = 1.4648 gives " 1.46"; 5/1024 = 0.0049 gives " 0". The exact halves 0.125 and
    // 0.375 give .12 and .38, each ending on an even digit. Empty, non-numeric and out-of-range
    // input all give " 0".
    for (const auto& c : cases)
        EXPECT_EQ(MegabyteText(QLatin1String(c.kilobytes)), QLatin1String(c.megabytes))
            << c.kilobytes;
    EXPECT_EQ(SizeText(QStringLiteral("1500")), u"File size: 1500 kB ( 1.46 MB)");
    // An empty size leaves the kilobyte part blank, but the megabyte part still reads " 0".
    EXPECT_EQ(SizeText(QString()), u"File size:  kB ( 0 MB)");
}

// PriceText only recognises the lower-case "share" and "free". "Share" gives an empty text, and
// the full-version price is added only when one is given.
TEST(OfferTexts, PriceAndHeader) {
    EXPECT_EQ(PriceText(QStringLiteral("share"), QStringLiteral("19.95")),
              u"Price: Free to try, $19.95 for full version");
    EXPECT_EQ(PriceText(QStringLiteral("share"), QString()), u"Price: Free to try");
    EXPECT_EQ(PriceText(QStringLiteral("Share"), QStringLiteral("5")), u"");
    EXPECT_EQ(PriceText(QStringLiteral("free"), QStringLiteral("5")), u"Freeware");
    EXPECT_EQ(PriceText(QString(), QString()), u"");

    const QString game = QStringLiteral("Gleanwise found a new game for you!");
    const QString program = QStringLiteral("Gleanwise found a new program for you!");
    const struct {
        const char* category;
        const QString& header;
    } headers[] = {{"101", game},    {"109", game},    {"199", game}, {"200", program},
                   {"901", program}, {"999", program}, {"", program}, {"games", program}};
    for (const auto& h : headers)
        EXPECT_EQ(OfferHeader(QLatin1String(h.category)), h.header) << h.category;
}

// Category 999 changes the header but not the title, which keeps saying a game was found. The
// window's size, the button geometry and the header's colour and font are all pinned.
TEST_F(WindowTest, OfferWindowIsFilledFromTheAnswer) {
    writeFile(gAnswerFile, offerWith("Category", "999"));
    frmDownloadInfo window;

    EXPECT_EQ(window.objectName(), u"frmDownloadInfo");
    EXPECT_EQ(window.windowTitle(), u" Gleanwise - New game found");
    EXPECT_EQ(window.size(), QSize(524, 361));
    EXPECT_EQ(text(window, "ProgramName"), u"Mole Rush");
    EXPECT_EQ(text(window, "ProgramDescription"), u"Dig for gold, dodge the boulders.");
    EXPECT_EQ(text(window, "ProgramSize"), u"File size: 1500 kB ( 1.46 MB)");
    EXPECT_EQ(text(window, "ProgramPrice"), u"Price: Free to try, $19.95 for full version");
    EXPECT_EQ(text(window, "lblHeader"), u"Gleanwise found a new program for you!");
    const QLabel* header = child<QLabel>(window, "lblHeader");
    EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->font().pointSizeF(), 12.0);
    EXPECT_EQ(child<QPushButton>(window, "Download")->geometry(), QRect(248, 312, 105, 41));
    EXPECT_TRUE(child<QPushButton>(window, "Download")->isDefault());
    EXPECT_FALSE(child<QLabel>(window, "ProgramPicture")->pixmap().isNull());
}

TEST_F(WindowTest, ServiceTextIsNeverReadAsMarkup) {
    // The name holds markup; a label left in automatic text format would render it as rich text.
    writeFile(gAnswerFile, offerWith("ProgramName", "<img src=\"/etc/passwd\">Mole"));
    frmDownloadInfo window;
    EXPECT_EQ(child<QLabel>(window, "ProgramName")->textFormat(), Qt::PlainText);
}

// TMLRealised counts uses of "Tell me later". With the limit on, a count of 2 disables the button,
// and Escape then leaves the window open and the count unchanged. A non-number counts as 0. With
// the limit off ("0" or empty), the button stays enabled and the count is stored as "0".
TEST_F(WindowTest, TellMeLaterIsLimitedToTwoTimes) {
    writeFile(gAnswerFile, offerAnswer());
    const struct {
        const char* forgetAfterThree;
        const char* realised;
        bool enabled;
        const char* afterLater;
    } cases[] = {{"1", "0", true, "1"}, {"1", "1", true, "2"}, {"1", "2", false, nullptr},
                 {"1", "x", true, "1"}, {"0", "5", true, "0"}, {"", "2", true, "0"}};
    for (const auto& c : cases) {
        setSetting(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree"),
                   QLatin1String(c.forgetAfterThree));
        setSetting(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"),
                   QLatin1String(c.realised));
        frmDownloadInfo window;
        window.show();
        EXPECT_EQ(child<QPushButton>(window, "Later")->isEnabled(), c.enabled) << c.realised;
        QTest::keyClick(&window, Qt::Key_Escape);  // Escape is "Tell me later"
        EXPECT_EQ(window.isVisible(), !c.enabled);
        // The value is written under "TEMP" and read under "Temp", so this check relies on section
        // names matching regardless of case.
        EXPECT_EQ(setting(QStringLiteral("Temp"), QStringLiteral("TMLRealised")),
                  QLatin1String(c.afterLater ? c.afterLater : c.realised));
        // "Tell me later" never removes the answer, whether or not it was allowed.
        EXPECT_TRUE(FileExists(gAnswerFile));
    }
}

// The answer's program id is G77. Forget it hides the window, deletes the answer and the picture,
// and appends a Disabled mark.
TEST_F(WindowTest, ForgetItMarksThePickAndDropsTheAnswer) {
    writeFile(gAnswerFile, offerAnswer());
    writeFile(gMarksFile, "G1=Downloaded");  // a last line cut short of its line end
    frmDownloadInfo window;
    window.show();
    click(window, "Never");

    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
    // The mark goes onto a fresh line after the cut-short line is ended, rather than being glued
    // to it.
    EXPECT_EQ(readFile(gMarksFile), "G1=Downloaded\r\nG77=Disabled\r\n");
    writeFile(gAnswerFile, offerAnswer());
    // A later answer for the same pick is reported as disabled.
    EXPECT_TRUE(IsPickDisabled());
}

// A full disk: the refusal cannot be stored, so the answer stays (and no empty
// marks file is left) and the user is told; the offer comes back.
TEST_F(WindowTest, ForgetItOnAFullDiskKeepsTheOffer) {
    // The message window's "Later" button takes the same storing path as the offer's "Forget it".
    for (const char* kind : {"offer", "message"}) {
        SCOPED_TRACE(kind);
        const bool offer = kind == std::string("offer");
        writeFile(gAnswerFile, offer ? offerAnswer() : messageAnswer());
        // Held as a QWidget pointer so that both window types go through one code path.
        std::unique_ptr<QWidget> window;
        if (offer)
            window = std::make_unique<frmDownloadInfo>();
        else
            window = std::make_unique<frmMessageInfo>();
        window->show();
        {
            // The zero limit holds only inside this block, so the test's own file writes after it
            // are not affected.
            tunnex::test::FileSizeLimit full(0);
            click(*window, offer ? "Never" : "Later");
        }
        EXPECT_TRUE(FileExists(gAnswerFile));
        EXPECT_TRUE(FileExists(gPictureFile));
        EXPECT_FALSE(QFileInfo::exists(gMarksFile));
        QMessageBox* box = nullptr;
        // The warning is found by scanning the visible top-level widgets for a QMessageBox.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QMessageBox*>(top); found && found->isVisible())
                box = found;
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().contains(u"disk may be full"));
        box->close();
    }
    // With the limit gone, Forget it succeeds, and the marks file holds only this one line, so the
    // failed attempts left no partial lines.
    writeFile(gAnswerFile, offerAnswer());
    frmDownloadInfo window;
    window.show();
    click(window, "Never");
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_EQ(readFile(gMarksFile), "G77=Disabled\r\n");
}

// Ids holding "=", "%", or a crafted recent-file key are stored so that they
// read back as themselves: a refusal sticks, and no id rewrites another game's
// lines in the recent file. Files written before read as before.
TEST_F(WindowTest, RefusalsOfAnyIdStick) {
    // The recent file starts with one older game and its URL, which the crafted ids must leave
    // untouched.
    AppendLine(QStringLiteral("G1_Name=Mole Rush"), gRecentFile);
    AppendLine(QStringLiteral("G1_URL=https://a.example/m"), gRecentFile);
    AppendLine(QStringLiteral("OLD%41=Disabled"), gMarksFile);  // written raw by an earlier release
    const QString ids[] = {QStringLiteral("G=1"), QStringLiteral("50%"), QStringLiteral("A%3DB"),
                           QStringLiteral("Q_URL=https://evil.example/x"),
                           QStringLiteral("Q_Name=Fake")};
    // The run must start at the query window before the Form1 instances below are used.
    ASSERT_EQ(Main(QStringLiteral("/h")), StartWindow::Query);
    // The query also fetches the pick's picture, so the service must answer that path.
    service.answer(QStringLiteral("/img/pick.gif"), tinyGif());
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        service.answer(QStringLiteral("/gw/query.php"), offerAnswer(id));
        Form1 query;
        // One tick fetches an answer from the service, stores it and closes the query; the stored
        // ProgramID must read back exactly as the id.
        query.Timer1Tick();
        ASSERT_TRUE(query.isClosed());
        ASSERT_EQ(ReadKeyValue(gAnswerFile, QStringLiteral("ProgramID")), id);
        frmDownloadInfo window;
        window.show();
        click(window, "Never");
        EXPECT_FALSE(FileExists(gAnswerFile));

        Form1 again;  // the same pick is offered again: it stays refused
        again.Timer1Tick();
        // The second tick counts the same pick as rejected and writes no answer file.
        EXPECT_EQ(again.rejectedAnswers(), 1);
        EXPECT_FALSE(FileExists(gAnswerFile));
    }
    const QList<RecentEntry> recent = LoadRecentList(gRecentFile);
    // Each fetched offer adds one entry to the recent file, so there are six entries: the five ids
    // plus the older G1.
    ASSERT_EQ(recent.size(), 1 + std::size(ids));
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        // Entries are read newest first, so the ids appear in reverse order. Every name stays
        // "Mole Rush", so no id acted as a Name or URL line of its own.
        EXPECT_EQ(recent[std::size(ids) - 1 - i].programId, ids[i]);
        EXPECT_EQ(recent[std::size(ids) - 1 - i].name, u"Mole Rush");
    }
    EXPECT_EQ(recent.last().programId, u"G1");
    EXPECT_EQ(recent.last().address, u"https://a.example/m");

    writeFile(gAnswerFile, offerAnswer(QStringLiteral("OLD%41")));
    // A mark written raw in the older format still matches its id.
    EXPECT_TRUE(IsPickDisabled());
}

// A link that cannot be taken, or a download that does not finish, never makes
// the offer vanish: the window stays or comes back, with the offer stored.
TEST_F(WindowTest, OfferThatCannotBeTakenStays) {
    // A link that is not a web address is refused: the window stays open, and a plain-text message
    // box explains.
    writeFile(gAnswerFile, offerWith("URL", "javascript:alert(1)"));
    {
        frmDownloadInfo window;
        window.show();
        click(window, "Download");
        EXPECT_TRUE(window.isVisible());
        QMessageBox* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QMessageBox*>(top); found && found->isVisible())
                box = found;
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->close();
    }
    // No answer is registered for this path, so the download started through the service does not
    // finish.
    writeFile(gAnswerFile, offerWith("URL", service.baseUrl().toUtf8() + "/files/missing.zip"));
    frmDownloadInfo window;
    window.show();
    click(window, "Download");
    EXPECT_FALSE(window.isVisible());
    // The window hides while the download runs and reappears once it fails; the wait allows up to
    // ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
    EXPECT_TRUE(FileExists(gAnswerFile));
    // A failed download leaves no mark, so the offer can be taken later.
    EXPECT_FALSE(FileExists(gMarksFile));
}

// A large picture is scaled down into its box, keeping its shape; long names
// and prices end in an ellipsis, the whole text in their tool tip.
TEST_F(WindowTest, LargePictureFitsAndLongTextsEndInAnEllipsis) {
    // An 800 by 400 picture has a 2:1 shape, so after scaling to the label's width its height must
    // be half that width.
    QImage large(800, 400, QImage::Format_RGB32);
    large.fill(Qt::red);
    ASSERT_TRUE(large.save(gPictureFile, "PNG"));
    const QString longName(80, u'W');
    // Eighty W characters are far wider than the name label.
    writeFile(gAnswerFile, offerWith("ProgramName", longName.toUtf8()));
    frmDownloadInfo window;
    const QLabel* picture = child<QLabel>(window, "ProgramPicture");
    const QPixmap shown = picture->pixmap();
    EXPECT_EQ(shown.width(), picture->width());
    EXPECT_EQ(shown.height(), picture->width() / 2);
    const QLabel* name = child<QLabel>(window, "ProgramName");
    EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    EXPECT_EQ(name->toolTip(), longName);
    EXPECT_EQ(text(window, "ProgramPrice"), u"Price: Free to try, $19.95 for full version");
    // The price fits, so it keeps its full text and gets no tool tip.
    EXPECT_TRUE(child<QLabel>(window, "ProgramPrice")->toolTip().isEmpty());

    // The recent list shows the newest entry first, so the long G1 name ends up in row 1.
    writeFile(gRecentFile, "G1_Name=" + longName.toUtf8() + "\r\nG2_Name=Mole Rush\r\n");
    frmRecent recent;
    const auto* list = child<QListWidget>(recent, "lstPrograms");
    EXPECT_TRUE(list->item(1)->text().endsWith(QChar(0x2026)));
    EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(1)->text()), list->width());
    EXPECT_EQ(list->item(1)->toolTip(), longName);
    EXPECT_EQ(list->item(0)->text(), u"Mole Rush");
}

TEST_F(WindowTest, DialogsShareTheWindowsColours) {
    // The look is applied to the whole application, so newly built dialogs pick up the same
    // palette as the offer window.
    ApplyNotifierLook();
    writeFile(gAnswerFile, offerAnswer());
    frmDownloadInfo window;
    QProgressDialog progress;
    QMessageBox box;
    for (const QWidget* dialog : {static_cast<QWidget*>(&progress), static_cast<QWidget*>(&box)}) {
        EXPECT_EQ(dialog->palette().color(QPalette::Window),
                  window.palette().color(QPalette::Window));
        EXPECT_EQ(dialog->palette().color(QPalette::WindowText),
                  window.palette().color(QPalette::WindowText));
    }
}

// Both windows read the answer file when they are built, so the message window is created before
// the file is overwritten with an offer.
TEST_F(WindowTest, CloseBoxChangesNothing) {
    setSetting(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"), QStringLiteral("1"));
    writeFile(gAnswerFile, messageAnswer());
    frmMessageInfo message;
    writeFile(gAnswerFile, offerAnswer());
    frmDownloadInfo offer;
    const QByteArray settingsBefore = readFile(gSettingsFile);
    for (QWidget* window : {static_cast<QWidget*>(&offer), static_cast<QWidget*>(&message)}) {
        window->show();
        EXPECT_TRUE(window->close());
        EXPECT_FALSE(window->isVisible());
    }
    // Closing with the close box counts no "Tell me later", so the stored count of 1 stays and the
    // settings bytes are unchanged.
    EXPECT_EQ(readFile(gSettingsFile), settingsBefore);
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_TRUE(FileExists(gPictureFile));
    EXPECT_FALSE(FileExists(gMarksFile));
}

TEST_F(WindowTest, DownloadNowTakesTheOfferAndHidesTheWindow) {
    // ViaBrowser=1 makes Download open the offer's URL in the browser; gUserId becomes the id
    // parameter of the start request.
    writeFile(gAnswerFile, offerWith("ViaBrowser", "1"));
    gUserId = QStringLiteral("7");
    frmDownloadInfo window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Return);  // the default button

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(service.baseUrl() + "/files/molerush.zip")});
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
    EXPECT_EQ(ReadKeyValue(gMarksFile, QStringLiteral("G77")), u"Downloaded");
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/dnlstart.php")),
              QStringList{QStringLiteral("GET /gw/dnlstart.php?id=7&p=G77&a=none HTTP/1.1")});
}

// Cancelling a message refuses it just as Forget it refuses an offer: M5 is marked Disabled, and
// its answer and picture are deleted.
TEST_F(WindowTest, MessageWindowOpensItsPageOrIsCancelled) {
    writeFile(gAnswerFile, messageAnswer());
    {
        frmMessageInfo window;
        EXPECT_EQ(window.windowTitle(), u" Gleanwise - New message for you");
        EXPECT_EQ(text(window, "ProgramDescription"), u"Our summer sale has started.");
        window.show();
        QTest::keyClick(&window, Qt::Key_Escape);  // "Cancel"
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));  // it belongs to the message, not the next offer
    EXPECT_EQ(ReadKeyValue(gMarksFile, QStringLiteral("M5")), u"Disabled");
    // The picture is written again so the second message has one to remove.
    writeFile(gPictureFile, tinyGif());

    // No "ViaBrowser" in a message: its page always opens in the browser.
    writeFile(gAnswerFile, messageAnswer(QStringLiteral("M6")));
    frmMessageInfo window;
    window.show();
    click(window, "Download");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(service.baseUrl() + "/news.html")});
    EXPECT_EQ(ReadKeyValue(gMarksFile, QStringLiteral("M6")), u"Downloaded");
    EXPECT_FALSE(FileExists(gAnswerFile));
    EXPECT_FALSE(FileExists(gPictureFile));
}

TEST_F(WindowTest, RecentAndSettingsOpenAsModalWindows) {
    writeFile(gAnswerFile, offerAnswer());
    frmDownloadInfo offer;
    writeFile(gAnswerFile, messageAnswer());
    frmMessageInfo message;
    // Both windows open the recent and settings windows as parentless modal windows; a parented
    // one would be reported as "child". The opening window stays visible afterwards.
    for (QWidget* window : {static_cast<QWidget*>(&offer), static_cast<QWidget*>(&message)}) {
        window->show();
        EXPECT_EQ(modalWindowOpenedBy([&] { click(*window, "btnRecent"); }), u"frmRecent");
        EXPECT_EQ(modalWindowOpenedBy([&] { click(*window, "btnSettings"); }), u"frmSettings");
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(WindowTest, AcceleratorsReachTheButtons) {
    writeFile(gAnswerFile, offerAnswer());
    frmDownloadInfo window;
    window.show();
    // The window must be active before Alt+F can reach its "&Forget it" shortcut.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);                     // "&Forget it"
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));  // an animated click
    EXPECT_EQ(ReadKeyValue(gMarksFile, QStringLiteral("G77")), u"Disabled");
}

// Only lines starting with an id and "_Name=" begin an entry. Lines before the first of them are
// ignored, the key is case-sensitive ("G2_name" is skipped), and any other field goes to the open
// entry whatever its id prefix. That is why G2's description lands on G1.
TEST_F(NotifierTest, RecentListReadsItsEdgeCasesNewestFirst) {
    writeFile(gRecentFile,
              "X_URL=before any name\r\n"
              "G1_Name=Mole Rush\r\nG1_Description=Dig.\r\nG1_URL=https://a.example/m\r\n"
              "G1_ViaBrowser=1\r\n"
              "G2_Description=a description before the next game's name\r\n"
              "G2_Name=Lantern Lines\r\nG2_name=not a name line\r\n"
              "G1_Name=Mole Rush\r\n"
              "a line without an equals sign\r\n"
              "G3_Name=After the end\r\n");
    const QList<RecentEntry> entries = LoadRecentList(gRecentFile);
    // The line without an equals sign ends the reading, so G3 is never listed.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2].programId, u"G1");
    EXPECT_EQ(entries[2].description, u"a description before the next game's name");
    EXPECT_EQ(entries[2].address, u"https://a.example/m");
    EXPECT_EQ(entries[2].viaBrowser, u"1");
    EXPECT_EQ(entries[1].name, u"Lantern Lines");
    EXPECT_EQ(entries[1].description, u"");
    EXPECT_EQ(entries[0].name, u"Mole Rush");  // the same game twice is listed twice

    // Over 1000 games: the newest 1000, the newest first.
    QByteArray many;
    // 1001 names plus a description that attaches to the last one.
    for (int i = 1; i <= 1001; ++i) many += "G" + QByteArray::number(i) + "_Name=Game\r\n";
    writeFile(gRecentFile, many + "G1001_Description=newest\r\n");
    const QList<RecentEntry> newest = LoadRecentList(gRecentFile);
    ASSERT_EQ(newest.size(), 1000);
    EXPECT_EQ(newest.first().programId, u"G1001");
    EXPECT_EQ(newest.first().description, u"newest");
    // G1, the oldest, is dropped to keep the list at 1000.
    EXPECT_EQ(newest.last().programId, u"G2");

    DeleteQuietly(gRecentFile);
    // A missing recent file gives an empty list.
    EXPECT_TRUE(LoadRecentList(gRecentFile).isEmpty());
}

// Timer1Tick updates the Download button and the title and description labels from the selected
// row; with no selection, Download is disabled.
TEST_F(WindowTest, RecentWindowTakesTheSelectedGameAgain) {
    writeFile(gRecentFile,
              "G1_Name=Mole Rush\r\nG1_Description=Dig.\r\nG1_URL=https://a.example/m\r\n"
              "G1_ViaBrowser=1\r\nG2_Name=Lantern Lines\r\nG2_Description=Lamps.\r\n");
    writeFile(gAnswerFile, offerAnswer());
    frmRecent window;
    window.show();
    auto* list = child<QListWidget>(window, "lstPrograms");
    auto* download = child<QPushButton>(window, "btnDownload");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), u"Lantern Lines");  // the newest first
    window.Timer1Tick();
    EXPECT_FALSE(download->isEnabled());

    list->setCurrentRow(0);
    window.Timer1Tick();
    EXPECT_TRUE(download->isEnabled());
    EXPECT_EQ(text(window, "lblGameTitle"), u"Lantern Lines");
    EXPECT_EQ(text(window, "lblGameDescription"), u"Lamps.");

    // Row 1 is G1, the older entry, whose ViaBrowser=1 sends its URL to the browser.
    list->setCurrentRow(1);
    window.Timer1Tick();
    download->click();
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://a.example/m"))});
    // Taking a game from the recent list leaves the window open, writes no mark and leaves the
    // current answer alone.
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(FileExists(gMarksFile));
    EXPECT_TRUE(FileExists(gAnswerFile));
    EXPECT_EQ(service.requestLinesFor(QStringLiteral("/gw/dnlstart.php")),
              QStringList{QStringLiteral("GET /gw/dnlstart.php?id=&p=G1&a=none HTTP/1.1")});

    list->clearSelection();
    window.Timer1Tick();
    EXPECT_FALSE(download->isEnabled());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// OK writes every category, ForgetAfterThree and all seven days, even those that had no stored
// value.
TEST_F(WindowTest, SettingsOkWritesAllTwentySettings) {
    DeleteQuietly(gSettingsFile);
    setSetting(QStringLiteral("Categories"), QStringLiteral("102"), QStringLiteral("1"));
    // Only "1" counts as checked, so "yes" comes back as "0".
    setSetting(QStringLiteral("Categories"), QStringLiteral("103"), QStringLiteral("yes"));
    setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAtSunday"), QStringLiteral("1"));
    frmSettings window;
    EXPECT_EQ(window.windowTitle(), u"Gleanwise Settings");
    EXPECT_EQ(child<QCheckBox>(window, "chForgetAfterThree")->text(),
              u"Allow \"Tell me later\" only 2 times");
    window.show();
    click(window, "btnOK");

    EXPECT_FALSE(window.isVisible());
    for (const QString& code : CategoryCodes())
        EXPECT_EQ(setting(QStringLiteral("Categories"), code), code == u"102" ? u"1" : u"0")
            << code.toStdString();
    // The file was deleted first, so the missing limit is written as "0".
    EXPECT_EQ(setting(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree")), u"0");
    // Three days come out as 1 though only ShowAtSunday was stored, so a missing day setting is
    // not always read as off.
    const char* const days[] = {"0", "1", "0", "0", "1", "0", "1"};
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(setting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + WeekdayNames()[day]),
                  QLatin1String(days[day]));
}

TEST_F(WindowTest, SettingsCancelEscapeAndCloseBoxWriteNothing) {
    const QByteArray before = readFile(gSettingsFile);
    // The three ways of leaving without OK; each must discard the check boxes ticked just before.
    const std::function<void(frmSettings&)> ways[] = {
        [](frmSettings& w) { click(w, "btnCancel"); },
        [](frmSettings& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](frmSettings& w) { w.close(); }};
    for (const auto& leave : ways) {
        frmSettings window;
        window.show();
        child<QCheckBox>(window, "ch999")->setChecked(true);
        child<QCheckBox>(window, "chMonday")->setChecked(true);
        leave(window);
        EXPECT_FALSE(window.isVisible());
        // Compared byte for byte with the file as it was before any window was built.
        EXPECT_EQ(readFile(gSettingsFile), before);
    }
}

}  // namespace
