#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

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

class ServiceFaults : public NotifierTest {};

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
