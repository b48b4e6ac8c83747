// The game's random source. It is never seeded, so every run of the program
// draws the same sequence.
#pragma once

namespace tunnex {

// The next uniform number in [0, 1).
double GameRandom();
// Back to the sequence's start (a fresh program run; for tests).
void ResetGameRandom();

}  // namespace tunnex
