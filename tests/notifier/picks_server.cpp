/*
 * A small HTTP/1.1 server on a free loopback port. For each connection it collects the request
 * until the header ends, records the request line once and answers from the replies_ table by
 * path, or with 404. Requests for the held path are parked until release answers them. Stall and
 * drip replies promise more bytes than they send, so a client's transfer stays open.
 */
#include "picks_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

PicksServer::PicksServer() {
    // Port 0 lets the system choose a free port; baseUrl reads back the one chosen.
    server_.listen(QHostAddress::LocalHost, 0);
    // Each connection is made with the socket as context, so it goes away when the socket is
    // deleted after disconnecting.
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { serve(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString PicksServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

QStringList PicksServer::requestLinesFor(const QString& path) const {
    QStringList lines;
    for (const QString& line : requestLines_)
        if (line.startsWith(QStringLiteral("GET ") + path)) lines << line;
    return lines;
}

void PicksServer::serve(QTcpSocket* socket) {
    // Partial reads are gathered in a dynamic property across readyRead calls until the blank line
    // ending the header arrives.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // The answered flag keeps later bytes on the same socket from producing a second reply.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
    socket->setProperty("answered", true);

    const QByteArray requestLine = request.left(request.indexOf("\r\n"));
    requestLines_ << QString::fromLatin1(requestLine);
    // For "GET /gw/dnlstart.php?id=123 HTTP/1.1" the target's path is "/gw/dnlstart.php"; the
    // query is dropped and percent escapes are kept as sent.
    const QByteArray target = requestLine.split(' ').value(1);
    const QString path = QString::fromLatin1(
        target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    socket->setProperty("path", path);
    if (path == held_) {
        waiting_ << socket;
        return;
    }
    answerRequest(socket, path);
}

void PicksServer::release() {
    held_.clear();
    // The waiting list is emptied first, and QPointer skips sockets deleted while they waited.
    for (const QPointer<QTcpSocket>& socket : std::exchange(waiting_, {}))
        if (socket) answerRequest(socket, socket->property("path").toString());
}

void PicksServer::answerRequest(QTcpSocket* socket, const QString& path) {
    const Reply reply = replies_.value(path, Reply{404, "not here"});
    const bool endless = reply.stall || reply.dripIntervalMs > 0;
    // Worked example: a stalled 1000-byte body is promised as 101000 bytes, so the client never
    // sees it complete.
    const qint64 promised = endless ? reply.body.size() + 100000 : reply.body.size();
    // Any status other than 200 is sent with the text "Failed"; a Location header is added only
    // when the reply has one.
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                  (reply.status == 200 ? " OK" : " Failed") +
                  (reply.location.isEmpty() ? QByteArray() : "\r\nLocation: " + reply.location) +
                  "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(promised) + "\r\nConnection: close\r\n\r\n");
    if (reply.dripIntervalMs > 0) {
        drip(socket, reply.body, reply.dripIntervalMs);
        return;
    }
    socket->write(reply.body);
    // A stalled reply leaves the connection open after its body.
    if (!reply.stall) socket->disconnectFromHost();
}

// Sends one byte per tick, cycling through the body by modulo. The timer is a child of the socket
// and stops with it.
void PicksServer::drip(QTcpSocket* socket, const QByteArray& body, int intervalMs) {
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, body, sent] {
        socket->write(body.mid(*sent % body.size(), 1));
        ++*sent;
    });
    timer->start(intervalMs);
}

// Fixed bytes of a small GIF, written as the cached picture in tests.
QByteArray tinyGif() {
    static const unsigned char bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}
