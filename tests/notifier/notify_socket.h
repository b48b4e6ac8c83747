#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstring>

// A service manager's notification socket: a datagram socket at a path or, for a
// name beginning with '@', in the abstract namespace. NOTIFY_SOCKET names it while
// it lives.
class ServiceManagerSocket {
  public:
    explicit ServiceManagerSocket(const QByteArray& name) {
        saved_ = qgetenv("NOTIFY_SOCKET");
        hadSaved_ = qEnvironmentVariableIsSet("NOTIFY_SOCKET");
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        if (name.startsWith('@')) address.sun_path[0] = '\0';
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        qputenv("NOTIFY_SOCKET", name);
    }
    ~ServiceManagerSocket() {
        close(fd_);
        if (hadSaved_)
            qputenv("NOTIFY_SOCKET", saved_);
        else
            qunsetenv("NOTIFY_SOCKET");
    }
    bool bound() const { return bound_; }
    // The messages received so far, oldest first.
    QList<QByteArray> received() {
        QList<QByteArray> messages;
        char buffer[512];
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;)
            messages << QByteArray(buffer, static_cast<qsizetype>(n));
        return messages;
    }

  private:
    int fd_ = -1;
    bool bound_ = false;
    QByteArray saved_;
    bool hadSaved_ = false;
};
