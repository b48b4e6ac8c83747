#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "settingsstore.h"

// The notifier's start procedure, its schedule and the state that lasts between starts.
namespace gleanwise {

// Worked out at every start by WorkOutPaths().
extern QString gAnswerFile;           // the stored answer of the picks service
extern QString gPictureFile;          // the picture of the stored pick
extern QString gMarksFile;            // picks and messages not to be offered again
extern QString gRecentFile;           // every offer fetched so far
extern QString gSettingsFile;         // the settings store
extern QString gAffiliateFile;        // the user's own file with the "Affiliate" key
extern QString gSystemAffiliateFile;  // the system-wide one, read when the user has none

extern QString gAffiliate;  // "none" unless a file names one
extern QString gUserId;     // the installation identifier; empty unless a scheduled start

// What a start goes on to show once Main has run.
enum class StartWindow { None, Query, Recent, Settings, MessageInfo, DownloadInfo };

// True when the window needs a display (the hidden query runs without one).
bool NeedsDisplay(StartWindow window);

// Runs the start procedure for the command line (the arguments joined by blanks)
// and answers which window the start shows.
StartWindow Main(const QString& commandLine);

void WorkOutPaths();
SettingsStore Settings();

QString ReadAffiliate();
QString MakeUserId();
void WriteDefaultSettings();

// True when today is a show day and today's showing has not been used yet.
// Records today's date whatever it answers.
bool IsShowDay();

// A start that cannot show the pick after all (no display) gives the day's showing
// back, so a later start of the same day shows it; once the window is up, the
// showing is claimed again. Both do nothing unless this start's IsShowDay
// recorded today.
void GiveBackTodaysShowing();
void ClaimTodaysShowing();

// "Dec-9-2026": the month abbreviation of the user's language, day, four-digit year.
QString FormatShowDate(const QDate& date);

// The weekday names of the "ShowAt..." settings, Monday first.
const QStringList& WeekdayNames();

// The boolean reading of "Misc"/"ShowAt<day>" (1 = Monday ... 7 = Sunday), with
// Tuesday and Friday shown when nothing is stored.
bool IsShowDaySetting(int dayOfWeek);

// The twelve category codes, in the order they are sent and listed.
const QStringList& CategoryCodes();

}  // namespace gleanwise
