#include "clsGame.h"

namespace tunnex {

// Placeholders until the rounds are built.
void clsGame::OneGame(int16_t) {}
void clsGame::NextRound() {
    mStatus = 0;
}
void clsGame::KillPlayer(int16_t) {
    mStatus = 0;
}
void clsGame::AddLife(int16_t count) {
    mLives = static_cast<int16_t>(mLives + count);
}

}  // namespace tunnex
