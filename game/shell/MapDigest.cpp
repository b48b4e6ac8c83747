#include "MeClsLevelMap.h"
#include "Recorder.h"
#include "Recording.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"

namespace tunnex {

namespace {

// The map of the round played last, kept when the game drops its playfield, so
// that a run that ends in the menu still shows how its last round was left.
uint64_t gLastRoundMap = 0;

uint64_t GridDigest(const MeClsLevelMap& grid) {
    uint64_t hash = Fnv1a64(nullptr, 0);
    for (int row = 0; row < MeClsLevelMap::kMapRows; ++row) {
        const std::string_view letters = grid.MapRow(row);
        hash = Fnv1a64(letters.data(), letters.size(), hash);
    }
    return hash;
}

}  // namespace

uint64_t MapDigest() {
    if (gGlobals && gGlobals->gLevelMap) return GridDigest(gGlobals->gLevelMap->Map());
    return gLastRoundMap;
}

void RememberRoundMap() {
    gLastRoundMap = MapDigest();
}

void ForgetRoundMap() {
    gLastRoundMap = 0;
}

}  // namespace tunnex
