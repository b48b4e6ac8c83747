#include "GameRandom.h"

#include <cstdint>

namespace tunnex {

namespace {

// A multiplicative congruential generator modulo 2^31 - 1, always starting
// from the same state.
constexpr uint64_t kModulus = 2147483647u;
constexpr uint64_t kMultiplier = 48271u;
constexpr uint64_t kStart = 1u;
uint64_t gState = kStart;

}  // namespace

double GameRandom() {
    gState = (gState * kMultiplier) % kModulus;
    return static_cast<double>(gState - 1) / static_cast<double>(kModulus - 1);
}

void ResetGameRandom() {
    gState = kStart;
}

}  // namespace tunnex
