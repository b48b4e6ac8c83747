/*
 * Each call opens the INI file anew through QSettings and finds the section under whichever
 * spelling is already stored. It then reads or writes section/key, and writes are synced to disk
 * at once.
 */
#include "settingsstore.h"

#include <QSettings>

namespace gleanwise {
namespace {

// Returns the first top-level group that matches case-insensitively, otherwise the spelling asked
// for. For example, with "Temp" stored, a request for "TEMP" resolves to "Temp".
QString storedSectionName(const QSettings& settings, const QString& section) {
    const QStringList groups = settings.childGroups();
    for (const QString& group : groups)
        if (group.compare(section, Qt::CaseInsensitive) == 0) return group;
    return section;
}

QString fullKey(const QSettings& settings, const QString& section, const QString& key) {
    return storedSectionName(settings, section) + u'/' + key;
}

}  // namespace

QString SettingsStore::value(const QString& section, const QString& key,
                             const QString& fallback) const {
    const QSettings settings(iniPath_, QSettings::IniFormat);
    return settings.value(fullKey(settings, section, key), fallback).toString();
}

bool SettingsStore::contains(const QString& section, const QString& key) const {
    const QSettings settings(iniPath_, QSettings::IniFormat);
    return settings.contains(fullKey(settings, section, key));
}

bool SettingsStore::setValue(const QString& section, const QString& key, const QString& value) {
    QSettings settings(iniPath_, QSettings::IniFormat);
    settings.setValue(fullKey(settings, section, key), value);
    // sync comes before status(), so the status reflects the write itself.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void SettingsStore::remove(const QString& section, const QString& key) {
    QSettings settings(iniPath_, QSettings::IniFormat);
    settings.remove(fullKey(settings, section, key));
    settings.sync();
}

}  // namespace gleanwise
