#include "GameLoop.h"

#include "clsGlobals.h"

namespace tunnex {

// Placeholders until the playfield is built.
void RedrawGameScreen() {}
bool SpriteInRect(int16_t, int16_t, const Rect&) {
    return false;
}

}  // namespace tunnex
