// Stands in for a stone until its rules are built: it rests where it lies.
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsStone.h"

namespace tunnex {

clsStone::clsStone(clsLevelMap& levelMap) : mLevelMap(levelMap) {
    mSprite.Init("S", 0, 0, 40, 40, kDirNone, 20, 1, false, 50,
                 gGlobals ? gGlobals->surfStone : nullptr, gGlobals ? gGlobals->surfMain : nullptr,
                 levelMap.surfaceMap());
}

void clsStone::SetPos(int16_t x, int16_t y) {
    mSprite.screenx(x);
    mSprite.screeny(y);
}

void clsStone::Fall() {}

void clsStone::Draw() {
    mSprite.Draw(false, -1, true);
    mLevelMap.RefreshScreenRectangleLater(mSprite.screenx(), mSprite.screeny(), 40, 40, false,
                                          true);
}

}  // namespace tunnex
