// Stands in for the player until its rules are built: it stays where the round
// puts it, and its death ends the attempt at once.
#include "MeDirectX.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsPlayer.h"

namespace tunnex {

clsPlayer::clsPlayer(clsLevelMap& levelMap) : mLevelMap(levelMap) {
    mSprite.Init("P", 0, 0, 40, 40, kDirRight, 10, 6, true, 50,
                 gGlobals ? gGlobals->surfPlayer : nullptr, gGlobals ? gGlobals->surfMain : nullptr,
                 levelMap.surfaceMap(), gGlobals ? gGlobals->surfPlayerDead : nullptr, 15);
    mMapWidthPx = levelMap.WidthPx();
    mMapHeightPx = levelMap.HeightPx();
}

void clsPlayer::ProcessInput(const KeyTable&, const JoystickState&) {}

void clsPlayer::Kill() {
    if (mSprite.Status() != kStatusAlive) return;
    mSprite.Status(kStatusDead);
    if (gGlobals && gGlobals->gGame) gGlobals->gGame->KillPlayer(1);
}

void clsPlayer::Draw() {
    mSprite.Draw(false, -1, false);
}

void clsPlayer::CenterScreenByPlayer() {}

bool clsPlayer::ReadDirection(const KeyTable&, const JoystickState&, bool, int32_t&) {
    return false;
}

}  // namespace tunnex
