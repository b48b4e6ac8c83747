// Pausing a round: P pauses it and P again resumes it. While paused, a sign in
// the middle of the view says so and the round stands still (time and every
// actor); the music plays on and Escape still asks whether to leave the game.
#pragma once

#include "FrameKeys.h"
#include "Platform.h"

namespace tunnex {

class RoundPause {
  public:
    // The sign's place on the screen: the middle of the 640 x 440 view.
    static constexpr Rect kSignRect{200, 190, 440, 250};

    // Reads this frame's keys before the round acts. True when the round is
    // paused in this frame: the caller then skips the player, the time, the
    // stones, the monsters and the redraw. A held P toggles once.
    bool Frame(const FrameKeys& keys);
    bool Paused() const { return mPaused; }

  private:
    static void DrawSign();
    static void WipeSign();

    bool mPaused = false;
};

}  // namespace tunnex
