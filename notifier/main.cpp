#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "display.h"
#include "global.h"
#include "querywindow.h"
#include "servicemanager.h"
#include "startwindows.h"

namespace {

QString commandLineOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(u' ');
}

void sayNoDisplay() {
    std::fprintf(stderr,
                 "gleanwise: no display could be opened to show the window (DISPLAY or "
                 "WAYLAND_DISPLAY names no running display server)\n");
}

// Qt ends the program with a fatal message when its platform plugin finds no
// display after all; that ends here, with a message and without a core dump.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtFatalMsg) return;
    sayNoDisplay();
    std::_Exit(1);
}

// A scheduled query shows nothing, so it runs without a display (from a timer or
// cron job outside any graphical session).
int runQuery(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    gleanwise::Form1 query;
    QObject::connect(&query, &gleanwise::Form1::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    query.start(qEnvironmentVariableIsSet("GLEANWISE_QUERY_NOW"));
    return app.exec();
}

// A pick uses up the day's showing only once its window is on the screen: a start
// without a display leaves it for a later start of the same day.
int runWindow(gleanwise::StartWindow window, int argc, char** argv) {
    using gleanwise::StartWindow;
    const bool showsPick =
        window == StartWindow::DownloadInfo || window == StartWindow::MessageInfo;
    if (showsPick) gleanwise::GiveBackTodaysShowing();
    if (!gleanwise::DisplayReachable()) {
        sayNoDisplay();
        return 1;
    }
    qInstallMessageHandler(messageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    if (!gleanwise::ShowStartWindow(window)) return 0;
    if (showsPick) gleanwise::ClaimTodaysShowing();
    gleanwise::KeepAskingForMoreTimeWhileInUse(&app);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    using gleanwise::StartWindow;
    const StartWindow window = gleanwise::Main(commandLineOf(argc, argv));
    if (window == StartWindow::None) return 0;
    if (window == StartWindow::Query) return runQuery(argc, argv);
    return runWindow(window, argc, argv);
}
