#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A small stand-in for the picks service: an HTTP/1.1 server on 127.0.0.1 that
// answers each path from a canned reply and records every request line.
class PicksServer {
  public:
    struct Reply {
        int status = 200;
        QByteArray body;
        // When set, the headers promise more than the body holds and the
        // connection stays open: a transfer that never completes.
        bool stall = false;
        // When above 0, the body goes out one byte at a time at this interval:
        // never idle for long, yet never done.
        int dripIntervalMs = 0;
        // When set, sent as the "Location" header (a redirect with a 3xx status).
        QByteArray location{};
    };

    PicksServer();

    void answer(const QString& path, const QByteArray& body) { replies_[path] = Reply{200, body}; }
    void answer(const QString& path, const Reply& reply) { replies_[path] = reply; }

    // Requests for the path are taken but not answered until release(): a
    // program asking it stays inside its request for as long as the test likes.
    void hold(const QString& path) { held_ = path; }
    void release();

    QString baseUrl() const;
    const QStringList& requestLines() const { return requestLines_; }
    QStringList requestLinesFor(const QString& path) const;

  private:
    void serve(QTcpSocket* socket);
    void answerRequest(QTcpSocket* socket, const QString& path);
    static void drip(QTcpSocket* socket, const QByteArray& body, int intervalMs);

    QTcpServer server_;
    QHash<QString, Reply> replies_;
    QStringList requestLines_;
    QString held_;
    QList<QPointer<QTcpSocket>> waiting_;
};

// A 1 x 1 picture in GIF format.
QByteArray tinyGif();
