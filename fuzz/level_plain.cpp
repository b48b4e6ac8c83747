// Plain level text (lines ended by LF), scrambled the way the level tools write
// it and then loaded for round 1: reaches the header, grid and checksum steps
// that random stored bytes seldom get to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "LevelFile.h"
#include "LevelLimits.h"
#include "MeClsLevelMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string_view text = tunnex::fuzz::AsText(data, size);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    // Writer and reader must agree on every plain line.
    const std::string stored = tunnex::levelfile::EncodeLevelText(lines);
    if (tunnex::levelfile::DecodeLevelText(stored) != lines) std::abort();

    const auto file = tunnex::fuzz::ScratchFolder() / "tunnex.lvm";
    tunnex::fuzz::WriteWholeFile(file, stored);
    auto map = std::make_unique<tunnex::MeClsLevelMap>();
    map->Init(10, 4);
    map->InitSetElementSize("x", 1);
    if (map->LoadLevelMap(file.string(), 1) && !tunnex::fuzz::FitsThePlayfield(*map)) std::abort();
    return 0;
}
