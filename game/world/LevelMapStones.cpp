// The stones' part of the playfield: one step of every stone per frame, and
// drawing them all onto the whole map.
#include "clsLevelMap.h"
#include "clsStone.h"

namespace tunnex {

void clsLevelMap::StoneFall() {
    for (int i = 0; i < mStoneCount; ++i) mStones[i]->Fall();
}

void clsLevelMap::RedrawStones() {
    for (int i = 0; i < mStoneCount; ++i) mStones[i]->Draw();
}

}  // namespace tunnex
