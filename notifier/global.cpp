/*
 * Runs the notifier's start procedure and keeps the state that lasts between starts. WorkOutPaths
 * fixes every file path from the XDG folders. Main then picks a window from the command line, and
 * only a scheduled "/h" start takes the flock, makes sure a user ID and default settings exist,
 * and uses up today's showing before it looks at the stored answer. IsShowDay records today in
 * "Temp"/"LastShow" and remembers the earlier value, so GiveBackTodaysShowing can undo it within
 * the same run. Main must run first, because it resets that per-start state.
 */
#include "global.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

#include "hooks.h"
#include "keyvaluefile.h"

namespace gleanwise {

// Empty until WorkOutPaths runs, which Main does at every start.
QString gAnswerFile;
QString gPictureFile;
QString gMarksFile;
QString gRecentFile;
QString gSettingsFile;
QString gAffiliateFile;
QString gSystemAffiliateFile;
QString gLockFile;
QString gAffiliate;
QString gUserId;

namespace {
// "Temp"/"LastShow" as it was before this start's IsShowDay recorded today.
QString lastShowBefore;
// Set only when this start's IsShowDay has stored today's date; Main clears it so an earlier call
// cannot leak into this one.
bool lastShowRecorded = false;
}  // namespace

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the
// folder below HOME that the XDG rules name as its default.
QString xdgFolder(const char* variable, const char* belowHome) {
    const QString set = qEnvironmentVariable(variable);
    // A relative value is ignored, so XDG_CACHE_HOME="cache" falls back to $HOME/.cache.
    if (!set.isEmpty() && QDir::isAbsolutePath(set)) return QDir::cleanPath(set);
    return QDir::cleanPath(QDir::homePath() + u'/' + QLatin1String(belowHome));
}

// Earlier releases kept the settings in a folder of their own, "Gleanwise", beside
// "gleanwise" with the affiliate file; they move over once, and are kept as they
// are when the new place already has settings.
void moveSettingsOfEarlierReleases() {
    const QString earlier =
        xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/Gleanwise/Gleanwise.conf");
    // Nothing moves when the new file exists or the old one is missing; a failed rename leaves the
    // old file where it is.
    if (QFileInfo::exists(gSettingsFile) || !QFileInfo::exists(earlier)) return;
    QDir().mkpath(QFileInfo(gSettingsFile).absolutePath());
    QFile::rename(earlier, gSettingsFile);
}

bool defaultShowDay(int dayOfWeek) {
    // In Qt's numbering, Tuesday is 2 and Friday is 5.
    return dayOfWeek == Qt::Tuesday || dayOfWeek == Qt::Friday;
}

// The held lock's descriptor; lockedPath notes which file it locks, so a changed gLockFile leads
// to a new lock.
int lockDescriptor = -1;
QString lockedPath;

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The month's abbreviations in every language Qt knows.
const QStringList& monthAbbreviations(int month) {
    // Built once, on the first call, from every locale; both the formatted and the standalone
    // short names are kept, without duplicates. month must be 1 to 12.
    static const QList<QStringList> byMonth = [] {
        QList<QStringList> names(12);
        const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : locales) {
            for (int m = 1; m <= 12; ++m) {
                for (const QString& name : {locale.monthName(m, QLocale::ShortFormat),
                                            locale.standaloneMonthName(m, QLocale::ShortFormat)})
                    if (!names[m - 1].contains(name)) names[m - 1] << name;
            }
        }
        return names;
    }();
    return byMonth[month - 1];
}

}  // namespace

void WorkOutPaths() {
    // Each folder ends in "/", so the file names below are appended directly.
    const QString cache = xdgFolder("XDG_CACHE_HOME", ".cache") + QStringLiteral("/gleanwise/");
    const QString state =
        xdgFolder("XDG_STATE_HOME", ".local/state") + QStringLiteral("/gleanwise/");
    const QString config = xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/gleanwise/");
    gAnswerFile = cache + QStringLiteral("glenox.tmp");
    gPictureFile = cache + QStringLiteral("glenox.gif");
    gMarksFile = state + QStringLiteral("glenoxlg.ini");
    gRecentFile = state + QStringLiteral("glenoxrc.ini");
    gSettingsFile = config + QStringLiteral("Gleanwise.conf");
    gAffiliateFile = config + QStringLiteral("glenox.ini");
    gSystemAffiliateFile = QStringLiteral("/etc/xdg/gleanwise/glenox.ini");
    gLockFile = state + QStringLiteral("gleanwise.lock");
    moveSettingsOfEarlierReleases();
}

bool TakeAnswerLock() {
    // Already holding the lock on the same path answers true without opening the file again.
    if (lockDescriptor >= 0 && lockedPath == gLockFile) return true;
    ReleaseAnswerLock();
    QDir().mkpath(QFileInfo(gLockFile).absolutePath());
    const int descriptor =
        ::open(QFile::encodeName(gLockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // Without a lock file the start goes on as it would alone.
        hooks().sayOnStandardError(
            QStringLiteral("cannot create the lock file %1; going on without it").arg(gLockFile));
        return true;
    }
    // LOCK_NB fails at once instead of waiting while another process holds the lock; the lock
    // lasts as long as the descriptor stays open.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    lockDescriptor = descriptor;
    lockedPath = gLockFile;
    return true;
}

void ReleaseAnswerLock() {
    if (lockDescriptor >= 0) ::close(lockDescriptor);
    lockDescriptor = -1;
    lockedPath.clear();
}

SettingsStore Settings() {
    // A new store is made at each call, so it follows the current gSettingsFile.
    return SettingsStore(gSettingsFile);
}

bool NeedsDisplay(StartWindow window) {
    return window != StartWindow::None && window != StartWindow::Query;
}

StartWindow Main(const QString& commandLine) {
    WorkOutPaths();
    gAffiliate = ReadAffiliate();
    gUserId.clear();
    lastShowRecorded = false;

    // Matching ignores case: "/R" gives Recent, and anything other than "/h" or "-h", including an
    // empty line, gives Settings.
    const QString command = commandLine.toLower();
    if (command == u"/r" || command == u"-r") return StartWindow::Recent;
    if (command != u"/h" && command != u"-h") return StartWindow::Settings;
    if (!TakeAnswerLock()) {
        hooks().sayOnStandardError(
            QStringLiteral("another scheduled start is at work; this one ends"));
        return StartWindow::None;
    }

    gUserId = Settings().value(QStringLiteral("Global"), QStringLiteral("ID"));
    // An empty ID marks the first scheduled start: MakeUserId stores one, then the defaults are
    // filled in.
    if (gUserId.isEmpty()) {
        gUserId = MakeUserId();
        WriteDefaultSettings();
    }

    // The day's check is used up before the stored answer is looked at.
    if (IsShowDay() && FileExists(gAnswerFile)) {
        // A complete answer is shown as a download or a message; an incomplete one is deleted
        // below, so this start queries again.
        if (ReadKeyValue(gAnswerFile, QStringLiteral("Finished")) == u"OK") {
            return ReadKeyValue(gAnswerFile, QStringLiteral("Type")) == u"DOWNLOAD"
                       ? StartWindow::DownloadInfo
                       : StartWindow::MessageInfo;
        }
        DeleteQuietly(gAnswerFile);
    }
    // An answer that is kept but not shown today (not a show day, or already shown) waits for a
    // later show day; with no answer, the hidden query runs.
    return FileExists(gAnswerFile) ? StartWindow::None : StartWindow::Query;
}

QString ReadAffiliate() {
    // The user's file wins whenever it can be opened, even without the key, in which case the
    // affiliate is "none".
    const QString file = FileExists(gAffiliateFile) ? gAffiliateFile : gSystemAffiliateFile;
    const QString affiliate = ReadKeyValue(file, QStringLiteral("Affiliate"));
    return affiliate.isEmpty() ? QStringLiteral("none") : affiliate;
}

QString MakeUserId() {
    // The tick count followed by five numbers from 1 to 20000, with no separators between them;
    // the result is stored at once in "Global"/"ID".
    QString id = QString::number(hooks().tickCount());
    for (int i = 0; i < 5; ++i)
        id += QString::number(QRandomGenerator::global()->bounded(1, 20001));
    Settings().setValue(QStringLiteral("Global"), QStringLiteral("ID"), id);
    return id;
}

// What the user chose in the settings window before the first scheduled start stays.
void WriteDefaultSettings() {
    SettingsStore settings = Settings();
    const auto writeDefault = [&settings](const QString& section, const QString& key, bool on) {
        // Existing values stay; only missing keys get their default, and every category starts
        // switched on.
        if (!settings.contains(section, key)) settings.setValue(section, key, flag(on));
    };
    for (const QString& code : CategoryCodes())
        writeDefault(QStringLiteral("Categories"), code, true);
    writeDefault(QStringLiteral("Misc"), QStringLiteral("ForgetAfterThree"), true);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        writeDefault(QStringLiteral("Misc"), QStringLiteral("ShowAt") + WeekdayNames()[day - 1],
                     defaultShowDay(day));
}

bool IsShowDay() {
    const QDate today = hooks().today();
    const bool dayFlag = IsShowDaySetting(today.dayOfWeek());
    SettingsStore settings = Settings();
    const QString lastShow = settings.value(QStringLiteral("Temp"), QStringLiteral("LastShow"));
    // Once today is recorded, a second start on the same day is refused here before anything is
    // written.
    if (IsShowDateOf(lastShow, today)) return false;
    if (!settings.setValue(QStringLiteral("Temp"), QStringLiteral("LastShow"),
                           FormatShowDate(today))) {
        hooks().sayOnStandardError(
            QStringLiteral("cannot store today's date in %1, so no pick is shown today (it "
                           "would come back at every start)")
                .arg(settings.path()));
        return false;
    }
    // Kept so GiveBackTodaysShowing can put the earlier date back.
    lastShowBefore = lastShow;
    lastShowRecorded = true;
    // The date is recorded even when today is not a show day, and then false is answered.
    return dayFlag;
}

void GiveBackTodaysShowing() {
    if (!lastShowRecorded) return;
    SettingsStore settings = Settings();
    // Where no date was stored before, the key is removed rather than left empty.
    if (lastShowBefore.isEmpty())
        settings.remove(QStringLiteral("Temp"), QStringLiteral("LastShow"));
    else
        settings.setValue(QStringLiteral("Temp"), QStringLiteral("LastShow"), lastShowBefore);
}

void ClaimTodaysShowing() {
    if (!lastShowRecorded) return;
    Settings().setValue(QStringLiteral("Temp"), QStringLiteral("LastShow"),
                        FormatShowDate(hooks().today()));
}

QString FormatShowDate(const QDate& date) {
    // The C locale keeps the month in English whatever the user's language; the day has no leading
    // zero, so 9 December 2026 becomes "Dec-9-2026".
    return QLocale::c().monthName(date.month(), QLocale::ShortFormat) + u'-' +
           QString::number(date.day()) + u'-' + QString::number(date.year());
}

bool IsShowDateOf(const QString& stored, const QDate& date) {
    if (stored == FormatShowDate(date)) return true;
    const QString dayAndYear =
        u'-' + QString::number(date.day()) + u'-' + QString::number(date.year());
    // The length check requires a non-empty month part before "-9-2026", which must then be one of
    // the abbreviations that some locale uses for this month.
    if (stored.size() <= dayAndYear.size() || !stored.endsWith(dayAndYear)) return false;
    return monthAbbreviations(date.month()).contains(stored.chopped(dayAndYear.size()));
}

const QStringList& WeekdayNames() {
    static const QStringList names{QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                                   QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                   QStringLiteral("Friday"),    QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    return names;
}

bool IsShowDaySetting(int dayOfWeek) {
    const QString stored =
        Settings()
            .value(QStringLiteral("Misc"), QStringLiteral("ShowAt") + WeekdayNames()[dayOfWeek - 1])
            .trimmed();
    // "1" and "0" are what the settings window writes; a hand-edited "true",
    // "false" or other number is read the same way, anything else as unset.
    bool isNumber = false;
    // "2" reads as true and " TRUE " as true after trimming, while "yes" or an empty value falls
    // back to the default for that day. dayOfWeek must be 1 to 7.
    const int number = stored.toInt(&isNumber);
    if (isNumber) return number != 0;
    if (stored.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (stored.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    return defaultShowDay(dayOfWeek);
}

const QStringList& CategoryCodes() {
    // The codes come in a fixed order, and WriteDefaultSettings switches each one on when it is
    // missing.
    static const QStringList codes{
        QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104"),
        QStringLiteral("105"), QStringLiteral("106"), QStringLiteral("107"), QStringLiteral("108"),
        QStringLiteral("109"), QStringLiteral("199"), QStringLiteral("901"), QStringLiteral("999")};
    return codes;
}

}  // namespace gleanwise
