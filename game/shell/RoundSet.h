// Which rounds a run of the game plays: the shipped level file, or a set of
// the player's own with its high scores and passwords kept apart.
#pragma once

#include <cstdint>
#include <string>

namespace tunnex {

struct RoundSet {
    std::string levelFile;     // empty: the shipped level file
    std::string hiscoreFile;   // empty: the player's own high-score file
    std::string passwordSeed;  // empty: the shipped rounds' seed word
    int16_t rounds = 70;       // the last round; winning it wins the game
};

// The set this run plays; the shipped one unless SetRoundSet chose another.
const RoundSet& ActiveRoundSet();
void SetRoundSet(RoundSet set);

}  // namespace tunnex
