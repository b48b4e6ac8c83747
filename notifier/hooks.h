#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace gleanwise {

// The places where the notifier meets the world outside it: the calendar, the
// system's tick count, the network state, the save dialog and the end of the
// program. The program uses the real ones; tests put their own in.
struct Hooks {
    std::function<QDate()> today;
    std::function<std::uint64_t()> tickCount;
    std::function<bool()> isConnected;
    // Asks where to save a download; answers the chosen path, empty when the user declined.
    std::function<QString(const QString& suggestedPath)> chooseSaveFile;
    // Ends the program once nothing is left for it to do.
    std::function<void()> endProgram;
    // One line for whoever runs the program unattended (standard error, which
    // the systemd unit passes to the journal).
    std::function<void(const QString& line)> sayOnStandardError;
};

Hooks& hooks();

// Puts every hook back to the real one.
void resetHooks();

}  // namespace gleanwise
