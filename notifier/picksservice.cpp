#include "picksservice.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "global.h"
#include "hooks.h"
#include "keyvaluefile.h"

namespace gleanwise {
namespace {

// The maker's site; everything the notifier asks goes below "/gw/" there.
constexpr auto kMakerSite = "https://www.gleanwise-picks.example";

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == u"http" || url.scheme() == u"https");
}

QByteArray encoded(const QString& value) {
    return QUrl::toPercentEncoding(value);
}

QUrl serviceAddress(const char* page, const QByteArray& query) {
    return QUrl::fromEncoded(ServiceBaseUrl().toUtf8() + "/gw/" + page + '?' + query,
                             QUrl::StrictMode);
}

QString markOfStoredPick() {
    const bool isOffer = ReadKeyValue(gAnswerFile, QStringLiteral("Type")) == u"DOWNLOAD";
    const QString identifier = ReadKeyValue(
        gAnswerFile, isOffer ? QStringLiteral("ProgramID") : QStringLiteral("MessageID"));
    if (identifier.isEmpty()) return {};
    return ReadKeyValue(gMarksFile, identifier);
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
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Gleanwise"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    return request;
}

QByteArray FetchUrl(const QUrl& address, qint64 maxBytes) {
    if (!isWebAddress(address)) return {};
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(WebRequest(address));
    QByteArray body;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body += reply->readAll();
        if (body.size() > maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    if (!tooLarge) body += reply->readAll();
    const bool ok =
        !tooLarge && reply->error() == QNetworkReply::NoError && body.size() <= maxBytes;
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
    ReplaceFile(gAnswerFile, answer);
    if (answer.isEmpty()) return false;
    if (ReadKeyValue(gAnswerFile, QStringLiteral("Finished")) != u"OK") return false;

    const QString image = ReadKeyValue(gAnswerFile, QStringLiteral("Image"));
    if (!image.isEmpty() && !FileExists(gPictureFile))
        ReplaceFile(gPictureFile, FetchUrl(QUrl(image, QUrl::StrictMode), kMaxPictureBytes));
    return true;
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
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        if (IsShowDaySetting(day)) shown << codes[day - 1];
    return shown.join(u'-');
}

bool IsPickDisabled() {
    return markOfStoredPick() == u"Disabled";
}

bool IsPickDownloaded() {
    return markOfStoredPick() == u"Downloaded";
}

void RecordOfferInRecentFile() {
    const QString id = ReadKeyValue(gAnswerFile, QStringLiteral("ProgramID"));
    const auto answer = [](const char* key) {
        return ReadKeyValue(gAnswerFile, QLatin1String(key));
    };
    AppendLine(id + QStringLiteral("_Name=") + answer("ProgramName"), gRecentFile);
    AppendLine(id + QStringLiteral("_Description=") + answer("Description"), gRecentFile);
    AppendLine(id + QStringLiteral("_URL=") + answer("URL"), gRecentFile);
    AppendLine(id + QStringLiteral("_ViaBrowser=") + answer("ViaBrowser"), gRecentFile);
}

}  // namespace gleanwise
