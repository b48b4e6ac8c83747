// A stone: rests while something holds it, falls when nothing does, rolls off
// the top of another stone, and kills the player or a monster it moves into.
// It keeps its mark "S" in the grid and is drawn onto the whole-map picture.
#pragma once

#include <cstdint>

#include "MeClsPlayer.h"

namespace tunnex {

class clsLevelMap;

class clsStone {
  public:
    static constexpr int32_t kModeResting = 1;
    static constexpr int32_t kModeFalling = 2;
    static constexpr int32_t kModeRolling = 3;

    // `levelMap` is the playfield that owns the stone.
    explicit clsStone(clsLevelMap& levelMap);

    void SetPos(int16_t x, int16_t y);
    MeClsPlayer& MePlayer() { return mSprite; }
    const MeClsPlayer& MePlayer() const { return mSprite; }
    // One frame's step.
    void Fall();
    // Draws the stone onto the whole map and queues its box for the screen.
    void Draw();

    int32_t Mode() const { return mMode; }
    int32_t RunDirection() const { return mRunDir; }
    int16_t FallDelay() const { return mFallDelayValue; }
    int16_t SleepLeft() const { return mSleepValue; }

  private:
    bool CanMoveTo(int16_t nx, int16_t ny);
    // Kills the first monster of the list within reach of (nx, ny).
    void KillMonsterAt(int16_t nx, int16_t ny);
    int32_t GetRollDirection(int16_t sx, int16_t sy) const;
    // One step of Fall by mode; true when the stone moves to (tx, ty).
    bool StepFalling(int16_t& tx, int16_t& ty);
    bool StepResting(int16_t& tx, int16_t& ty);
    bool StepRolling(int16_t& tx, int16_t& ty);
    void MoveTo(int16_t tx, int16_t ty);

    clsLevelMap& mLevelMap;
    MeClsPlayer mSprite;
    int32_t mMode = kModeResting;
    int32_t mRunDir = kDirDown;
    int16_t mFallDelayValue = -1;
    int16_t mSleepValue = 0;
    int32_t mMaxX = 0, mMaxY = 0;
};

}  // namespace tunnex
