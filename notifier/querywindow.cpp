#include "querywindow.h"

#include "global.h"
#include "hooks.h"
#include "keyvaluefile.h"
#include "picksservice.h"

namespace gleanwise {

Form1::Form1() {
    Timer1.setInterval(kTickIntervalMs);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1Tick);
}

void Form1::start(bool firstTickAtOnce) {
    Timer1.start();
    if (firstTickAtOnce) QTimer::singleShot(0, this, &Form1::Timer1Tick);
}

void Form1::Timer1Tick() {
    if (closed_) return;
    // The network calls run a local event loop; the timer must not tick inside them.
    const bool wasRunning = Timer1.isActive();
    Timer1.stop();
    if (!firstTick_) firstTick_ = hooks().tickCount();

    // The answer waits under its pending name until it has passed the marks check
    // (and, for an offer, has been recorded), so a check cut short leaves none.
    // A stored answer is never touched here: it is not the one this start read.
    const QString answer = PendingAnswerFile();
    const bool connected = IsConnected();
    bool ok = connected && QueryPicks() && !IdentifierOf(answer).isEmpty();
    if (!ok) {
        noAnswerStored(connected);
    } else if (IsPickDisabled(answer) || IsPickDownloaded(answer)) {
        ++iRejected;
        if (iRejected > 2) close();
        ok = false;
    }
    if (!ok) DropPendingAnswer();

    if (ok) {
        // An offer is recorded as soon as it is fetched, before the user sees it.
        if (ReadKeyValue(answer, QStringLiteral("Type")) == u"DOWNLOAD") {
            RecordOfferInRecentFile(answer);
            Settings().setValue(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"),
                                QStringLiteral("0"));
        }
        AcceptPendingAnswer();
        close();
    }
    if (!closed_ && wasRunning) Timer1.start();
}

void Form1::noAnswerStored(bool connected) {
    if (!failureSaid_) {
        failureSaid_ = true;
        hooks().sayOnStandardError(
            connected ? QStringLiteral("the picks service at %1 gave no usable answer; asking "
                                       "again every 30 seconds for up to an hour")
                            .arg(ServiceBaseUrl())
                      : QStringLiteral("no network connection; trying again every 30 seconds "
                                       "for up to an hour"));
    }
    if (hooks().tickCount() - *firstTick_ < kGiveUpAfterMs) return;
    hooks().sayOnStandardError(
        QStringLiteral("no usable answer from the picks service within an hour; giving up"));
    close();
}

void Form1::close() {
    if (closed_) return;
    closed_ = true;
    Timer1.stop();
    Q_EMIT closed();
}

}  // namespace gleanwise
