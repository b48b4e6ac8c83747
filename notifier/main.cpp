#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "global.h"
#include "querywindow.h"
#include "startwindows.h"

namespace {

QString commandLineOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments.join(u' ');
}

bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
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

int runWindow(gleanwise::StartWindow window, int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "gleanwise: no display to show the window on\n");
        return 1;
    }
    QApplication app(argc, argv);
    if (!gleanwise::ShowStartWindow(window)) return 0;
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
