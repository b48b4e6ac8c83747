// Stands in for the stones' turn until it is built: every stone in grid order.
#include "clsLevelMap.h"
#include "clsStone.h"

namespace tunnex {

void clsLevelMap::StoneFall() {
    for (int16_t s = 0; s < StoneCount(); ++s) Stone(s).Fall();
}

void clsLevelMap::RedrawStones() {
    for (int16_t s = 0; s < StoneCount(); ++s) Stone(s).Draw();
}

}  // namespace tunnex
