#pragma once

#include <QString>

namespace gleanwise {

// The per-user settings of the notifier: text values addressed by a section and a
// key, kept in an INI file. Section names are compared without regard to case, so
// "TEMP" and "Temp" are one section: a value goes to the section that already
// exists under any spelling, or to a new one spelt as asked.
class SettingsStore {
  public:
    explicit SettingsStore(QString iniPath) : iniPath_(std::move(iniPath)) {}

    QString value(const QString& section, const QString& key,
                  const QString& fallback = QString()) const;
    // True when the value is stored on disk.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool contains(const QString& section, const QString& key) const;
    void remove(const QString& section, const QString& key);

    const QString& path() const { return iniPath_; }

  private:
    QString iniPath_;
};

}  // namespace gleanwise
