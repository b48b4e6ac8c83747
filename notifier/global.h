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
extern QString gLockFile;             // held by the one scheduled start at work

extern QString gAffiliate;  // "none" unless a file names one
extern QString gUserId;     // the installation identifier; empty unless a scheduled start

// What a start goes on to show once Main has run.
enum class StartWindow { None, Query, Recent, Settings, MessageInfo, DownloadInfo };

// True when the window needs a display (the hidden query runs without one).
bool NeedsDisplay(StartWindow window);

// Runs the start procedure for the command line (the arguments joined by blanks)
// and answers which window the start shows. A scheduled start that finds another
// one at work shows nothing.
StartWindow Main(const QString& commandLine);

void WorkOutPaths();

// One scheduled start at a time deals with the stored answer (queries for one,
// or shows it). The lock lasts as long as the start runs and the system lets it
// go when the start ends, however it ends. False when another start holds it.
bool TakeAnswerLock();
void ReleaseAnswerLock();
SettingsStore Settings();

QString ReadAffiliate();
QString MakeUserId();
// Writes the default of every setting that holds no value yet.
void WriteDefaultSettings();

// True when today is a show day and today's showing has not been used yet.
// Records today's date whatever it answers; when the date cannot be stored, no
// showing is given (it could not be kept to one a day) and the reason is said.
bool IsShowDay();

// A start that cannot show the pick after all (no display) gives the day's showing
// back, so a later start of the same day shows it; once the window is up, the
// showing is claimed again. Both do nothing unless this start's IsShowDay
// recorded today.
void GiveBackTodaysShowing();
void ClaimTodaysShowing();

// "Dec-9-2026": the English month abbreviation, day, four-digit year, in whatever
// language the user works.
QString FormatShowDate(const QDate& date);

// Whether a stored "LastShow" names the date: in the form above, or in the form
// of earlier releases, whose month was abbreviated in the user's language.
bool IsShowDateOf(const QString& stored, const QDate& date);

// The weekday names of the "ShowAt..." settings, Monday first.
const QStringList& WeekdayNames();

// The boolean reading of "Misc"/"ShowAt<day>" (1 = Monday ... 7 = Sunday), with
// Tuesday and Friday shown when nothing is stored.
bool IsShowDaySetting(int dayOfWeek);

// The twelve category codes, in the order they are sent and listed.
const QStringList& CategoryCodes();

}  // namespace gleanwise
