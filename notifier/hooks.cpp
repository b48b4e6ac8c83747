#include "hooks.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QUrl>
#include <cstdio>
#include <ctime>

#include "picksservice.h"

namespace gleanwise {
namespace {

std::uint64_t millisecondsSinceBoot() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

bool serviceIsOnThisMachine() {
    const QString host = QUrl(ServiceBaseUrl()).host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

// Only a backend that positively reports "disconnected" counts as offline: with
// no backend, or one that cannot tell, the query is tried and may simply fail.
// A service on this machine (a local mirror) needs no network at all.
bool systemReportsConnection() {
    if (serviceIsOnThisMachine() || !QCoreApplication::instance()) return true;
    static bool backendTried = false;
    if (!backendTried) {
        backendTried = true;
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    }
    const QNetworkInformation* information = QNetworkInformation::instance();
    return !information ||
           information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

// Qt's own dialog, in the notifier's colours, rather than the desktop's.
QString askWhereToSave(const QString& suggestedPath) {
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save download as"), suggestedPath,
                                        QString(), nullptr, QFileDialog::DontUseNativeDialog);
}

void quitEventLoop() {
    QCoreApplication::quit();
}

void writeToStandardError(const QString& line) {
    std::fprintf(stderr, "gleanwise: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

Hooks makeRealHooks() {
    return Hooks{&QDate::currentDate, &millisecondsSinceBoot, &systemReportsConnection,
                 &askWhereToSave,     &quitEventLoop,         &writeToStandardError};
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
