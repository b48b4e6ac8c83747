#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include "global.h"

// The network side of the notifier: the picks service on the maker's site and the
// files its answers leave behind.
namespace gleanwise {

// Size bounds of one fetch; a larger answer counts as a failed fetch.
constexpr qint64 kMaxAnswerBytes = 1 << 20;
constexpr qint64 kMaxPictureBytes = 4 << 20;
constexpr int kTransferTimeoutMs = 30000;
inline int gTransferTimeoutMs = kTransferTimeoutMs;  // tests make it shorter
// However steadily the data trickles in, one fetch ends after this long.
constexpr int kFetchDeadlineMs = 120000;
inline int gFetchDeadlineMs = kFetchDeadlineMs;  // tests make it shorter

// The site of the picks service: the maker's own, or the one GLEANWISE_SERVICE_URL
// names (a mirror, or a local service in tests). Never ends in "/".
QString ServiceBaseUrl();

QString VersionText();

// A GET request as the notifier sends it: through the system's proxy settings,
// always from the network, 30 s at most without data, never from https to http.
QNetworkRequest WebRequest(const QUrl& address);

// The body of the answer to a GET of the address, or empty on any failure:
// no http or https address, a network or HTTP error, a redirect from https to
// http, 30 s without data, a transfer still running at the deadline, or a body
// over maxBytes.
QByteArray FetchUrl(const QUrl& address, qint64 maxBytes = kMaxAnswerBytes);

// Asks the service for the current pick and stores its answer and the answer's
// own picture under their pending names. True when a complete answer was stored.
bool QueryPicks();

// A fetched answer and picture wait under these names until the answer has been
// checked against the marks; only then do they take their real names, so a check
// that is cut short never leaves an answer behind that was not checked.
QString PendingAnswerFile();
QString PendingPictureFile();
// Gives the pending answer and its picture their real names; a picture left by
// an earlier answer goes, so that an answer never shows another's picture.
void AcceptPendingAnswer();
void DropPendingAnswer();

QUrl QueryAddress();
QUrl DownloadNoticeAddress(const QString& identifier);

bool IsConnected();
QString OsName();
QString CategoryList();
QString DayList();

// The answer's ProgramID (an offer) or MessageID (a message).
QString IdentifierOf(const QString& answerFile);

// Appends identifier=mark ("Disabled" or "Downloaded") to the marks file, the
// identifier escaped. True when the mark is stored; an empty identifier is not.
bool MarkPick(const QString& identifier, const QString& mark);

// Whether the pick or message of the answer file is marked in the marks file.
bool IsPickDisabled(const QString& answerFile);
bool IsPickDownloaded(const QString& answerFile);
inline bool IsPickDisabled() {
    return IsPickDisabled(gAnswerFile);
}
inline bool IsPickDownloaded() {
    return IsPickDownloaded(gAnswerFile);
}

// Adds the offer's four lines to the recent file, their keys made of the escaped
// ProgramID.
void RecordOfferInRecentFile(const QString& answerFile);

}  // namespace gleanwise
