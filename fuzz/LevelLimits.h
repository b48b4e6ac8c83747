// What a successful load promises about the round it read.
#pragma once

#include "MeClsLevelMap.h"

namespace tunnex::fuzz {

// The grid fits the map, and the time allowance of 10 frames per file square
// fits its 16 bits.
inline bool FitsThePlayfield(const MeClsLevelMap& map) {
    const int width = map.WidthFileSq();
    const int height = map.HeightFileSq();
    const int most = MeClsLevelMap::kMapSquares / map.SquaresPerFilesq();
    return width >= 0 && height >= 0 && width <= most && height <= most &&
           MeClsLevelMap::kFramesPerFileSquare * width * height <= MeClsLevelMap::kMaxTimeAllowance;
}

}  // namespace tunnex::fuzz
