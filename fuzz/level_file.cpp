// A whole level file as it lies on disk, loaded for round 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "LevelLimits.h"
#include "MeClsLevelMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = tunnex::fuzz::ScratchFolder() / "tunnex.lvm";
    tunnex::fuzz::WriteWholeFile(file, tunnex::fuzz::AsText(data, size));
    auto map = std::make_unique<tunnex::MeClsLevelMap>();
    map->Init(10, 4);
    map->InitSetElementSize("x", 1);
    if (map->LoadLevelMap(file.string(), 1) && !tunnex::fuzz::FitsThePlayfield(*map)) std::abort();
    return 0;
}
