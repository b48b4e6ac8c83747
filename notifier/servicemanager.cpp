/*
 * Sends datagrams to the service manager's notify socket, which NOTIFY_SOCKET names. While a
 * window or download is open, a repeating timer asks the manager to extend the unit's timeout by
 * three renewal periods.
 */
#include "servicemanager.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTimer>
#include <cstddef>
#include <cstring>

#include "download.h"

namespace gleanwise {
namespace {

// Each request covers three renewals, so one that comes a little late still counts.
constexpr int kRenewEveryMs = 5 * 60 * 1000;
// 3 × 300 000 ms × 1000 = 900 000 000 µs, which is 15 minutes of extra time per request.
constexpr qint64 kMoreTimeUs = 3LL * kRenewEveryMs * 1000;

// The address of a socket path, or of an abstract name written with a leading '@'.
bool SocketAddress(const QByteArray& name, sockaddr_un& address, socklen_t& length) {
    // Accepts only a filesystem path starting with '/' or an abstract name starting with '@', and
    // at least two bytes long.
    if (name.size() < 2 || (name[0] != '/' && name[0] != '@')) return false;
    // Rejects names that fill sun_path, so a path name always leaves a terminating zero byte.
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    // For an abstract name, the leading '@' becomes a zero byte.
    if (name[0] == '@') address.sun_path[0] = '\0';
    // The length covers exactly the name's bytes, so an abstract name carries no trailing zero.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    return true;
}

}  // namespace

bool NotifyServiceManager(const QByteArray& message) {
    sockaddr_un address;
    socklen_t length = 0;
    if (!SocketAddress(qgetenv("NOTIFY_SOCKET"), address, length)) return false;
    const int socketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0) return false;
    const ssize_t sent = sendto(socketFd, message.constData(), static_cast<size_t>(message.size()),
                                MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), length);
    close(socketFd);
    // A partial send counts as failure. The socket is closed before the check, in either case.
    return sent == message.size();
}

bool AskForMoreTimeWhileInUse() {
    if (!WindowOrDownloadOpen()) return false;
    return NotifyServiceManager("EXTEND_TIMEOUT_USEC=" + QByteArray::number(kMoreTimeUs));
}

void KeepAskingForMoreTimeWhileInUse(QObject* owner) {
    auto* timer = new QTimer(owner);
    timer->setInterval(kRenewEveryMs);
    // The timer is a child of owner, so it stops when owner is destroyed.
    QObject::connect(timer, &QTimer::timeout, timer, [] { AskForMoreTimeWhileInUse(); });
    timer->start();
    AskForMoreTimeWhileInUse();
}

}  // namespace gleanwise
