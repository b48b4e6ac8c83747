#include "RoundPause.h"

#include "MeDirectX.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"

namespace tunnex {

namespace {

constexpr PixelValue kSignFill = 0x202020;
constexpr PixelValue kSignBorder = 0xC0C0C0;
constexpr int32_t kBorder = 2;

}  // namespace

bool RoundPause::Frame(const FrameKeys& keys) {
    if (keys.Pressed(kKeyP)) {
        mPaused = !mPaused;
        if (!mPaused) {
            WipeSign();
            return false;
        }
    }
    if (!mPaused) return false;

    if (keys.Pressed(kKeyEscape) && gGlobals && gGlobals->gGame) gGlobals->gGame->AskToLeave();
    // Drawn in every paused frame, so that a repaint of the playfield (after the
    // display came back, or after the question) cannot leave the round paused
    // without its sign.
    DrawSign();
    return true;
}

void RoundPause::DrawSign() {
    if (!gGlobals || !gGlobals->surfMain) return;
    Surface& screen = *gGlobals->surfMain;
    screen.BltColorFill(&kSignRect, kSignBorder);
    const Rect inner{kSignRect.left + kBorder, kSignRect.top + kBorder, kSignRect.right - kBorder,
                     kSignRect.bottom - kBorder};
    screen.BltColorFill(&inner, kSignFill);
    DrawBitmapText("PAUSED", inner, &screen, gGlobals->bmpMenuLetters, kAlignCentre);
}

void RoundPause::WipeSign() {
    if (gGlobals && gGlobals->gLevelMap) gGlobals->gLevelMap->RedrawBackground(true);
}

}  // namespace tunnex
