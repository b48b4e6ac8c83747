// What the player's steps do to the round: clay dug away, coins and bonuses
// collected, and the round won by the last coin or a level end.
#include <cstdlib>

#include "MeClsPlayer.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"
#include "clsStatusBar.h"

namespace tunnex {

namespace {

constexpr int16_t kBox = 40;
constexpr int32_t kCoinPoints = 10;
constexpr int32_t kBonusPoints = 1000;
// What the time left is set to once the round is won, so that the frame that
// wins it cannot also run out of time.
constexpr int32_t kTimeAfterWin = 10000;

bool InReach(const MeClsPlayer& object, int16_t x, int16_t y) {
    return std::abs(object.screenx() - x) < kBox && std::abs(object.screeny() - y) < kBox;
}

void DrawStatusBar(bool fDrawOnlyTime) {
    if (gGlobals->gStatusBar) gGlobals->gStatusBar->Draw(fDrawOnlyTime);
}

void AddPoints(int32_t points) {
    if (gGlobals->gGame) gGlobals->gGame->AddPoints(points);
}

void WinRound() {
    gGlobals->gTimeToEnd = kTimeAfterWin;
    if (gGlobals->gGame) gGlobals->gGame->NextRound();
}

// Every full 10 frames of time left give one point; the bar shows the count-down.
void CountDownTimeBonus() {
    int32_t step = 0;
    while (gGlobals->gTimeToEnd > 0) {
        --gGlobals->gTimeToEnd;
        if (step == 9) {
            AddPoints(1);
            step = 0;
        } else {
            ++step;
        }
        DrawStatusBar(true);
    }
}

void ApplyBonus(char kind, clsLevelMap::MonsterList& monsters) {
    switch (kind) {
        case 'B':
            AddPoints(kBonusPoints);
            PlaySound(gGlobals->bufSoundPickupBonus);
            break;
        case 'L':
            if (gGlobals->gGame) gGlobals->gGame->AddLife(1);
            PlaySound(gGlobals->bufSoundPickupLife);
            break;
        case 'K':
            PlaySound(gGlobals->bufSoundPickupKillAll);
            while (!monsters.empty()) {
                monsters.front()->Kill();
                monsters.erase(monsters.begin());
            }
            break;
        case 'E':
            PlaySound(gGlobals->bufSoundWinRound);
            WinRound();
            break;
        default:
            break;
    }
}

}  // namespace

void clsLevelMap::DigClay(int16_t x, int16_t y, bool fGraphics) {
    mMap.SetMapPxValue(x, y, kBox, kBox, "0");
    if (!fGraphics) return;
    if (surfMap) surfMap->DrawFilledCircle(x + kBox / 2, y + kBox / 2, kBox / 2, 0);
    RefreshMapRectangle(x, y, kBox, kBox);
}

int16_t clsLevelMap::PickupCoins(int16_t x, int16_t y) {
    int16_t taken = 0;
    for (int slot = 0; slot < mCoinCount;) {
        MeClsPlayer& coin = *mCoins[slot];
        if (!InReach(coin, x, y)) {
            ++slot;
            continue;
        }
        const int16_t cx = coin.screenx();
        const int16_t cy = coin.screeny();
        RefreshScreenRectangle(cx, cy, kBox, kBox, true, false);
        RefreshMapRectangle(cx, cy, kBox, kBox);
        mMap.SetMapPxValueOnePoint(cx, cy, "0");
        // The coin of the last slot takes the freed one; the search starts again.
        --mCoinCount;
        mCoins[slot] = std::move(mCoins[mCoinCount]);
        PlaySound(gGlobals->bufSoundCoin);
        ++taken;
        slot = 0;
    }
    // The coins count before the round is won: the password message and the
    // high-score entry that may follow show the full score.
    AddPoints(kCoinPoints * taken);
    if (mCoinCount == 0) {
        RedrawBackground(false);
        DrawStatusBar(false);
        PlaySound(gGlobals->bufSoundWinRound);
        CountDownTimeBonus();
        WinRound();
        if (fQuit) return 0;
    }
    return taken;
}

void clsLevelMap::PickupBonuses(int16_t x, int16_t y) {
    for (auto it = mBonuses.begin(); it != mBonuses.end();) {
        if (!InReach(**it, x, y)) {
            ++it;
            continue;
        }
        const char kind = (*it)->plrtype().empty() ? '\0' : (*it)->plrtype().front();
        const int16_t bx = (*it)->screenx();
        const int16_t by = (*it)->screeny();
        RefreshScreenRectangle(bx, by, kBox, kBox, false, false);
        mMap.SetMapPxValueOnePoint(bx, by, "0");
        mBonuses.erase(it);
        ApplyBonus(kind, mMonsters);
        it = mBonuses.begin();
    }
}

}  // namespace tunnex
