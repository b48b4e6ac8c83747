#include "MainMenu.h"

#include "MeDebug.h"
#include "MeDirectX.h"
#include "clsGlobals.h"

namespace tunnex {

void MainMenuLoop() {
    if (!gGlobals) return;
    clsGlobals& g = *gGlobals;
    // Until the menu runs its own choice loop, the main menu is shown with its
    // first item highlighted and the loop waits for the window to close.
    g.gGlobalScreen = 1;
    g.gMenuMain.DrawMenu(1);
    InputState input;
    while (!fQuit) {
        ReadDevices(g.objDID.get(), g.objDIJoystick.get(), input);
        if (fQuit) break;
        // Back from another program: the menu drawing reloads the surfaces first.
        if (input.fRestored) g.gMenuMain.DrawMenu(1);
    }
}

const std::string PasswordSeed = "AAAAAA";  // placeholder

std::string LevelPassword(const std::string&, int16_t) {
    return {};
}  // placeholder

void PlayMusic(const MusicSegmentRef& segment) {
    DebugLog("  PlayMusic start");
    if (!segment || !gGlobals || !gGlobals->fPlayMusic) {
        DebugLog("***************************  PlayMusic ERROR 1");
    } else {
        DebugLog("  PlayMusic PlaySegment");
        const MusicPerformanceRef& performance = gGlobals->objDM;
        if (!performance || performance->PlaySegment(segment.get()) != kOk) {
            DebugLog("***************************  PlayMusic ERROR 2");
            return;
        }
    }
    DebugLog("  PlayMusic Exit");
}

}  // namespace tunnex
