/*
 * Helpers for the playfield loop: repainting the view, testing whether a sprite overlaps a
 * rectangle, and turning the game speed into a frame period.
 */
#include "GameLoop.h"

#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsStatusBar.h"

namespace tunnex {

void RedrawGameScreen() {
    if (!gGlobals || !gGlobals->gLevelMap) return;
    clsLevelMap& levelMap = *gGlobals->gLevelMap;
    levelMap.RedrawStones();
    levelMap.RedrawBackground(true);
    gGlobals->StatusBar().Draw(false);
}

// Widened to 32 bits so that x + 40 cannot overflow int16. Edges count, so a sprite that only
// touches the rectangle is inside.
bool SpriteInRect(int16_t screenx, int16_t screeny, const Rect& rect) {
    const int32_t x = screenx;
    const int32_t y = screeny;
    return x + 40 >= rect.left && y + 40 >= rect.top && rect.right >= x && rect.bottom >= y;
}

int32_t FramePeriodMs(int16_t gameSpeed) {
    // Speed 1 gives 80 - 15 = 65 ms and speed 5 gives 5 ms. Speed 6 would give -10, which becomes
    // 0.
    const int32_t period = 80 - 15 * int32_t{gameSpeed};
    return period < 0 ? 0 : period;
}

}  // namespace tunnex
