/*
 * Runs a game as a chain of rounds and keeps its lives, points and round number. OneGame loads
 * each round's map, sets the status to 1 and hands control to the window's frame loop. From inside
 * that loop, NextRound and KillPlayer set the status to 0, which ends the loop, and then move
 * mRound on, set it to 0 or leave it, which tells OneGame what to do next. TryRound plays rounds
 * from another level file with mTrying set, so a win or a lost game only ends the run and shows no
 * passwords, victory or high scores.
 */
#include "clsGame.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "Form1.h"
#include "MainMenu.h"
#include "MeDebug.h"
#include "Recorder.h"
#include "Screens.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsStatusBar.h"

namespace tunnex {

namespace {

constexpr int16_t kStartLives = 5;
constexpr int16_t kHiscorePlaces = 9;
constexpr int16_t kMaxNameLength = 15;
constexpr int16_t kEveryLife = 1000;

void StopAllMusic() {
    if (gGlobals && gGlobals->objDM) gGlobals->objDM->Stop();
}

// Clamps to the int16_t range, so round and life counts stop at the limit instead of wrapping;
// 40000 gives 32767.
int16_t Saturated16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// The bar shows the game's numbers at once, while a round is on the screen.
void DrawStatusBar() {
    if (gGlobals && gGlobals->gLevelMap && gGlobals->gStatusBar) gGlobals->gStatusBar->Draw(false);
}

// Asks for a name and enters the score when it earns a place.
void EnterIntoTable(MeClsHiscore& table, int32_t points) {
    // The name that EnterText returns, which is empty after Escape or when quitting, is added as
    // it is.
    if (!table.Qualified(points, kHiscorePlaces)) return;
    const std::string name = EnterText(".\\data\\images\\msg_hisc.bmp", kMaxNameLength);
    table.AddHiscore(points, name);
    table.Save();
    ShowHiscores();
}

}  // namespace

void clsGame::OneGame(int16_t fromRound) {
    if (!gGlobals) return;
    clsGlobals& g = *gGlobals;
    mLives = kStartLives;
    mRound = fromRound;
    mPoints = 0;
    mPlay = PlayMemory{};
    // -1 matches no round, so the first round starts its music, and a round replayed after a lost
    // life keeps its music playing.
    int16_t musicRound = -1;
    try {
        // mRound becomes 0 when the game is won or lost or a trial ends; a positive value loads
        // that round, either again or as the next one.
        while (mRound > 0) {
            DebugLog("Creating class LevelMap");
            g.gLevelMap = std::make_shared<clsLevelMap>();
            DebugLog("Loading level map");
            // A round that cannot load ends the game here, before StopAllMusic, so the music goes
            // on playing.
            if (!g.gLevelMap->LoadLevelMap(g.gLevelFile, mRound)) {
                g.gLevelMap.reset();
                return;
            }
            DebugLog("Level map loaded");
            if (mRound != musicRound) {
                DebugLog("Starting to play level music");
                StopAllMusic();
                g.gLevelMap->MusicStart();
                musicRound = mRound;
            }
            mStatus = 1;
            g.ReadSheetsNow();
            g.DecodeSoundsNow();
            DebugLog("Running game");
            // Without a window there is no frame loop: the round could never end.
            if (!g.fMainForm) {
                g.gLevelMap.reset();
                return;
            }
            g.fMainForm->RunGame();
            // Taken while the level map still exists, so MapDigest can report the round as it was
            // left.
            RememberRoundMap();
            g.gLevelMap.reset();
            if (fQuit) return;
        }
        StopAllMusic();
        g.segLevelMusic.reset();
    } catch (const std::exception&) {
        g.gLevelMap.reset();
    }
}

void clsGame::NextRound() {
    if (RoundEnded()) return;
    mStatus = 0;
    // In a trial, a win only records the result and ends OneGame's loop.
    if (mTrying) {
        mTryWon = true;
        mRound = 0;
        return;
    }
    // With mRoundMax 70, winning round 70 gives 71, which goes past the last round and shows the
    // victory screen.
    mRound = Saturated16(int32_t{mRound} + 1);
    if (mRound <= mRoundMax) {
        ShowMessage(".\\data\\images\\msg_passis.bmp", LevelPassword(ActivePasswordSeed(), mRound));
        return;
    }
    mRound = 0;
    ShowMessage(".\\data\\images\\msg_victory.bmp", "");
    HiscoreEntry();
}

void clsGame::KillPlayer(int16_t ofCount) {
    if (Over()) return;
    mStatus = 0;
    // The lives never go below 0; AskToLeave passes 1000, so 5 lives become 0 and the game ends.
    mLives = Saturated16(std::max<int32_t>(int32_t{mLives} - ofCount, 0));
    // With lives left, mRound stays the same and OneGame loads the same round again.
    if (mLives != 0) return;
    if (mTrying) {
        mRound = 0;
        return;
    }
    // The name entry opens over the playfield: its bar shows the game as it ended.
    DrawStatusBar();
    mRound = 0;
    HiscoreEntry();
}

bool clsGame::TryRound(const std::string& levelFile, int16_t round) {
    if (!gGlobals) return false;
    const std::string playedFile = gGlobals->gLevelFile;
    gGlobals->gLevelFile = levelFile;
    // The played level file is put back afterwards, even when OneGame caught an exception.
    mTrying = true;
    mTryWon = false;
    OneGame(round);
    mTrying = false;
    gGlobals->gLevelFile = playedFile;
    return mTryWon;
}

void clsGame::AddLife(int16_t count) {
    mLives = Saturated16(std::max<int32_t>(int32_t{mLives} + count, 0));
    DrawStatusBar();
}

void clsGame::AddPoints(int32_t points) {
    mPoints += points;
    DrawStatusBar();
}

bool clsGame::AskToLeave() {
    // No or Escape keeps the round going; Yes costs every life through KillPlayer.
    if (!Confirm(".\\data\\images\\msg_bk.bmp", "", "")) return false;
    KillPlayer(kEveryLife);
    return true;
}

void clsGame::HiscoreEntry() {
    if (gGlobals) EnterIntoTable(gGlobals->gHiscores, mPoints);
}

}  // namespace tunnex
