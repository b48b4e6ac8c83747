// Stands in for a monster until its rules are built: it stays at its start.
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"

namespace tunnex {

clsMonster::clsMonster(clsLevelMap& levelMap) : mLevelMap(levelMap) {
    mSprite.Init("M", 0, 0, 40, 40, kDirRight, 10, 6, true, 50,
                 gGlobals ? gGlobals->surfMonster : nullptr,
                 gGlobals ? gGlobals->surfMain : nullptr, levelMap.surfaceMap());
    mSprite.SetClipper(0, 0, 640, 440);
}

void clsMonster::SetPos(int16_t x, int16_t y) {
    mSprite.screenx(x);
    mSprite.screeny(y);
}

void clsMonster::Go() {}
void clsMonster::Kill() {}

}  // namespace tunnex
