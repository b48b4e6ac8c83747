/*
 * Keeps the run's one RoundSet in a static made on first use, which SetRoundSet replaces whole and
 * ActiveRoundSet reads.
 */
#include "RoundSet.h"

#include <utility>

namespace tunnex {

namespace {

RoundSet& TheRoundSet() {
    static RoundSet set;
    return set;
}

}  // namespace

const RoundSet& ActiveRoundSet() {
    return TheRoundSet();
}

void SetRoundSet(RoundSet set) {
    TheRoundSet() = std::move(set);
}

}  // namespace tunnex
