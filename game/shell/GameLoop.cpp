#include "GameLoop.h"

#include "clsGlobals.h"

namespace tunnex {

// Placeholders until the input poll and the playfield are built.
bool ReadInput(InputDevice* keyboard, InputDevice* joystick, InputState& state) {
    return ReadDevices(keyboard, joystick, state);
}
void RedrawGameScreen() {}
bool SpriteInRect(int16_t, int16_t, const Rect&) {
    return false;
}

}  // namespace tunnex
