#include "hooks.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QNetworkInformation>
#include <ctime>

namespace gleanwise {
namespace {

std::uint64_t millisecondsSinceBoot() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

// Only a backend that positively reports "disconnected" counts as offline: with
// no backend, or one that cannot tell, the query is tried and may simply fail.
bool systemReportsConnection() {
    if (!QCoreApplication::instance()) return true;
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    return QNetworkInformation::instance()->reachability() !=
           QNetworkInformation::Reachability::Disconnected;
}

QString askWhereToSave(const QString& suggestedPath) {
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save download as"), suggestedPath);
}

void quitEventLoop() {
    QCoreApplication::quit();
}

Hooks makeRealHooks() {
    return Hooks{&QDate::currentDate, &millisecondsSinceBoot, &systemReportsConnection,
                 &askWhereToSave, &quitEventLoop};
}

}  // namespace

Hooks& hooks() {
    static Hooks current = makeRealHooks();
    return current;
}

void resetHooks() {
    hooks() = makeRealHooks();
}

}  // namespace gleanwise
