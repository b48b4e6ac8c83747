#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Taking an offer: opening its page in the browser or saving its file, marking it
// and telling the picks service. Nothing that is downloaded is ever run.
namespace gleanwise {

// Called once a file download ends: true when the file is saved whole, false
// when it failed (the user has been told) or was cancelled.
using DownloadEnded = std::function<void(bool saved)>;

// Opens (viaBrowser "1") or downloads the address. An offer counts as taken once
// its page is open or its file is saved whole; only then is the service told
// and, when markFlag is set, the identifier marked "Downloaded" and, the mark
// stored, the answer and picture deleted. Only http and https addresses are
// taken; the user is told of any other, and of a browser that cannot be
// started. Answers whether the page was opened or the transfer begun; a
// transfer's end is reported to ended.
bool StartDownload(const QString& address, const QString& viaBrowser, const QString& identifier,
                   bool markFlag, DownloadEnded ended = {});

bool OpenInBrowser(const QUrl& address);

// Asks where to save the address's file, then fetches it in the background with a
// progress window. False when the user chose no place or the file cannot be written.
bool DownloadFile(const QUrl& address, DownloadEnded ended = {});

// A box with a warning in plain words; text from the service is never read as markup.
void ShowWarning(const QString& text);

bool IsAllowedDownloadAddress(const QUrl& address);

// The name offered in the save dialog: the last part of the address's path only,
// never a folder named by the service.
QString SuggestedFileName(const QUrl& address);

int ActiveDownloads();

// True while a window is visible or a download runs.
bool WindowOrDownloadOpen();

// Ends the program (soon, once the caller has hidden its window) when no window is
// visible and no download is running.
void EndIfNoWindowLeft();

}  // namespace gleanwise
