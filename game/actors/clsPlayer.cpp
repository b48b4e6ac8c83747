#include "clsPlayer.h"

#include <cstdlib>

#include "MeClsLevelMap.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"

namespace tunnex {

namespace {

constexpr int16_t kStep = 10;
constexpr int16_t kBox = 40;

const MapLetterSet kBlocksPlayer("WS");
const MapLetterSet kCoinLetter("C");
const MapLetterSet kBonusLetters("LKBEN");

bool KeyDown(const KeyTable& kbd, int code) {
    return (kbd[code] & kKeyDownBit) != 0;
}

}  // namespace

clsPlayer::clsPlayer(clsLevelMap& levelMap) : mLevelMap(levelMap) {
    const clsGlobals& g = *gGlobals;
    mSprite.Init("P", 0, 0, kBox, kBox, kDirRight, kStep, 6, true, 50, g.surfPlayer, g.surfMain,
                 levelMap.surfaceMap(), g.surfPlayerDead, 15);
    mMapWidthPx = levelMap.WidthPx();
    mMapHeightPx = levelMap.HeightPx();
}

bool clsPlayer::ReadDirection(const KeyTable& kbd, const JoystickState& joy, bool fSteerByJoystick,
                              int32_t& d) {
    bool steered = false;
    if (fSteerByJoystick) {
        if (std::abs(joy.lY) < std::abs(joy.lX)) {
            d = joy.lX < 0 ? kDirLeft : kDirRight;
            steered = true;
        } else if (joy.lY != 0) {
            d = joy.lY < 0 ? kDirUp : kDirDown;
            steered = true;
        }
        return steered;
    }
    // A key later in this order wins: Right over Down over Up over Left.
    const struct {
        int code;
        int32_t direction;
    } keys[] = {
        {kKeyLeft, kDirLeft}, {kKeyUp, kDirUp}, {kKeyDown, kDirDown}, {kKeyRight, kDirRight}};
    for (const auto& key : keys) {
        if (KeyDown(kbd, key.code)) {
            d = key.direction;
            steered = true;
        }
    }
    return steered;
}

void clsPlayer::ProcessInput(const FrameKeys& keys, const JoystickState& joy) {
    if (mSprite.Status() == kStatusDying) {
        mLevelMap.RefreshScreenRectangle(mSprite.screenx(), mSprite.screeny(), kBox, kBox, false,
                                         false);
        mSprite.Draw(false, -1, false);
        mLevelMap.RedrawBackground(false);
        return;
    }
    clsGame& game = *gGlobals->gGame;
    if (mSprite.Status() == kStatusDead) {
        game.KillPlayer(1);
        // After the last life nothing of this frame counts any more.
        if (game.Over()) return;
    }

    const int32_t d0 = mSprite.Direction();
    int32_t wanted = d0;
    const bool steerByJoystick = gGlobals->fJoystick && gGlobals->fJoystickAvailable;
    bool move = ReadDirection(keys.Table(), joy, steerByJoystick, wanted);
    if (move) mSprite.Direction(wanted);

    if (keys.Pressed(kKeyEscape)) game.AskToLeave();
    // E gives up the life being played: none is left to give up once the round has ended.
    if (keys.Pressed(kKeyE) && !game.RoundEnded()) game.KillPlayer(1);
    if (fQuit) return;

    // Between squares the player goes on the way it was going, or turns back. It stops and
    // turns only on a square, so its tunnels line up with the stones, dens and walls: a
    // tunnel dug ten pixels off would leave a sliver of clay that holds up the stones above
    // it while it opens the den below.
    if (mSprite.screenx() % kBox != 0 || mSprite.screeny() % kBox != 0) {
        const bool turnsBack = move && wanted == (d0 + 2) % 4;
        if (!turnsBack) mSprite.Direction(d0);
        move = true;
    }
    int16_t nx = mSprite.screenx();
    int16_t ny = mSprite.screeny();
    mSprite.PrecountGo(nx, ny);
    if (!move || StepBlocked(nx, ny)) return;
    TakeStep(nx, ny);
}

bool clsPlayer::StepBlocked(int16_t nx, int16_t ny) const {
    return mLevelMap.Map().WindowHasAny(nx, ny, kBlocksPlayer) || nx < mMinX || ny < mMinY ||
           nx > mMapWidthPx - kBox || ny > mMapHeightPx - kBox;
}

void clsPlayer::TakeStep(int16_t nx, int16_t ny) {
    // What the player will touch is read before the step changes the grid.
    MeClsLevelMap& map = mLevelMap.Map();
    const bool touchesCoin = map.WindowHasAny(nx, ny, kCoinLetter);
    const bool touchesBonus = map.WindowHasAny(nx, ny, kBonusLetters);

    CenterScreenByPlayer();
    PlaySound(gGlobals->bufSoundPlayer);
    map.SetMapPxValueOnePoint(mSprite.screenx(), mSprite.screeny(), "0");
    mLevelMap.RefreshScreenRectangleLater(mSprite.screenx(), mSprite.screeny(), kBox, kBox, false,
                                          false);
    mSprite.Go(-1, -1);
    mLevelMap.DigClay(nx, ny, true);
    map.SetMapPxValueOnePoint(nx, ny, "P");
    if (touchesCoin) mLevelMap.PickupCoins(nx, ny);
    if (touchesBonus) mLevelMap.PickupBonuses(nx, ny);
}

void clsPlayer::Kill() {
    if (mSprite.Status() != kStatusAlive) return;
    mLevelMap.RedrawBackground(false);
    PlaySound(gGlobals->bufSoundPlayerDead);
    mSprite.Status(kStatusDying);
}

void clsPlayer::Draw() {
    mSprite.Draw(false, -1, false);
}

void clsPlayer::CenterScreenByPlayer() {
    const int16_t viewW = clsLevelMap::kViewWidth;
    const int16_t viewH = clsLevelMap::ViewHeight();
    const int16_t px = mSprite.screenx();
    const int16_t py = mSprite.screeny();
    int16_t sx = 0;
    int16_t sy = 0;
    mLevelMap.GetSegment(sx, sy);

    int32_t nx = sx;
    int32_t ny = sy;
    if (px - sx < viewW / 3) nx = px - viewW / 3;
    if (px - sx > 2 * viewW / 3) nx = px - 2 * viewW / 3;
    if (py - sy < viewH / 3) ny = py - viewH / 3;
    if (py - sy > 2 * viewH / 3) ny = py - 2 * viewH / 3;
    if (nx < 0) nx = 0;
    if (ny < 0) ny = 0;
    if (nx > mMapWidthPx - viewW) nx = mMapWidthPx - viewW;
    if (ny > mMapHeightPx - viewH) ny = mMapHeightPx - viewH;
    // A map smaller than the view stays at its top-left corner.
    if (nx < 0) nx = 0;
    if (ny < 0) ny = 0;

    if (nx != sx || ny != sy) {
        mLevelMap.SetSegment(static_cast<int16_t>(nx), static_cast<int16_t>(ny));
        mSprite.SetSegment(static_cast<int16_t>(nx), static_cast<int16_t>(ny));
    }
}

}  // namespace tunnex
