#include "RoundPause.h"

#include "GameLoop.h"
#include "KeyCodes.h"
#include "MeDirectX.h"
#include "Screens.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"

namespace tunnex {

namespace {

constexpr PixelValue kSignFill = 0x202020;
constexpr PixelValue kSignBorder = 0xC0C0C0;
constexpr int32_t kBorder = 2;

bool KeyDown(const KeyTable& kbd, int code) {
    return (kbd[code] & 0x80) != 0;
}

}  // namespace

bool RoundPause::Frame(const KeyTable& kbd) {
    const bool pDown = KeyDown(kbd, kKeyP);
    const bool pressed = pDown && !mPWasDown;
    mPWasDown = pDown;
    if (pressed) {
        mPaused = !mPaused;
        if (!mPaused) {
            WipeSign();
            return false;
        }
    }
    if (!mPaused) return false;

    if (KeyDown(kbd, kKeyEscape)) {
        const bool leave = Confirm(".\\data\\images\\msg_bk.bmp", "", "");
        if (leave && gGlobals && gGlobals->gGame) gGlobals->gGame->KillPlayer(1000);
        // The question covered the playfield.
        if (!fQuit) RedrawGameScreen();
    }
    // Drawn in every paused frame, so that a repaint of the playfield (after the
    // display came back) cannot leave the round paused without its sign.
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
