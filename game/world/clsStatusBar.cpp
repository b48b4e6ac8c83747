/*
 * Draws the status bar onto the main screen surface. The constructor loads the bar's bitmap. Draw
 * copies either the whole strip or only its time field into the screen's bottom rows, then
 * right-aligns each number in its box using the numbers bitmap. Every drawing path returns quietly
 * when the globals, the screen or the bitmap is missing, or when a copy fails. RestoreSurface is
 * called after the bitmap's memory is lost and loads the picture again.
 */
#include "clsStatusBar.h"

#include <cstdio>
#include <string_view>

#include "MeDirectX.h"
#include "clsGame.h"
#include "clsGlobals.h"

namespace tunnex {

namespace {

// Blt is asked not to wait; any result other than kOk makes Draw skip the numbers for that frame.
constexpr uint32_t kBarBltFlags = kBltDoNotWait;

}  // namespace

clsStatusBar::clsStatusBar() {
    LoadSurface();
}

Rect clsStatusBar::BarRect() {
    Rect bar = ScreenRect();
    // Example: on a 640 x 480 screen the bar covers rows 440 to 480.
    bar.top = bar.bottom - kHeight;
    return bar;
}

bool clsStatusBar::LoadSurface() {
    if (!gGlobals) return false;
    return gGlobals->objLibDirectX.CreateBitmapSurface(
        surfStatusBar, ".\\data\\images\\statusbar.bmp", 640, kHeight, -1);
}

void clsStatusBar::Draw(bool fDrawOnlyTime) {
    if (!gGlobals || !gGlobals->surfMain || !surfStatusBar) return;
    Surface& screen = *gGlobals->surfMain;
    const Rect bar = BarRect();
    if (fDrawOnlyTime) {
        const Rect& src = kTimeFieldInBitmap;
        // The field keeps its x positions from the bitmap and is shifted down by the bar's top.
        // With the bar at row 440 it covers 345,447 to 480,472.
        const Rect dst{src.left, bar.top + src.top, src.right, bar.top + src.bottom};
        if (screen.Blt(&dst, surfStatusBar.get(), &src, kBarBltFlags) != kOk) return;
        DrawNumber(gGlobals->gTimeToEnd, kTimeRight, kNumberTop);
        return;
    }
    const Rect whole{0, 0, 640, kHeight};
    if (screen.Blt(&bar, surfStatusBar.get(), &whole, kBarBltFlags) != kOk) return;
    const clsGame* game = gGlobals->gGame.get();
    DrawNumber(game ? game->Lives() : 0, kLivesRight, kNumberTop);
    DrawNumber(game ? game->Points() : 0, kPointsRight, kNumberTop);
    DrawNumber(gGlobals->gTimeToEnd, kTimeRight, kNumberTop);
    DrawNumber(game ? game->Round() : 0, kRoundRight, kNumberTop);
}

void clsStatusBar::DrawNumber(int32_t value, int16_t x, int16_t y) {
    // Room for "-2147483648" without a heap allocation on the frame path.
    char text[12];
    // snprintf returns the digit count, so the view covers exactly the written characters and not
    // the buffer's rest.
    const int length = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    const Rect box{x - kNumberBoxWidth, y, x, y + kNumberBoxHeight};
    DrawBitmapText(std::string_view(text, static_cast<size_t>(length)), box,
                   gGlobals->surfMain.get(), gGlobals->bmpNumbers, kAlignRight);
}

void clsStatusBar::RestoreSurface() {
    // Restore is tried only on a surface that reports itself lost, and a failed restore ends here.
    // Otherwise, and also when the bitmap was never made, the picture is loaded again.
    if (surfStatusBar && surfStatusBar->isLost() != 0 && surfStatusBar->restore() != kOk) return;
    LoadSurface();
}

}  // namespace tunnex
