// One game from its start to game over or victory: the round, the lives and
// the points, and what happens when a round is won or a life is lost.
#pragma once

#include <cstdint>
#include <string>

#include "GameLoop.h"

namespace tunnex {

class clsGame {
  public:
    // Plays a whole game from `fromRound`; returns when it is over, won, cannot
    // go on, or the program is quitting.
    void OneGame(int16_t fromRound = 1);
    // Plays round `round` of `levelFile` as a trial with the usual lives and rules,
    // but without passwords or high scores; true when the round was won.
    bool TryRound(const std::string& levelFile, int16_t round = 1);
    // The running round is won. A round is won once: a second win in the same
    // frame (the last coin and a level end in one step) does nothing.
    void NextRound();
    // The running round is lost; takes `ofCount` lives. The game ends once:
    // after game over or victory it does nothing.
    void KillPlayer(int16_t ofCount = 1);
    // Adds lives, or points to the score; both show on the status bar at once.
    void AddLife(int16_t count = 1);
    void AddPoints(int32_t points);
    // The leave-game question during play. On Yes every life is taken: the game
    // ends with the high-score entry. True for Yes.
    bool AskToLeave();

    int32_t Points() const { return mPoints; }
    void Points(int32_t vData) { mPoints = vData; }
    int16_t Lives() const { return mLives; }
    int16_t Round() const { return mRound; }
    int16_t Status() const { return static_cast<int16_t>(mStatus); }
    void RoundMax(int16_t vData) { mRoundMax = vData; }
    // True once the running round has been won or lost.
    bool RoundEnded() const { return mStatus == 0; }
    // True once the game has ended in game over or victory.
    bool Over() const { return mRound == 0; }
    // What this game's frames carry from one frame to the next.
    PlayMemory& Play() { return mPlay; }

  private:
    // After game over or victory: a name for a score that earns a place.
    void HiscoreEntry();

    int16_t mLives = 5;
    int16_t mRound = 1;
    int32_t mPoints = 0;
    int16_t mRoundMax = 70;
    int32_t mStatus = 2;
    PlayMemory mPlay;
    bool mTrying = false;
    bool mTryWon = false;
};

}  // namespace tunnex
