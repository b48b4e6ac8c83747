// The player character of one attempt at a round: steers by keyboard or
// joystick in steps of 10 pixels, digs and collects through the playfield,
// keeps the view around itself, handles the leave and give-up keys, and runs
// its own death.
#pragma once

#include <cstdint>

#include "FrameKeys.h"
#include "MeClsPlayer.h"
#include "Platform.h"

namespace tunnex {

class clsLevelMap;

class clsPlayer {
  public:
    // `levelMap` is the playfield that owns the player; its grid and map
    // surfaces must be ready. Sheets and sounds come from gGlobals.
    explicit clsPlayer(clsLevelMap& levelMap);

    MeClsPlayer& MePlayer() { return mSprite; }
    const MeClsPlayer& MePlayer() const { return mSprite; }

    // One frame of the player, with this frame's keys and joystick. Escape (the
    // leave-game question) and E (give up this life) act once per press.
    void ProcessInput(const FrameKeys& keys, const JoystickState& joy);
    // Starts the player's death; every call after the first does nothing.
    void Kill();
    // Draws the player onto the screen at its view position.
    void Draw();
    // Scrolls the view so that the player stays near its middle.
    void CenterScreenByPlayer();

    // The direction the keys or the joystick ask for; false when none.
    static bool ReadDirection(const KeyTable& kbd, const JoystickState& joy, bool fSteerByJoystick,
                              int32_t& d);

  private:
    bool StepBlocked(int16_t nx, int16_t ny) const;
    void TakeStep(int16_t nx, int16_t ny);

    clsLevelMap& mLevelMap;
    MeClsPlayer mSprite;
    int32_t mMinX = 0, mMinY = 0;
    int32_t mMapWidthPx = 0, mMapHeightPx = 0;
};

}  // namespace tunnex
