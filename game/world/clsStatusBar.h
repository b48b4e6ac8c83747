// The status bar: the bottom 40 pixels of the screen during play, a bitmap
// strip with the lives, the points, the time left and the round drawn on it.
#pragma once

#include <cstdint>

#include "Platform.h"

namespace tunnex {

class clsStatusBar {
  public:
    static constexpr int16_t kHeight = 40;
    // Where the numbers end (they are right-aligned) and the top of their boxes.
    static constexpr int16_t kLivesRight = 93;
    static constexpr int16_t kPointsRight = 275;
    static constexpr int16_t kTimeRight = 458;
    static constexpr int16_t kRoundRight = 578;
    static constexpr int16_t kNumberTop = 447;
    static constexpr int16_t kNumberBoxWidth = 160;
    static constexpr int16_t kNumberBoxHeight = 25;
    // The part of the bar's bitmap that wipes the old time.
    static constexpr Rect kTimeFieldInBitmap{345, 7, 480, 32};

    // Loads the bar's bitmap.
    clsStatusBar();

    int16_t Height() const { return kHeight; }
    // The whole bar, or only the time field.
    void Draw(bool fDrawOnlyTime);
    // Gives the bitmap its memory back when it was lost and loads it again.
    void RestoreSurface();

  private:
    bool LoadSurface();
    void DrawNumber(int32_t value, int16_t x, int16_t y);
    // The bar's place on the screen: the screen's bottom Height rows.
    static Rect BarRect();

    SurfaceRef surfStatusBar;
};

}  // namespace tunnex
