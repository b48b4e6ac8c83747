/*
 * Checks how Main picks the start window from the command line, the stored settings and the day,
 * and what a scheduled start stores along the way: the identifier, default settings and the day's
 * show date. The NotifierTest fixture sets today and the settings file before each Main call, so
 * one test can walk through several days. Also covered are the answer check on a show day, the
 * affiliate file, where each file lives, moving earlier settings, and turning an X display name
 * into a socket address.
 */
#include <QLocale>
#include <QRegularExpression>

#include "FileSizeLimit.h"
#include "display.h"
#include "keyvaluefile.h"
#include "notifier_fixture.h"

using namespace gleanwise;

namespace {

// One command line and the window Main is expected to open for it.
struct CommandLineCase {
    const char* commandLine;
    StartWindow expected;
};

class CommandLineTest : public NotifierTest,
                        public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, ChoosesTheStartMode) {
    // The line is passed as it stands, spaces included.
    EXPECT_EQ(Main(QString::fromUtf8(GetParam().commandLine)), GetParam().expected);
    if (GetParam().expected != StartWindow::Query) {
        // Only a scheduled start reads or makes the identifier.
        EXPECT_TRUE(gUserId.isEmpty());
        EXPECT_TRUE(setting(QStringLiteral("Global"), QStringLiteral("ID")).isEmpty());
    }
}

// Only a line that is exactly one switch, /h or /r written with a slash or a dash in either case,
// picks Query or Recent. A space before or after, a second word or a second switch all fall back
// to Settings.
INSTANTIATE_TEST_SUITE_P(Modes, CommandLineTest,
                         ::testing::Values(CommandLineCase{"/h", StartWindow::Query},
                                           CommandLineCase{"-h", StartWindow::Query},
                                           CommandLineCase{"/H", StartWindow::Query},
                                           CommandLineCase{"/h extra", StartWindow::Settings},
                                           CommandLineCase{"/h ", StartWindow::Settings},
                                           CommandLineCase{" /h", StartWindow::Settings},
                                           CommandLineCase{"/r", StartWindow::Recent},
                                           CommandLineCase{"-R", StartWindow::Recent},
                                           CommandLineCase{"/r /h", StartWindow::Settings},
                                           CommandLineCase{"", StartWindow::Settings},
                                           CommandLineCase{"--help", StartWindow::Settings}),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) {
                             // Named by index because the command lines hold characters that
                             // Google Test does not allow in test names.
                             return "Line" + std::to_string(info.index);
                         });

// A new user's choices made in the settings window before the first scheduled
// start stay; only the settings that hold no value get their defaults.
TEST_F(NotifierTest, FirstScheduledStartMakesTheIdentifierAndKeepsFirstChoices) {
    today = kMonday;  // not a show day: the first start queries all the same
    // Two choices made before the first start: category 101 off and Monday on.
    setSetting(QStringLiteral("Categories"), QStringLiteral("101"), QStringLiteral("0"));
    setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAtMonday"), QStringLiteral("1"));

    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::Query);

    const QString id = setting(QStringLiteral("Global"), QStringLiteral("ID"));
    // The new identifier is 4242 followed by 5 to 25 digits, and gUserId holds the same value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^4242[0-9]{5,25}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(gUserId, id);
    // Only category 101 keeps the user's 0; every other code gets 1.
    for (const QString& code : CategoryCodes())
        EXPECT_EQ(setting(QStringLiteral("Categories"), code), code == u"101" ? u"0" : u"1")
            << code.toStdString();
    EXPECT_EQ(setting(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree")), u"1");
    // In WeekdayNames order, Monday first. Monday stays on from the user, Tuesday and Friday get
    // their default of on, and the rest are off.
    const char* const days[] = {"1", "1", "0", "0", "1", "0", "0"};
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(setting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + WeekdayNames()[day]),
                  QLatin1String(days[day]));
    // The first start uses up the showing for its own day.
    EXPECT_EQ(setting(QStringLiteral("Temp"), QStringLiteral("LastShow")), u"Dec-7-2026");

    // A later start keeps the identifier and what the user set since.
    setSetting(QStringLiteral("Categories"), QStringLiteral("102"), QStringLiteral("0"));
    // A later day, so Main runs as a fresh scheduled start.
    today = kTuesday;
    Main(QStringLiteral("/h"));
    EXPECT_EQ(setting(QStringLiteral("Global"), QStringLiteral("ID")), id);
    EXPECT_EQ(setting(QStringLiteral("Categories"), QStringLiteral("102")), u"0");
}

// The day of the last showing is stored in one form whatever the language, and
// the forms of earlier releases, in the language of their moment, still count.
TEST_F(NotifierTest, ShowDateIsStoredInOneFormAndOldFormsStillCount) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // The German short month name for December; it must differ from "Dec" for the test to mean
    // anything.
    const QString oldGerman =
        german.monthName(12, QLocale::ShortFormat) + QStringLiteral("-8-2026");
    ASSERT_NE(oldGerman, u"Dec-8-2026");
    setSetting(QStringLiteral("Global"), QStringLiteral("ID"), QStringLiteral("42"));
    writeFile(gAnswerFile, offerAnswer());

    // Even under German, the date is stored as "Dec-8-2026" and not in the language of the moment.
    QLocale::setDefault(german);
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::DownloadInfo);
    EXPECT_EQ(setting(QStringLiteral("Temp"), QStringLiteral("LastShow")), u"Dec-8-2026");
    QLocale::setDefault(QLocale::c());
    // The same day again: the stored date counts as today, so nothing is shown.
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::None);

    // Stored by an earlier release in German; the user now works in English.
    setSetting(QStringLiteral("Temp"), QStringLiteral("LastShow"), oldGerman);
    // The old German form for the same day still counts as used.
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::None);
    today = kFriday;
    // On Friday the stored date is another day, so the offer shows.
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::DownloadInfo);

    const struct {
        const char* stored;
        bool sameDay;
    } cases[] = {{"Dec-8-2026", true},  {"déc.-8-2026", true}, {"Dec-18-2026", false},
                 {"Nov-8-2026", false}, {"-8-2026", false},    {"Dec-8-2025", false}};
    // Only the day, month and year matter. The French abbreviation for the same day counts, while
    // another day, month or year, or an empty month name, does not.
    for (const auto& c : cases)
        EXPECT_EQ(IsShowDateOf(QString::fromUtf8(c.stored), kTuesday), c.sameDay) << c.stored;
}

// A settings file that cannot be written: the day's showing cannot be used up,
// so the pick is not shown at every start; the reason is said once.
TEST_F(NotifierTest, ShowDateThatCannotBeStoredShowsNothingAndSaysWhy) {
    setSetting(QStringLiteral("Global"), QStringLiteral("ID"), QStringLiteral("42"));
    WriteDefaultSettings();
    writeFile(gAnswerFile, offerAnswer());
    {
        tunnex::test::FileSizeLimit full(16);
        // The limit lasts only for this Main call; the checks after the braces run without it.
        EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::None);
    }
    // Exactly one error line, naming the settings file, and the answer is kept for a later start.
    ASSERT_EQ(saidOnStandardError.size(), 1);
    EXPECT_TRUE(saidOnStandardError[0].contains(gSettingsFile))
        << saidOnStandardError[0].toStdString();
    EXPECT_TRUE(FileExists(gAnswerFile));
}

TEST_F(NotifierTest, SecondScheduledStartOnTheSameDayShowsNothing) {
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::Query);
    writeFile(gAnswerFile, offerAnswer());
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::None);  // the day's check is used up
    EXPECT_TRUE(FileExists(gAnswerFile));
    DeleteQuietly(gAnswerFile);
    // With the answer gone, the same day queries again; only a stored answer is held back.
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::Query);
}

TEST_F(NotifierTest, ShowDayShowsTheStoredAnswer) {
    Main(QStringLiteral("/h"));  // first start, on Tuesday
    writeFile(gAnswerFile, offerAnswer());
    today = kFriday;
    // Friday is a default show day and the stored answer is an offer.
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::DownloadInfo);

    writeFile(gAnswerFile, messageAnswer());
    // A week later each time, so the previous showing does not use up the day.
    today = kFriday.addDays(7);
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::MessageInfo);

    // The comparison with "DOWNLOAD" is exact: anything else is a message.
    writeFile(gAnswerFile, QByteArray(offerAnswer()).replace("DOWNLOAD", "download"));
    today = kFriday.addDays(14);
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::MessageInfo);
}

TEST_F(NotifierTest, IncompleteAnswerIsDeletedOnAShowDay) {
    Main(QStringLiteral("/h"));
    writeFile(gAnswerFile, "Type=DOWNLOAD\r\nProgramID=G1\r\nFinished=NO\r\n");
    today = kMonday.addDays(7);  // not a show day: nothing is looked at
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::None);
    EXPECT_TRUE(FileExists(gAnswerFile));
    today = kFriday;
    // On a show day the incomplete answer (Finished=NO) is deleted and a new query starts.
    EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::Query);
    EXPECT_FALSE(FileExists(gAnswerFile));
}

TEST_F(NotifierTest, NoShowDayTickedNeverShows) {
    Main(QStringLiteral("/h"));
    for (const QString& day : WeekdayNames())
        setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + day, QStringLiteral("0"));
    writeFile(gAnswerFile, offerAnswer());
    // Seven days in a row after the first start; with none of them ticked, every start opens
    // nothing.
    for (int i = 1; i <= 7; ++i) {
        today = kTuesday.addDays(i);
        EXPECT_EQ(Main(QStringLiteral("/h")), StartWindow::None);
    }
}

TEST_F(NotifierTest, WeekdaySettingsReadLikeFlags) {
    const struct {
        const char* stored;
        int day;
        bool expected;
    } cases[] = {{"1", Qt::Monday, true}, {"0", Qt::Tuesday, false},   {"true", Qt::Monday, true},
                 {"2", Qt::Monday, true}, {"junk", Qt::Monday, false}, {"junk", Qt::Friday, true}};
    // Any number other than 0, and "true", read as on. Text that is not a flag falls back to the
    // day's default: off on Monday, on on Friday.
    for (const auto& c : cases) {
        // WeekdayNames starts with Monday at index 0, so the index is Qt's day number minus one.
        setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAt") + WeekdayNames()[c.day - 1],
                   QLatin1String(c.stored));
        EXPECT_EQ(IsShowDaySetting(c.day), c.expected) << c.stored << " on day " << c.day;
    }
    // Nothing stored: Tuesday and Friday.
    setSetting(QStringLiteral("Misc"), QStringLiteral("ShowAtFriday"), QString());
    EXPECT_TRUE(IsShowDaySetting(Qt::Friday));
    EXPECT_FALSE(IsShowDaySetting(Qt::Sunday));
}

TEST_F(NotifierTest, AffiliateComesFromTheUsersFile) {
    // With no affiliate file the value is "none".
    EXPECT_EQ(ReadAffiliate(), u"none");
    // The key is found whatever its case and among other lines; Main reads it on any start, /r
    // included.
    writeFile(gAffiliateFile, "Other=1\r\naffiliate=Shop & Co\r\n");
    Main(QStringLiteral("/r"));
    EXPECT_EQ(gAffiliate, u"Shop & Co");
    writeFile(gAffiliateFile, "Affiliate=\r\n");
    // An empty value also gives "none".
    EXPECT_EQ(ReadAffiliate(), u"none");
}

TEST_F(NotifierTest, FilesLiveInTheUsersOwnFolders) {
    // Cache, state and config files each go to their own folder under the test's XDG folders.
    EXPECT_EQ(gAnswerFile, folder(QStringLiteral("cache/gleanwise/glenox.tmp")));
    EXPECT_EQ(gPictureFile, folder(QStringLiteral("cache/gleanwise/glenox.gif")));
    EXPECT_EQ(gMarksFile, folder(QStringLiteral("state/gleanwise/glenoxlg.ini")));
    EXPECT_EQ(gRecentFile, folder(QStringLiteral("state/gleanwise/glenoxrc.ini")));
    EXPECT_EQ(gAffiliateFile, folder(QStringLiteral("config/gleanwise/glenox.ini")));
    EXPECT_EQ(gSettingsFile, folder(QStringLiteral("config/gleanwise/Gleanwise.conf")));

    // Without XDG_CACHE_HOME and XDG_STATE_HOME, WorkOutPaths falls back to .cache and
    // .local/state, the XDG base directory defaults.
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_STATE_HOME");
    WorkOutPaths();
    EXPECT_EQ(gAnswerFile, folder(QStringLiteral(".cache/gleanwise/glenox.tmp")));
    EXPECT_EQ(gMarksFile, folder(QStringLiteral(".local/state/gleanwise/glenoxlg.ini")));
}

TEST_F(NotifierTest, SettingsAndAffiliateShareOneFolder) {
    EXPECT_EQ(QFileInfo(gSettingsFile).absolutePath(), QFileInfo(gAffiliateFile).absolutePath());
    EXPECT_EQ(QFileInfo(gSettingsFile).absolutePath(), folder(QStringLiteral("config/gleanwise")));

    // Settings of an earlier release move over once; settings in the new place win.
    const QString earlier = folder(QStringLiteral("config/Gleanwise/Gleanwise.conf"));
    // Settings found only in the earlier folder are moved: the value is read from the new place
    // and the old file is gone.
    writeFile(earlier, "[Categories]\n101=0\n");
    WorkOutPaths();
    EXPECT_EQ(setting(QStringLiteral("Categories"), QStringLiteral("101")), u"0");
    EXPECT_FALSE(FileExists(earlier));
    // A second earlier file is ignored once the new file exists, so the moved 0 stays.
    writeFile(earlier, "[Categories]\n101=1\n");
    WorkOutPaths();
    EXPECT_EQ(setting(QStringLiteral("Categories"), QStringLiteral("101")), u"0");
}

// ":N" and "unix:N" name the local socket /tmp/.X11-unix/XN, and the screen after the dot is
// dropped. "host:N" is TCP port 6000 + N, so 10 gives 6010. An empty name, a Wayland name, or one
// with text after the number gives an empty address.
TEST(DisplayNames, XServerAddresses) {
    const struct {
        const char* display;
        const char* address;
    } cases[] = {{":0", "/tmp/.X11-unix/X0"},
                 {":12.1", "/tmp/.X11-unix/X12"},
                 {"unix:3", "/tmp/.X11-unix/X3"},
                 {"localhost:10.0", "localhost:6010"},
                 {"", ""},
                 {"wayland-0", ""},
                 {":0;rm -rf", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(XServerAddress(QLatin1String(c.display)), QLatin1String(c.address)) << c.display;
}

}  // namespace
