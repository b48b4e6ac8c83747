#include "GameLoop.h"
#include "clsGlobals.h"

namespace tunnex {

bool ReadInput(InputDevice* keyboard, InputDevice* joystick, InputState& state) {
    const bool read = ReadDevices(keyboard, joystick, state);
    if (state.fRestored && gGlobals && !fQuit) {
        RestoreAllSurfaces();
        // The background behind the screen in front; that screen repaints itself.
        switch (gGlobals->gGlobalScreen) {
            case 1:
                gGlobals->gMenuMain.DrawMenu();
                break;
            case 2:
                RedrawGameScreen();
                break;
            default:
                break;
        }
    }
    return read;
}

}  // namespace tunnex
