#include "GameLoop.h"
#include "clsGlobals.h"

namespace tunnex {

// Placeholder until the repaint after a lost display is built.
bool ReadInput(InputDevice* keyboard, InputDevice* joystick, InputState& state) {
    return ReadDevices(keyboard, joystick, state);
}

}  // namespace tunnex
