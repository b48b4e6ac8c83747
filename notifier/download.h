#pragma once

#include <QString>
#include <QUrl>

// Taking an offer: opening its page in the browser or saving its file, marking it
// and telling the picks service. Nothing that is downloaded is ever run.
namespace gleanwise {

// Opens (viaBrowser "1") or downloads the address. Only http and https addresses
// are taken; any other is refused like a start that failed: nothing is marked and
// the service is not told. When markFlag is set, a started download or page
// deletes the stored answer and picture and marks the identifier "Downloaded".
// Answers whether the page or download was started.
bool StartDownload(const QString& address, const QString& viaBrowser, const QString& identifier,
                   bool markFlag);

bool OpenInBrowser(const QUrl& address);

// Asks where to save the address's file, then fetches it in the background with a
// progress window. False when the user chose no place or the file cannot be written.
bool DownloadFile(const QUrl& address);

bool IsAllowedDownloadAddress(const QUrl& address);

// The name offered in the save dialog: the last part of the address's path only,
// never a folder named by the service.
QString SuggestedFileName(const QUrl& address);

int ActiveDownloads();

// Ends the program (soon, once the caller has hidden its window) when no window is
// visible and no download is running.
void EndIfNoWindowLeft();

}  // namespace gleanwise
