#include <QElapsedTimer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "FileSizeLimit.h"
#include "keyvaluefile.h"
#include "notifier_fixture.h"
#include "picksservice.h"
#include "querywindow.h"

using namespace gleanwise;

namespace {

// A service that answers every request with the same raw bytes and then drops
// the connection, whatever the bytes promised.
class RawService {
  public:
    explicit RawService(QByteArray reply) : reply_(std::move(reply)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(reply_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString baseUrl() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
    }

  private:
    QByteArray reply_;
    QTcpServer server_;
};

// An address on 127.0.0.1 where nothing listens any more.
QString ClosedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

class ServiceFaults : public NotifierTest {
  protected:
    void TearDown() override {
        gTransferTimeoutMs = kTransferTimeoutMs;
        gFetchDeadlineMs = kFetchDeadlineMs;
        NotifierTest::TearDown();
    }
};

// A certificate for 127.0.0.1 and its key, made by the openssl program for this
// test run; nothing when it cannot be made.
struct Certificate {
    QSslCertificate certificate;
    QSslKey key;
};

std::optional<Certificate> MakeCertificate(const QString& folder) {
    const QString keyFile = folder + QStringLiteral("/key.pem");
    const QString certificateFile = folder + QStringLiteral("/certificate.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", keyFile, "-out", certificateFile});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return std::nullopt;
    QFile keyPem(keyFile), certificatePem(certificateFile);
    if (!keyPem.open(QIODevice::ReadOnly) || !certificatePem.open(QIODevice::ReadOnly))
        return std::nullopt;
    Certificate made{QSslCertificate(&certificatePem), QSslKey(&keyPem, QSsl::Ec)};
    if (made.certificate.isNull() || made.key.isNull()) return std::nullopt;
    return made;
}

// An https service on 127.0.0.1 that answers every request with the same bytes.
class TlsService {
  public:
    TlsService(const Certificate& identity, QByteArray reply) : reply_(std::move(reply)) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(identity.certificate);
        tls.setPrivateKey(identity.key);
        server_.setSslConfiguration(tls);
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n")) return;
                    request_.clear();
                    socket->write(reply_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString baseUrl() const {
        return QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort());
    }

  private:
    QByteArray reply_, request_;
    QSslServer server_;
};

QByteArray RedirectTo(const QString& address) {
    return "HTTP/1.1 302 Found\r\nLocation: " + address.toUtf8() +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// A service that cannot be reached, or whose answer breaks off or is no HTTP at
// all: no answer is stored, the query stays open, and the next tick that
// reaches a sound service ends it.
TEST_F(ServiceFaults, AnAnswerThatNeverArrivesWholeIsNeverStored) {
    ASSERT_EQ(Main(QStringLiteral("/h")), StartWindow::Query);
    const QByteArray offer = offerAnswer();
    RawService cutOff("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(offer.size()) +
                      "\r\nConnection: close\r\n\r\n" + offer.left(offer.size() - 20));
    RawService notHttp("Finished=OK\r\nType=DOWNLOAD\r\nProgramID=G1\r\n");
    RawService noBody("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n");
    const struct {
        const char* what;
        QString address;
    } services[] = {
        {"unreachable", ClosedAddress()},
        {"cut off", cutOff.baseUrl()},
        {"not HTTP", notHttp.baseUrl()},
        {"no body", noBody.baseUrl()},
    };
    Form1 query;
    for (const auto& s : services) {
        qputenv("GLEANWISE_SERVICE_URL", s.address.toUtf8());
        query.Timer1Tick();
        EXPECT_FALSE(query.isClosed()) << s.what;
        EXPECT_FALSE(FileExists(gAnswerFile)) << s.what;
        EXPECT_FALSE(FileExists(gRecentFile)) << s.what;
    }
    qputenv("GLEANWISE_SERVICE_URL", service.baseUrl().toUtf8());
    service.answer(QStringLiteral("/gw/query.php"), offer);
    service.answer(QStringLiteral("/img/pick.gif"), tinyGif());
    query.Timer1Tick();
    EXPECT_TRUE(query.isClosed());
}

// An answer too slow or too large ends the fetch with nothing: a service that
// falls silent after its headers (the transfer timeout), one that sends a byte
// every few hundred milliseconds for ever (the deadline of the whole fetch), and
// an answer of 5 MiB (the size bound). The timeouts are shortened for the test,
// so a fetch cut off by its bound ends long before the program's own timeouts.
TEST_F(ServiceFaults, AnAnswerTooSlowOrTooLargeIsCutOffAtItsBound) {
    QByteArray huge;
    while (huge.size() < 5 * 1024 * 1024) huge += "Pad=" + QByteArray(1000, 'x') + "\r\n";
    const struct {
        const char* what;
        PicksServer::Reply reply;
        int transferTimeoutMs, deadlineMs;
    } cases[] = {
        {"silent", {200, offerAnswer(), true, 0}, 400, kFetchDeadlineMs},
        {"a byte every 300 ms", {200, offerAnswer(), false, 300}, 2000, 1500},
        {"5 MiB", {200, huge + offerAnswer()}, kTransferTimeoutMs, kFetchDeadlineMs},
    };
    for (const auto& c : cases) {
        service.answer(QStringLiteral("/gw/query.php"), c.reply);
        gTransferTimeoutMs = c.transferTimeoutMs;
        gFetchDeadlineMs = c.deadlineMs;
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(FetchUrl(QUrl(service.baseUrl() + QStringLiteral("/gw/query.php"))).isEmpty())
            << c.what;
        EXPECT_LT(clock.elapsed(), 15000) << c.what;
    }
}

// An https service that redirects to an http address is not followed there: the
// fetch ends with nothing and the http service never hears of it. A redirect to
// another https address is followed, which shows that the https side works.
TEST_F(ServiceFaults, AnHttpsServiceIsNeverFollowedToHttp) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS in this Qt";
    QTemporaryDir folder;
    const std::optional<Certificate> identity = MakeCertificate(folder.path());
    if (!identity) GTEST_SKIP() << "the openssl program could not make a certificate";
    const QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = trusted;
    trusting.addCaCertificate(identity->certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    const QByteArray offer = offerAnswer();
    service.answer(QStringLiteral("/gw/query.php"), offer);
    TlsService secure(*identity,
                      "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(offer.size()) +
                          "\r\nConnection: close\r\n\r\n" + offer);
    TlsService toSecure(*identity, RedirectTo(secure.baseUrl() + QStringLiteral("/gw/query.php")));
    TlsService toPlain(*identity, RedirectTo(service.baseUrl() + QStringLiteral("/gw/query.php")));

    EXPECT_EQ(FetchUrl(QUrl(toSecure.baseUrl() + QStringLiteral("/gw/query.php"))), offer);
    EXPECT_TRUE(FetchUrl(QUrl(toPlain.baseUrl() + QStringLiteral("/gw/query.php"))).isEmpty());
    EXPECT_TRUE(service.requestLines().isEmpty());
    QSslConfiguration::setDefaultConfiguration(trusted);
}

// The disk fills while a line is appended to the recent file: the line is
// lost, but it leaves no piece behind that would spoil the lines after it.
TEST_F(ServiceFaults, ADiskThatFillsDuringAnAppendLeavesOnlyWholeLines) {
    WorkOutPaths();
    AppendLine(QStringLiteral("G1_Name=Mole Rush"), gRecentFile);
    const QByteArray before = readFile(gRecentFile);
    for (const qint64 room : {0, 4, 12}) {
        SCOPED_TRACE(room);
        {
            tunnex::test::FileSizeLimit full(static_cast<rlim_t>(before.size() + room));
            AppendLine(QStringLiteral("G2_Name=Stone Age Digger"), gRecentFile);
        }
        EXPECT_EQ(readFile(gRecentFile), before);
    }
    AppendLine(QStringLiteral("G3_Name=Cave Run"), gRecentFile);
    EXPECT_EQ(ReadKeyValue(gRecentFile, QStringLiteral("G1_Name")), u"Mole Rush");
    EXPECT_EQ(ReadKeyValue(gRecentFile, QStringLiteral("G3_Name")), u"Cave Run");
}

}  // namespace
