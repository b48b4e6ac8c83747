/*
 * Runs one monster. Go chases the player when it stands in the same column or row and the corridor
 * between is clear; otherwise it wanders by following walls. It then kills the player on contact.
 * Every move goes through TryStep, which checks the grid letters and the map bounds and then moves
 * the monster's "M" mark on the grid to the new top-left point. Wander keeps a turn preference, a
 * straight mode and a remembered mark position, and reaching that mark flips the preference.
 */
#include "clsMonster.h"

#include <cstdlib>

#include "MeClsLevelMap.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsPlayer.h"

namespace tunnex {

namespace {

// One square of the grid, matching the sprite's 40 x 40 box.
constexpr int16_t kBox = 40;
const MapLetterSet kClay("x");
const MapLetterSet kStopsMonster("WSLKBEC");
// The corridor set is the clay letter plus every letter that stops a monster.
const MapLetterSet kBlocksCorridor("xWSLKBEC");

}  // namespace

clsMonster::clsMonster(clsLevelMap& levelMap) : mLevelMap(levelMap) {
    const clsGlobals& g = *gGlobals;
    // Step of 10, six frames of 50 ticks each, a column per direction, and no dying picture.
    mSprite.Init("M", 0, 0, kBox, kBox, kDirRight, 10, 6, true, 50, g.surfMonster, g.surfMain,
                 levelMap.surfaceMap());
    mSprite.SetClipper(0, 0, clsLevelMap::kViewWidth, clsLevelMap::ViewHeight());
    mMapWidthPx = levelMap.WidthPx();
    mMapHeightPx = levelMap.HeightPx();
}

void clsMonster::SetPos(int16_t x, int16_t y) {
    mSprite.screenx(x);
    mSprite.screeny(y);
    mMarkX = x;
    mMarkY = y;
}

// A quarter turn toward the preferred side: clockwise goes Up to Right to Down to Left to Up. Any
// other direction, kDirNone included, becomes Right.
void clsMonster::Turn() {
    switch (mSprite.Direction()) {
        case kDirUp:
            mSprite.Direction(mClockwise ? kDirRight : kDirLeft);
            break;
        case kDirRight:
            mSprite.Direction(mClockwise ? kDirDown : kDirUp);
            break;
        case kDirDown:
            mSprite.Direction(mClockwise ? kDirLeft : kDirRight);
            break;
        case kDirLeft:
            mSprite.Direction(mClockwise ? kDirUp : kDirDown);
            break;
        default:
            mSprite.Direction(kDirRight);
            break;
    }
}

bool clsMonster::PathClear(int32_t x, int32_t y, int32_t w, int32_t h) const {
    const MeClsLevelMap& map = mLevelMap.Map();
    const auto s16 = [](int32_t v) { return static_cast<int16_t>(v); };
    // The corridor's own squares, then the marks of every object overlapping it.
    if (map.RectHasAny(s16(x), s16(y), s16(w), s16(h), false, kBlocksCorridor)) return false;
    // Object marks sit at an object's top-left point, so an object up to one box left of or above
    // the corridor still overlaps it. The search area therefore grows by 40 to the left and up.
    return !map.RectHasAny(s16(x - kBox), s16(y - kBox), s16(w + kBox), s16(h + kBox), true,
                           kStopsMonster);
}

bool clsMonster::TryStep() {
    MeClsLevelMap& map = mLevelMap.Map();
    int16_t nx = mSprite.screenx();
    int16_t ny = mSprite.screeny();
    mSprite.PrecountGo(nx, ny);
    // The monster never digs: clay refuses the step before any other check.
    if (map.BoxHasAny(nx, ny, kClay)) return false;
    // Bounds keep the whole box on the map: on a map 800 pixels wide the largest x is 760.
    if (map.BoxHasAny(nx, ny, kStopsMonster) || map.WindowHasAny(nx, ny, kStopsMonster) ||
        nx < mMinX || ny < mMinY || nx > mMapWidthPx - kBox || ny > mMapHeightPx - kBox)
        return false;
    const int16_t mx = mSprite.screenx();
    const int16_t my = mSprite.screeny();
    // The old point is cleared before the move and the new one is marked after it. The repaint of
    // the old box is deferred.
    map.SetMapPxValueOnePoint(mx, my, "0");
    mLevelMap.RefreshScreenRectangleLater(mx, my, kBox, kBox, false, false);
    mSprite.Go(-1, -1);
    map.SetMapPxValueOnePoint(nx, ny, "M");
    return true;
}

bool clsMonster::TryChase(int16_t px, int16_t py) {
    const int16_t mx = mSprite.screenx();
    const int16_t my = mSprite.screeny();
    bool chasing = false;
    if (px == mx) {
        const bool below = my < py;
        // Example: monster y 80 and player y 200 check the corridor from y 120 down to y 200, the
        // gap between the two boxes.
        const bool clear = below ? PathClear(mx, my + kBox, kBox, py - my - kBox)
                                 : PathClear(mx, py + kBox, kBox, my - py - kBox);
        if (clear) {
            // The direction changes even when TryStep then fails, and Wander starts from that
            // direction.
            mSprite.Direction(below ? kDirDown : kDirUp);
            chasing = true;
        }
        if (chasing && TryStep()) return true;
    }
    if (py == my) {
        const bool right = mx < px;
        const bool clear = right ? PathClear(mx + kBox, my, px - mx - kBox, kBox)
                                 : PathClear(px + kBox, my, mx - px - kBox, kBox);
        if (clear) {
            mSprite.Direction(right ? kDirRight : kDirLeft);
            chasing = true;
        }
        if (chasing && TryStep()) return true;
    }
    return false;
}

void clsMonster::Wander() {
    const int32_t d0 = mSprite.Direction();
    if (mStraight) {
        if (!TryStep()) mStraight = false;
        return;
    }
    Turn();
    // Counts tries of the preferred turn since that turn was last blocked; above 3 the monster
    // goes straight until a step fails.
    ++mTurnCount;
    if (!TryStep()) {
        mTurnCount = 0;
        mSprite.Direction(d0);
        if (!TryStep()) {
            // Flipping the preference around one Turn turns away from d0 the other way without
            // changing the stored preference.
            mClockwise = !mClockwise;
            Turn();
            mClockwise = !mClockwise;
            if (!TryStep()) {
                Turn();
                Turn();
                TryStep();
            }
        }
    }
    if (mTurnCount > 3) mStraight = true;
    if (mSprite.Direction() != d0) {
        // On a direction change, the first change (or every 21st one) records the current position
        // as the mark.
        if (mMarkWait > 0) {
            --mMarkWait;
        } else {
            mMarkWait = 20;
            mMarkX = mSprite.screenx();
            mMarkY = mSprite.screeny();
        }
    }
    // Coming back to the mark, or to the start set by SetPos, reverses the turn preference and
    // forgets the mark.
    if (mSprite.screenx() == mMarkX && mSprite.screeny() == mMarkY) {
        mClockwise = !mClockwise;
        mMarkX = -1;
        mMarkY = -1;
    }
}

void clsMonster::Go() {
    clsPlayer* player = mLevelMap.Player();
    // Only a living player is chased, yet the contact test below runs for any status;
    // clsPlayer::Kill ignores a player that is not alive.
    const bool playerAlive = player && player->MePlayer().Status() == kStatusAlive;
    bool chased = false;
    if (playerAlive) chased = TryChase(player->MePlayer().screenx(), player->MePlayer().screeny());
    if (!chased) Wander();
    if (!player) return;
    const MeClsPlayer& target = player->MePlayer();
    // Boxes overlap when both distances are under 40: dx 30 and dy 0 kills.
    if (std::abs(target.screenx() - mSprite.screenx()) < kBox &&
        std::abs(target.screeny() - mSprite.screeny()) < kBox)
        player->Kill();
}

void clsMonster::Kill() {
    const int16_t mx = mSprite.screenx();
    const int16_t my = mSprite.screeny();
    mLevelMap.Map().SetMapPxValue(mx, my, 1, 1, "0");
    PlaySound(gGlobals->bufSoundMonsterDead);
    // Repaints at once, unlike TryStep's deferred refresh.
    mLevelMap.RefreshScreenRectangle(mx, my, kBox, kBox, false, false);
}

}  // namespace tunnex
