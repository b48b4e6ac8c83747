/*
 * Applies the shared look, then creates and shows the one dialog a start asks for. None and Query
 * show nothing and return false.
 */
#include "startwindows.h"

#include "offerwindows.h"
#include "recentwindow.h"
#include "settingswindow.h"
#include "windowlook.h"

namespace gleanwise {

bool ShowStartWindow(StartWindow window) {
    ApplyNotifierLook();
    QDialog* shown = nullptr;
    switch (window) {
        case StartWindow::DownloadInfo:
            shown = new frmDownloadInfo;
            break;
        case StartWindow::MessageInfo:
            shown = new frmMessageInfo;
            break;
        case StartWindow::Recent:
            shown = new frmRecent;
            break;
        case StartWindow::Settings:
            shown = new frmSettings;
            break;
        case StartWindow::None:
        // The query run has no visible window, so this function shows nothing for it.
        case StartWindow::Query:
            return false;
    }
    // The dialog deletes itself when closed, since nothing else owns it.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    return true;
}

}  // namespace gleanwise
