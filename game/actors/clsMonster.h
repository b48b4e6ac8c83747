// One monster of a round. It walks only through open tunnels, one step of 10
// pixels per frame: it runs at the player along a clear corridor in the same
// row or column, and otherwise wanders by following walls with a turn
// preference that it reverses now and then. No chance is involved: its path
// follows from the map and the player's position alone.
#pragma once

#include <cstdint>

#include "MeClsPlayer.h"

namespace tunnex {

class clsLevelMap;

class clsMonster {
  public:
    // `levelMap` is the playfield that owns the monster; its grid and map
    // surfaces must be ready.
    explicit clsMonster(clsLevelMap& levelMap);

    // Places the monster at its start, which is also its remembered position.
    void SetPos(int16_t x, int16_t y);
    MeClsPlayer& MePlayer() { return mSprite; }
    const MeClsPlayer& MePlayer() const { return mSprite; }
    // One frame of the monster.
    void Go();
    // The monster's death: clears its mark, plays its sound, repaints under it.
    // The caller removes it from the playfield's list right after.
    void Kill();

    // For tests and the level tools.
    bool fClockwise() const { return mClockwise; }
    bool fStraight() const { return mStraight; }
    int16_t Turns() const { return mTurnCount; }

  private:
    void Turn();
    bool PathClear(int32_t x, int32_t y, int32_t w, int32_t h) const;
    bool TryStep();
    bool TryChase(int16_t px, int16_t py);
    void Wander();

    clsLevelMap& mLevelMap;
    MeClsPlayer mSprite;
    int32_t mMinX = 0, mMinY = 0;
    int32_t mMapWidthPx = 0, mMapHeightPx = 0;
    bool mClockwise = true;
    bool mStraight = false;
    int16_t mMarkX = -1, mMarkY = -1;
    int16_t mMarkWait = 0;
    int16_t mTurnCount = 0;
};

}  // namespace tunnex
