/*
 * Gives every test a temporary home: HOME, the XDG folders and the service URL point into it or at
 * the fixture's server. The program's hooks are rerouted to fields the test controls or reads.
 * SetUp must set the environment before WorkOutPaths, so the derived paths land in the temporary
 * home. TearDown closes windows, resets the hooks and releases the answer lock before restoring
 * the saved variables.
 */
#include "notifier_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include "hooks.h"
#include "settingsstore.h"

namespace {

// Seven names, matched by the seven-slot savedEnvironment_ and the loops of seven below; all three
// must change together.
const char* const kEnvironment[] = {
    "HOME",          "XDG_CONFIG_HOME",       "XDG_CACHE_HOME",     "XDG_STATE_HOME",
    "XDG_DATA_HOME", "GLEANWISE_SERVICE_URL", "GLEANWISE_QUERY_NOW"};

}  // namespace

void NotifierTest::SetUp() {
    ASSERT_TRUE(home_.isValid());
    // Values are saved before anything is changed; TearDown treats a null saved value as unset.
    for (int i = 0; i < 7; ++i) savedEnvironment_[i] = qgetenv(kEnvironment[i]);
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", folder(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", folder(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_STATE_HOME", folder(QStringLiteral("state")).toUtf8());
    qputenv("XDG_DATA_HOME", folder(QStringLiteral("data")).toUtf8());
    qputenv("GLEANWISE_SERVICE_URL", service.baseUrl().toUtf8());
    // Left unset so that each test opts in itself.
    qunsetenv("GLEANWISE_QUERY_NOW");
    QDir().mkpath(downloads());

    gleanwise::Hooks& hooks = gleanwise::hooks();
    // These hooks capture this, so TearDown must reset them before the fixture is destroyed.
    hooks.today = [this] { return today; };
    hooks.tickCount = [this] { return ticks; };
    hooks.isConnected = [this] { return online; };
    // Records every suggested path. Returning an empty string is how a declined save dialog is
    // simulated.
    hooks.chooseSaveFile = [this](const QString& suggested) {
        suggestedSavePaths << suggested;
        return acceptSaveSuggestion ? suggested : QString();
    };
    hooks.endProgram = [this] { ++programEnds; };
    hooks.sayOnStandardError = [this](const QString& line) { saidOnStandardError << line; };
    gleanwise::WorkOutPaths();
    // Globals are reset so a user id or affiliate from an earlier test does not leak into this
    // one.
    gleanwise::gUserId.clear();
    gleanwise::gAffiliate = QStringLiteral("none");
}

void NotifierTest::TearDown() {
    // Windows left open are hidden and events pumped, so their queued work runs while the hooks
    // still point at this fixture.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) window->hide();
    QCoreApplication::processEvents();
    gleanwise::resetHooks();
    gleanwise::ReleaseAnswerLock();
    for (int i = 0; i < 7; ++i) {
        if (savedEnvironment_[i].isNull())
            qunsetenv(kEnvironment[i]);
        else
            qputenv(kEnvironment[i], savedEnvironment_[i]);
    }
}

// A missing or unreadable file reads as empty, just like an empty file.
QByteArray NotifierTest::readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first. A failed open ends this helper at the ASSERT and writes nothing.
void NotifierTest::writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QString NotifierTest::setting(const QString& section, const QString& key) const {
    return gleanwise::Settings().value(section, key);
}

void NotifierTest::setSetting(const QString& section, const QString& key, const QString& value) {
    gleanwise::Settings().setValue(section, key, value);
}

// Splits on LF only and trims, so CRLF lines yield headers without the CR.
QStringList NotifierTest::storedSections() const {
    QStringList sections;
    for (const QByteArray& line : readFile(gleanwise::gSettingsFile).split('\n'))
        if (line.startsWith('[')) sections << QString::fromUtf8(line.trimmed());
    return sections;
}

// %2 is the service's base URL, so the offer's file and picture are fetched from the test server.
// The last line has no line end.
QByteArray NotifierTest::offerAnswer(const QString& programId) const {
    return QStringLiteral(
               "Type=DOWNLOAD\r\nProgramID=%1\r\nProgramName=Mole Rush\r\n"
               "Description=Dig for gold, dodge the boulders.\r\n"
               "URL=%2/files/molerush.zip\r\nViaBrowser=0\r\nImage=%2/img/pick.gif\r\n"
               "Size=1500\r\nPricing=share\r\nPrice=19.95\r\nCategory=102\r\nFinished=OK")
        .arg(programId, service.baseUrl())
        .toUtf8();
}

QByteArray NotifierTest::messageAnswer(const QString& messageId) const {
    return QStringLiteral(
               "Type=MESSAGE\r\nMessageID=%1\r\nText=Our summer sale has started.\r\n"
               "URL=%2/news.html\r\nImage=%2/img/pick.gif\r\nFinished=OK")
        .arg(messageId, service.baseUrl())
        .toUtf8();
}
