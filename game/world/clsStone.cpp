/*
 * Moves one stone per call to Fall, using three modes kept in mMode. Resting waits for support to
 * go, falling drops straight down 20 pixels a step, and rolling slides 10 pixels a step sideways
 * off another stone. Each step checks the grid's letter marks through CanMoveTo, which also kills
 * the player or a monster that the stone moves into. Fall lifts the stone's own "S" mark while it
 * looks and then puts it back. MoveTo moves the mark, repaints the uncovered strip of the whole
 * map and queues the boxes for the next screen redraw.
 */
#include "clsStone.h"

#include <cstdlib>

#include "GameRandom.h"
#include "MeClsLevelMap.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"
#include "clsPlayer.h"
#include "clsStatusBar.h"

namespace tunnex {

namespace {

constexpr int16_t kBox = 40;
constexpr int16_t kFallSpeed = 20;
constexpr int16_t kRollSpeed = 10;
constexpr int16_t kMonsterPoints = 100;

const MapLetterSet kClay("x");
const MapLetterSet kStopsStone("WCLKBESPM");
const MapLetterSet kPlayerMark("P");
const MapLetterSet kMonsterMark("M");
const MapLetterSet kStoneMark("S");
// Any of these letters in the 40-wide, 80-high column beside the stone keeps it from rolling to
// that side.
const MapLetterSet kClosesRollSide("WPxS");

}  // namespace

clsStone::clsStone(clsLevelMap& levelMap) : mLevelMap(levelMap) {
    const clsGlobals& g = *gGlobals;
    mSprite.Init("S", 0, 0, kBox, kBox, kDirNone, kFallSpeed, 1, false, 50, g.surfStone, g.surfMain,
                 levelMap.surfaceMap());
    // These are the largest top-left positions that keep the 40-pixel box inside the map; a 1600 x
    // 800 map gives 1560 and 760.
    mMaxX = levelMap.WidthPx() - kBox;
    mMaxY = levelMap.HeightPx() - kBox;
}

void clsStone::SetPos(int16_t x, int16_t y) {
    mSprite.screenx(x);
    mSprite.screeny(y);
}

// A move is allowed only when the target box is free and inside the map. A player or monster mark
// there always refuses the move. It also kills them first when the target lies ahead in the
// stone's current direction (down, left or right), so a stone with no direction kills nothing.
bool clsStone::CanMoveTo(int16_t nx, int16_t ny) {
    const MeClsLevelMap& map = mLevelMap.Map();
    const bool free = !map.BoxHasAny(nx, ny, kClay) && !map.WindowHasAny(nx, ny, kStopsStone) &&
                      nx >= 0 && nx <= mMaxX && ny >= 0 && ny <= mMaxY;
    const bool hitsPlayer = map.WindowHasAny(nx, ny, kPlayerMark);
    const bool hitsMonster = map.WindowHasAny(nx, ny, kMonsterMark);
    if (!hitsPlayer && !hitsMonster) return free;

    const int16_t sx = mSprite.screenx();
    const int16_t sy = mSprite.screeny();
    const int32_t d = mSprite.Direction();
    const bool onItsWay =
        (ny > sy && d == kDirDown) || (nx < sx && d == kDirLeft) || (nx > sx && d == kDirRight);
    if (!onItsWay) return false;
    if (hitsPlayer && mLevelMap.Player()) mLevelMap.Player()->Kill();
    if (hitsMonster) KillMonsterAt(nx, ny);
    return false;
}

void clsStone::KillMonsterAt(int16_t nx, int16_t ny) {
    auto& monsters = mLevelMap.Monsters();
    for (auto it = monsters.begin(); it != monsters.end(); ++it) {
        const MeClsPlayer& sprite = (*it)->MePlayer();
        // Reach is one box on each axis, so a monster up to 40 pixels off in both x and y is hit.
        if (std::abs(sprite.screenx() - nx) <= kBox && std::abs(sprite.screeny() - ny) <= kBox) {
            (*it)->Kill();
            // Erasing destroys the monster after its Kill and invalidates the iterator, so the
            // loop returns at once.
            monsters.erase(it);
            if (gGlobals->gGame) gGlobals->gGame->AddPoints(kMonsterPoints);
            return;
        }
    }
}

// A roll needs a stone mark under the box and none just above its left edge. Right is chosen when
// that side is open and no player is over it. An open, player-free left side overrides that, so
// with both sides free the stone rolls left.
int32_t clsStone::GetRollDirection(int16_t sx, int16_t sy) const {
    const MeClsLevelMap& map = mLevelMap.Map();
    // Sums are worked in int and narrowed back to the grid's 16-bit coordinates.
    const auto s16 = [](int32_t v) { return static_cast<int16_t>(v); };
    if (!map.RectHasAny(sx, s16(sy + kBox), kBox, 1, false, kStoneMark)) return kDirNone;
    if (map.RectHasAny(sx, s16(sy - kBox), 1, 1, false, kStoneMark)) return kDirNone;

    const auto sideOpen = [&](int32_t x) {
        return !map.RectHasAny(s16(x), sy, kBox, 2 * kBox, false, kClosesRollSide);
    };
    const auto playerAbove = [&](int32_t x) {
        return map.RectHasAny(s16(x), s16(sy - kBox), 1, kBox, false, kPlayerMark);
    };
    int32_t result = kDirNone;
    if (sideOpen(sx + kBox) && !playerAbove(sx + kBox)) result = kDirRight;
    if (!sideOpen(sx - kBox)) return result;
    if (!playerAbove(sx - kBox)) return kDirLeft;
    return result;
}

// When the spot 20 pixels down is blocked, the stone stays put this frame and turns to rolling. A
// fall that began from rest (mRunDir down) picks a side at random; a fall off a roll keeps that
// roll's side.
bool clsStone::StepFalling(int16_t& tx, int16_t& ty) {
    mSprite.PrecountGo(tx, ty, kDirDown, -1);
    if (CanMoveTo(tx, ty)) return true;
    PlaySound(gGlobals->bufSoundStone);
    mMode = kModeRolling;
    if (mRunDir == kDirDown) {
        mSprite.Direction(GameRandom() >= 0.5 ? kDirLeft : kDirRight);
        mRunDir = mSprite.Direction();
    } else {
        mSprite.Direction(mRunDir);
    }
    mSprite.MoveSpeed(kRollSpeed);
    return false;
}

bool clsStone::StepResting(int16_t& tx, int16_t& ty) {
    // mFallDelayValue is -1 when no delay runs. Losing support arms a delay of 3, so the stone
    // notices on one call, waits three, and falls on the fifth. A roll start is delayed the same
    // way.
    if (mFallDelayValue > 0) {
        --mFallDelayValue;
        return false;
    }
    mSprite.PrecountGo(tx, ty, kDirDown, -1);
    if (CanMoveTo(tx, ty)) {
        if (mFallDelayValue == -1) {
            mFallDelayValue = 3;
            return false;
        }
        mMode = kModeFalling;
        mRunDir = kDirDown;
        mSprite.Direction(kDirDown);
        mFallDelayValue = -1;
        return true;
    }
    const int32_t roll = GetRollDirection(mSprite.screenx(), mSprite.screeny());
    if (roll == kDirNone) {
        // Nothing to do: the next 4 calls to Fall only count this down.
        mSleepValue = 4;
    } else if (mFallDelayValue == -1) {
        mFallDelayValue = 3;
    } else {
        mMode = kModeRolling;
        mRunDir = roll;
        mSprite.Direction(roll);
        mSprite.MoveSpeed(kRollSpeed);
        mFallDelayValue = -1;
    }
    return false;
}

// Falling comes first. Every roll step tests the spot 20 pixels straight down and, if it is free,
// turns into a fall toward it at once. Otherwise the stone continues sideways and comes to rest
// when that side is blocked.
bool clsStone::StepRolling(int16_t& tx, int16_t& ty) {
    const int16_t below = static_cast<int16_t>(mSprite.screeny() + kFallSpeed);
    if (CanMoveTo(mSprite.screenx(), below)) {
        mSprite.Direction(kDirDown);
        mSprite.MoveSpeed(kFallSpeed);
        mMode = kModeFalling;
        tx = mSprite.screenx();
        ty = below;
        return true;
    }
    mSprite.PrecountGo(tx, ty);
    if (CanMoveTo(tx, ty)) return true;
    mMode = kModeResting;
    mSprite.Direction(kDirNone);
    // The speed goes back to the fall speed so that the next fall from rest moves 20 pixels.
    mSprite.MoveSpeed(kFallSpeed);
    return false;
}

void clsStone::Fall() {
    if (mSleepValue > 0) {
        --mSleepValue;
        return;
    }
    MeClsLevelMap& map = mLevelMap.Map();
    const int16_t sx = mSprite.screenx();
    const int16_t sy = mSprite.screeny();
    // The stone must not see its own mark.
    map.SetMapPxValueOnePoint(sx, sy, "0");
    int16_t tx = sx;
    int16_t ty = sy;
    bool move = false;
    switch (mMode) {
        case kModeFalling:
            move = StepFalling(tx, ty);
            break;
        case kModeResting:
            move = StepResting(tx, ty);
            break;
        case kModeRolling:
            move = StepRolling(tx, ty);
            break;
        default:
            break;
    }
    // The mark is restored at the old spot first, because MoveTo clears it there and writes it at
    // the target.
    map.SetMapPxValueOnePoint(sx, sy, "S");
    if (move) MoveTo(tx, ty);
}

void clsStone::MoveTo(int16_t tx, int16_t ty) {
    MeClsLevelMap& map = mLevelMap.Map();
    const int16_t sx = mSprite.screenx();
    const int16_t sy = mSprite.screeny();
    map.SetMapPxValueOnePoint(sx, sy, "0");
    map.SetMapPxValueOnePoint(tx, ty, "S");

    // The strip of the old box that the move uncovers.
    struct {
        int16_t x, y, w, h;
    } strip{sx, sy, 40, 30};
    if (mSprite.Direction() == kDirRight) strip = {sx, sy, 30, 40};
    if (mSprite.Direction() == kDirLeft) strip = {static_cast<int16_t>(sx + 10), sy, 30, 40};
    mLevelMap.RefreshMapRectangle(strip.x, strip.y, strip.w, strip.h);
    mLevelMap.RefreshScreenRectangleLater(strip.x, strip.y, strip.w, strip.h, false, true);
    mSprite.Go(-1, -1);
    Draw();
}

void clsStone::Draw() {
    mSprite.Draw(false, -1, true);
    mLevelMap.RefreshScreenRectangleLater(mSprite.screenx(), mSprite.screeny(), kBox, kBox, false,
                                          true);
}

}  // namespace tunnex
