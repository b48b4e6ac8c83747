// Stands in for digging and the pickups until they are built.
#include "clsLevelMap.h"

namespace tunnex {

void clsLevelMap::DigClay(int16_t, int16_t, bool) {}
int16_t clsLevelMap::PickupCoins(int16_t, int16_t) {
    return 0;
}
void clsLevelMap::PickupBonuses(int16_t, int16_t) {}

}  // namespace tunnex
