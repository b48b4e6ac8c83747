// The search for a winning plan of one round: a pilot plans a route to the
// nearest coin on the grid of squares, steering clear of monsters and of the
// columns under stones, and the real game plays it. When the player dies, the
// run is taken up again from a decision before the death with another choice,
// and the place of the death costs more in later plans.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DrivenGame.h"

namespace tunnex::solver {

struct SearchResult {
    bool won = false;
    std::vector<Steer> plan;
    RoundOutcome outcome;  // of the winning run, or of the last one
    int32_t attempts = 0;
    int64_t framesPlayed = 0;  // over all attempts
};

struct SearchLimits {
    int32_t maxAttempts = 600;
    double maxSeconds = 240;
};

SearchResult SolveRound(int16_t round, const std::string& home, const SearchLimits& limits,
                        bool verbose);

}  // namespace tunnex::solver
