#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "global.h"
#include "picks_server.h"

// A private home with its own XDG folders, a calendar and network state the test
// sets, and a picks service of its own on 127.0.0.1.
class NotifierTest : public ::testing::Test {
  protected:
    static inline const QDate kMonday{2026, 12, 7};
    static inline const QDate kTuesday{2026, 12, 8};
    static inline const QDate kFriday{2026, 12, 11};

    void SetUp() override;
    void TearDown() override;

    QString folder(const QString& below) const { return home_.path() + u'/' + below; }
    QString downloads() const { return folder(QStringLiteral("Downloads")); }

    static QByteArray readFile(const QString& path);
    static void writeFile(const QString& path, const QByteArray& content);
    QString setting(const QString& section, const QString& key) const;
    void setSetting(const QString& section, const QString& key, const QString& value);
    // The section headers of the settings file as stored, e.g. "[Temp]".
    QStringList storedSections() const;

    // A complete offer, its picture on the test service.
    QByteArray offerAnswer(const QString& programId = QStringLiteral("G77")) const;
    QByteArray messageAnswer(const QString& messageId = QStringLiteral("M5")) const;

    QDate today = kTuesday;
    std::uint64_t ticks = 4242;  // the system's millisecond count
    bool online = true;
    QStringList saidOnStandardError;
    int programEnds = 0;
    QStringList suggestedSavePaths;
    bool acceptSaveSuggestion = true;
    PicksServer service;

  private:
    QTemporaryDir home_;
    QByteArray savedEnvironment_[7];
};
