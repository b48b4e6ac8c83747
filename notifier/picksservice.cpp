/*
 * Talks to the picks service over HTTP and keeps the files its answers leave: the answer, its
 * picture, the marks and the recent list. QueryPicks builds the query from the user id, settings
 * and version, fetches it with FetchUrl and writes the answer and picture under pending names.
 * AcceptPendingAnswer or DropPendingAnswer then gives them their real names or removes them. Marks
 * are appended as escaped identifier=mark lines and read back by the answer's ProgramID or
 * MessageID, so the last mark written for an identifier counts.
 */
#include "picksservice.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cstdio>

#include "global.h"
#include "hooks.h"
#include "keyvaluefile.h"

namespace gleanwise {
namespace {

// The maker's site; everything the notifier asks goes below "/gw/" there.
constexpr auto kMakerSite = "https://www.gleanwise-picks.example";

bool isWebAddress(const QUrl& url) {
    // Only http or https with a host passes: relative addresses, file URLs and "http:" without a
    // host are refused.
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"http" || url.scheme() == u"https");
}

QByteArray encoded(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

QUrl serviceAddress(const char* page, const QByteArray& query) {
    // StrictMode makes a malformed result an invalid QUrl, which FetchUrl then refuses through
    // isWebAddress.
    return QUrl::fromEncoded(ServiceBaseUrl().toUtf8() + "/gw/" + page + '?' + query,
                             QUrl::StrictMode);
}

QString markOfPick(const QString& answerFile) {
    const QString identifier = IdentifierOf(answerFile);
    // An answer without an identifier has no mark, so it counts as neither disabled nor
    // downloaded.
    if (identifier.isEmpty()) return {};
    return ReadEscapedKeyValue(gMarksFile, identifier);
}

void renameOver(const QString& from, const QString& to) {
    // On POSIX an existing target is replaced in one step; the result of rename is ignored.
    std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

}  // namespace

QString ServiceBaseUrl() {
    QString base = qEnvironmentVariable("GLEANWISE_SERVICE_URL");
    if (!isWebAddress(QUrl(base, QUrl::StrictMode)) || QUrl(base).hasQuery())
        base = QString::fromLatin1(kMakerSite);
    while (base.endsWith(u'/')) base.chop(1);
    return base;
}

QString VersionText() {
    return QStringLiteral("1.0.10");
}

QNetworkRequest WebRequest(const QUrl& address) {
    // This setting is process-wide; repeating it on each request keeps every fetch on the system
    // proxy settings.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Gleanwise"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(gTransferTimeoutMs);
    return request;
}

QByteArray FetchUrl(const QUrl& address, qint64 maxBytes) {
    if (!isWebAddress(address)) return {};
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(WebRequest(address));
    QByteArray body;
    bool tooLarge = false;
    // Data is gathered as it arrives. The flag makes abort happen once and stops any later reads
    // from being added.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The deadline counts from the start however data flows, unlike the transfer timeout, which
    // restarts with each arrival.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(gFetchDeadlineMs);
    // A reply can already be finished, for example on an immediate error; then the loop would wait
    // for a signal that has already gone.
    if (!reply->isFinished()) loop.exec();
    if (!tooLarge) body += reply->readAll();
    // The size is checked again because the last readAll can push the body over the bound.
    const bool ok =
        !tooLarge && reply->error() == QNetworkReply::NoError && body.size() <= maxBytes;
    // The reply is deleted here, while its manager still exists on the stack.
    delete reply;
    return ok ? body : QByteArray();
}

QUrl QueryAddress() {
    const QByteArray query = "id=" + encoded(gUserId) + "&w=" + encoded(OsName()) +
                             "&p=" + encoded(CategoryList()) + "&d=" + encoded(DayList()) +
                             "&v=" + encoded(VersionText()) + "&a=" + encoded(gAffiliate);
    return serviceAddress("query.php", query);
}

QUrl DownloadNoticeAddress(const QString& identifier) {
    const QByteArray query =
        "id=" + encoded(gUserId) + "&p=" + encoded(identifier) + "&a=" + encoded(gAffiliate);
    return serviceAddress("dnlstart.php", query);
}

bool QueryPicks() {
    const QByteArray answer = FetchUrl(QueryAddress(), kMaxAnswerBytes);
    const QString pending = PendingAnswerFile();
    // The pending answer is replaced even on a failed fetch; an empty answer becomes a bare line
    // end, with no Finished key.
    ReplaceFile(pending, answer);
    DeleteQuietly(PendingPictureFile());
    if (answer.isEmpty()) return false;
    // An answer without Finished=OK is left in the pending file and no picture is fetched.
    if (ReadKeyValue(pending, QStringLiteral("Finished")) != u"OK") return false;

    const QString image = ReadKeyValue(pending, QStringLiteral("Image"));
    // A failed picture fetch still writes a pending picture holding only a line end, and the query
    // still counts as a success.
    if (!image.isEmpty())
        ReplaceFile(PendingPictureFile(),
                    FetchUrl(QUrl(image, QUrl::StrictMode), kMaxPictureBytes));
    return true;
}

QString PendingAnswerFile() {
    return gAnswerFile + QStringLiteral(".pending");
}

QString PendingPictureFile() {
    return gPictureFile + QStringLiteral(".pending");
}

// The picture first: an answer under its real name always finds its picture there.
void AcceptPendingAnswer() {
    if (FileExists(PendingPictureFile()))
        renameOver(PendingPictureFile(), gPictureFile);
    else
        DeleteQuietly(gPictureFile);
    renameOver(PendingAnswerFile(), gAnswerFile);
}

void DropPendingAnswer() {
    DeleteQuietly(PendingAnswerFile());
    DeleteQuietly(PendingPictureFile());
}

bool IsConnected() {
    return hooks().isConnected();
}

// The service knows the names of one family of systems only; every other system
// is sent as "Unknown".
QString OsName() {
    return QStringLiteral("Unknown");
}

QString CategoryList() {
    const SettingsStore settings = Settings();
    QStringList wanted;
    for (const QString& code : CategoryCodes())
        if (settings.value(QStringLiteral("Categories"), code) == u"1") wanted << code;
    return wanted.join(u'-');
}

QString DayList() {
    static const QStringList codes{QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"),
                                   QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA"),
                                   QStringLiteral("SU")};
    QStringList shown;
    // Qt::Monday is 1 and Qt::Sunday 7, so day - 1 indexes codes; show days Monday and Friday give
    // "MO-FR".
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        if (IsShowDaySetting(day)) shown << codes[day - 1];
    return shown.join(u'-');
}

QString IdentifierOf(const QString& answerFile) {
    // Any Type other than DOWNLOAD, including a missing one, reads the MessageID.
    const bool isOffer = ReadKeyValue(answerFile, QStringLiteral("Type")) == u"DOWNLOAD";
    return ReadKeyValue(answerFile,
                        isOffer ? QStringLiteral("ProgramID") : QStringLiteral("MessageID"));
}

bool MarkPick(const QString& identifier, const QString& mark) {
    if (identifier.isEmpty()) return false;
    // The escaping keeps an identifier containing "=" or a line end from splitting the line.
    return AppendLine(EscapeKey(identifier) + u'=' + mark, gMarksFile);
}

bool IsPickDisabled(const QString& answerFile) {
    return markOfPick(answerFile) == u"Disabled";
}

bool IsPickDownloaded(const QString& answerFile) {
    return markOfPick(answerFile) == u"Downloaded";
}

void RecordOfferInRecentFile(const QString& answerFile) {
    // An offer without a ProgramID writes keys such as "_Name". Each line is appended on its own
    // and failures are ignored, so a full disk can leave only some of the four.
    const QString id = EscapeKey(ReadKeyValue(answerFile, QStringLiteral("ProgramID")));
    const auto answer = [&answerFile](const char* key) {
        return ReadKeyValue(answerFile, QLatin1String(key));
    };
    AppendLine(id + QStringLiteral("_Name=") + answer("ProgramName"), gRecentFile);
    AppendLine(id + QStringLiteral("_Description=") + answer("Description"), gRecentFile);
    AppendLine(id + QStringLiteral("_URL=") + answer("URL"), gRecentFile);
    AppendLine(id + QStringLiteral("_ViaBrowser=") + answer("ViaBrowser"), gRecentFile);
}

}  // namespace gleanwise
