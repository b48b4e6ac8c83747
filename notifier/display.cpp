/*
 * Tells whether a display server for Qt can be reached, by connecting to it with a two-second
 * limit. DisplayReachable reads QT_QPA_PLATFORM. With xcb it checks only the X server, and with a
 * wayland platform only the compositor. Any other single platform counts as reachable, while an
 * empty value or a list with ';' tries the compositor and then the X server. The X address comes
 * from DISPLAY through XServerAddress, as a local socket path or host:port. The Wayland socket
 * comes from WAYLAND_DISPLAY, placed under XDG_RUNTIME_DIR when relative.
 */
#include "display.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace gleanwise {
namespace {

constexpr int kConnectTimeoutMs = 2000;

class Socket {
  public:
    // SOCK_CLOEXEC keeps the descriptor out of child processes. A failed socket() leaves fd_
    // negative, which connectsWithin treats as unreachable.
    explicit Socket(int family) : fd_(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// The socket is made non-blocking so connect cannot hang. A pending connect is polled for
// writability up to 2000 ms, and SO_ERROR then tells whether it actually succeeded, since a
// refused connect also becomes writable.
bool connectsWithin(const Socket& socket, const sockaddr* address, socklen_t length) {
    if (socket.fd() < 0) return false;
    ::fcntl(socket.fd(), F_SETFL, ::fcntl(socket.fd(), F_GETFL) | O_NONBLOCK);
    if (::connect(socket.fd(), address, length) == 0) return true;
    if (errno != EINPROGRESS) return false;
    pollfd waiting{socket.fd(), POLLOUT, 0};
    if (::poll(&waiting, 1, kConnectTimeoutMs) != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// abstractName: in Linux's abstract namespace (a leading NUL) instead of the file system.
bool localSocketAnswers(const QByteArray& path, bool abstractName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;
    // The bound leaves room for an abstract name's leading NUL. It also leaves room for a file
    // path's terminating NUL, which the zeroed address already holds.
    if (path.isEmpty() || offset + static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
    // The length covers only the name's bytes, because every byte of an abstract name within the
    // length counts as part of it.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    Socket socket(AF_UNIX);
    return connectsWithin(socket, reinterpret_cast<const sockaddr*>(&address), length);
}

bool tcpServerAnswers(const QByteArray& host, const QByteArray& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0) return false;
    bool answers = false;
    // Resolved addresses are tried in order until one answers. The result list is freed whenever
    // getaddrinfo succeeded.
    for (const addrinfo* entry = found; entry && !answers; entry = entry->ai_next) {
        Socket socket(entry->ai_family);
        answers = connectsWithin(socket, entry->ai_addr, entry->ai_addrlen);
    }
    ::freeaddrinfo(found);
    return answers;
}

bool xServerAnswers() {
    const QString address = XServerAddress(qEnvironmentVariable("DISPLAY"));
    if (address.isEmpty()) return false;
    if (address.startsWith(u'/')) {
        const QByteArray path = QFile::encodeName(address);
        // Both the abstract name and the file path are tried, abstract first.
        return localSocketAnswers(path, true) || localSocketAnswers(path, false);
    }
    // The port follows the last colon; "host:6001" splits into "host" and "6001".
    const qsizetype colon = address.lastIndexOf(u':');
    return tcpServerAnswers(address.left(colon).toUtf8(), address.mid(colon + 1).toUtf8());
}

bool waylandCompositorAnswers() {
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty()) return false;
    if (!QDir::isAbsolutePath(name)) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) return false;
        name = runtime + u'/' + name;
    }
    return localSocketAnswers(QFile::encodeName(name), false);
}

}  // namespace

QString XServerAddress(const QString& display) {
    // Accepts [host]:number[.screen] and drops the screen part. ":1" and "unix:1.0" give
    // /tmp/.X11-unix/X1, while "box:2" gives box:6002. Anything else gives an empty string.
    static const QRegularExpression pattern(QStringLiteral("^([^:]*):([0-9]{1,4})(\\.[0-9]+)?$"));
    const QRegularExpressionMatch match = pattern.match(display);
    if (!match.hasMatch()) return {};
    const QString host = match.captured(1);
    const int number = match.captured(2).toInt();
    if (host.isEmpty() || host == u"unix") return QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    return QStringLiteral("%1:%2").arg(host).arg(6000 + number);
}

bool DisplayReachable() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0);
    if (platform == u"xcb") return xServerAnswers();
    if (platform.startsWith(u"wayland")) return waylandCompositorAnswers();
    // Platforms that need no display server (offscreen, vnc, ...) are left to Qt.
    if (!platform.isEmpty() && !platform.contains(u';')) return true;
    // Reached with no platform set or with a list such as "wayland;xcb"; either server answering
    // is enough.
    return waylandCompositorAnswers() || xServerAnswers();
}

}  // namespace gleanwise
