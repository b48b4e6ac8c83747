#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// The network side of the notifier: the picks service on the maker's site and the
// files its answers leave behind.
namespace gleanwise {

// Size bounds of one fetch; a larger answer counts as a failed fetch.
constexpr qint64 kMaxAnswerBytes = 1 << 20;
constexpr qint64 kMaxPictureBytes = 4 << 20;
constexpr int kTransferTimeoutMs = 30000;

// The site of the picks service: the maker's own, or the one GLEANWISE_SERVICE_URL
// names (a mirror, or a local service in tests). Never ends in "/".
QString ServiceBaseUrl();

QString VersionText();

// A GET request as the notifier sends it: through the system's proxy settings,
// always from the network, 30 s at most without data, never from https to http.
QNetworkRequest WebRequest(const QUrl& address);

// The body of the answer to a GET of the address, or empty on any failure:
// no http or https address, a network or HTTP error, a redirect from https to
// http, 30 s without data, or a body over maxBytes.
QByteArray FetchUrl(const QUrl& address, qint64 maxBytes = kMaxAnswerBytes);

// Asks the service for the current pick and stores its answer (and the pick's
// picture when none is stored). True when a complete answer was stored.
bool QueryPicks();

QUrl QueryAddress();
QUrl DownloadNoticeAddress(const QString& identifier);

bool IsConnected();
QString OsName();
QString CategoryList();
QString DayList();

bool IsPickDisabled();
bool IsPickDownloaded();

// Adds the stored offer's four lines to the recent file.
void RecordOfferInRecentFile();

}  // namespace gleanwise
