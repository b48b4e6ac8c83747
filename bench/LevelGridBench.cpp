// How fast the actors' neighbourhood questions are answered: the window query
// as text followed by a letter search, against the allocation-free letter test.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "LevelFile.h"
#include "MeClsLevelMap.h"

namespace {

// A 62 x 52 round of clay with scattered objects, loaded through the real reader.
std::unique_ptr<tunnex::MeClsLevelMap> LoadedMap() {
    std::vector<std::string> lines{"Round1", "Map"};
    const std::string letters = "xxxxxx0WSCM";
    for (int y = 0; y < 52; ++y) {
        std::string row;
        for (int x = 0; x < 62; ++x) row.push_back(letters[(x * 7 + y * 13) % letters.size()]);
        lines.push_back(row);
    }
    lines.push_back("EndMap");
    const auto path = std::filesystem::temp_directory_path() / "tunnex-bench.lvm";
    {
        std::ofstream out(path, std::ios::binary);
        out << tunnex::levelfile::EncodeLevelText(lines);
    }
    auto map = std::make_unique<tunnex::MeClsLevelMap>();
    map->Init(10, 4);
    map->InitSetElementSize("x", 1);
    map->LoadLevelMap(path.string(), 1);
    std::filesystem::remove(path);
    return map;
}

// Positions visited in turn: every 10 pixels across the map, like moving actors.
struct Walk {
    int16_t x = 0, y = 0;
    void Step() {
        x = static_cast<int16_t>((x + 130) % 2440);
        y = static_cast<int16_t>((y + 70) % 2040);
    }
};

void WindowQueryAsText(benchmark::State& state) {
    const auto map = LoadedMap();
    Walk walk;
    for (auto _ : state) {
        const std::string window = map->GetMapPxString(
            static_cast<int16_t>(walk.x - 40), static_cast<int16_t>(walk.y - 40), 80, 80, true);
        benchmark::DoNotOptimize(window.find_first_of("WSCLKBE") != std::string::npos);
        walk.Step();
    }
}
BENCHMARK(WindowQueryAsText);

void WindowLetterTest(benchmark::State& state) {
    const auto map = LoadedMap();
    const tunnex::MapLetterSet blockers("WSCLKBE");
    Walk walk;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->WindowHasAny(walk.x, walk.y, blockers));
        walk.Step();
    }
}
BENCHMARK(WindowLetterTest);

void BoxLetterTest(benchmark::State& state) {
    const auto map = LoadedMap();
    const tunnex::MapLetterSet clay("x");
    Walk walk;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->BoxHasAny(walk.x, walk.y, clay));
        walk.Step();
    }
}
BENCHMARK(BoxLetterTest);

void LetterSetContains(benchmark::State& state) {
    const tunnex::MapLetterSet blockers("WSCLKBE");
    unsigned char c = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(blockers.Contains(static_cast<char>(c++)));
    }
}
BENCHMARK(LetterSetContains);

}  // namespace
