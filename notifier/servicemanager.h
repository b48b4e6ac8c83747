#pragma once

#include <QByteArray>

class QObject;

// The scheduled check runs under a systemd user unit whose time limit stops a check
// that hangs in the background. While the user still has one of its windows open,
// or a download of it runs, the program asks the service manager for more time, a
// little at a time, so that the limit never cuts off an open window.
namespace gleanwise {

// Sends one message to the service manager that NOTIFY_SOCKET names. False when
// none is named or it cannot be reached.
bool NotifyServiceManager(const QByteArray& message);

// Asks for more time when a window is open or a download runs; true when it asked.
bool AskForMoreTimeWhileInUse();

// Asks at once, then every few minutes for as long as `owner` lives.
void KeepAskingForMoreTimeWhileInUse(QObject* owner);

}  // namespace gleanwise
