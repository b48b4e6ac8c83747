#pragma once

#include <QString>

namespace gleanwise {

// Whether the display that Qt would open can be reached: the platform that
// QT_QPA_PLATFORM names, else a Wayland compositor or an X server. A display
// server that is named but no longer runs counts as unreachable, so the program
// can end with a message instead of aborting inside the platform plugin.
bool DisplayReachable();

// The socket address of an X display name (":0", "unix:1.0", "host:2"): a local
// socket path, or "host:port" for TCP. Empty when the name cannot be read.
QString XServerAddress(const QString& display);

}  // namespace gleanwise
