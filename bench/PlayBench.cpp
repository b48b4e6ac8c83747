// What a frame of play costs on the densest round the map holds, and what
// loading the last round of the shipped level file costs. The game runs off
// screen with the shipped pictures, a scripted clock and a keyboard that holds
// Right, so the player digs along the top row and the view scrolls with it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "AllocationCount.h"
#include "Form1.h"
#include "LevelFile.h"
#include "MeClsLevelMap.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsStatusBar.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tunnex;

// The widest round the map holds (62 file squares), and the tallest at that
// width whose time allowance (10 frames a square) still fits 16 bits: 52.
constexpr int kWidth = MeClsLevelMap::kMapSquares / 4;
constexpr int kHeight =
    MeClsLevelMap::kMaxTimeAllowance / (kWidth * MeClsLevelMap::kFramesPerFileSquare);
constexpr int kMonsters = 40;
constexpr int kStones = 300;
constexpr int kCoins = 300;
// Frames measured per run; the first two frames of a run are left out.
constexpr int kWarmFrames = 2;
constexpr int kMeasuredFrames = 200;
constexpr uint8_t kKeyRight = 205;

// Walls round the edge, clay inside, an open corridor every sixth row for the
// monsters, and stones, coins and monsters scattered from a fixed seed. The
// player starts at the top left with clay to its right.
std::vector<std::string> DenseGrid() {
    std::vector<std::string> grid(kHeight, std::string(kWidth, 'x'));
    for (int x = 0; x < kWidth; ++x) grid[0][x] = grid[kHeight - 1][x] = 'W';
    for (int y = 0; y < kHeight; ++y) grid[y][0] = grid[y][kWidth - 1] = 'W';
    for (int y = 6; y < kHeight - 1; y += 6) {
        for (int x = 1; x < kWidth - 1; ++x) grid[y][x] = '0';
    }
    grid[1][1] = 'P';
    std::mt19937 random(70);
    std::uniform_int_distribution<int> column(1, kWidth - 2);
    std::uniform_int_distribution<int> row(3, kHeight - 2);
    auto scatter = [&](char letter, int count, bool inCorridor) {
        while (count > 0) {
            const int x = column(random);
            const int y = inCorridor ? 6 * (1 + static_cast<int>(random() % ((kHeight - 2) / 6)))
                                     : row(random);
            if (grid[y][x] != (inCorridor ? '0' : 'x')) continue;
            grid[y][x] = letter;
            --count;
        }
    };
    scatter('M', kMonsters, true);
    scatter('S', kStones, false);
    scatter('C', kCoins, false);
    return grid;
}

// A round file of one round in a folder of its own, removed at the end.
class DenseRoundFile {
  public:
    DenseRoundFile() {
        mFolder = fs::temp_directory_path() / ("tunnex-bench-" + std::to_string(::getpid()));
        fs::create_directories(mFolder);
        std::vector<std::string> lines{"Round1", "name=Dense", "texture=deep.bmp",
                                       "music=round3.mid", "Map"};
        for (const std::string& row : DenseGrid()) lines.push_back(row);
        lines.push_back("EndMap");
        std::string error;
        if (!levelfile::WriteFileAtomically(Path(), levelfile::EncodeLevelText(lines), error)) {
            std::abort();
        }
    }
    ~DenseRoundFile() { fs::remove_all(mFolder); }
    std::string Path() const { return (mFolder / "dense.lvm").string(); }

  private:
    fs::path mFolder;
};

class NoSegment : public MusicSegment {
  public:
    ErrorNumber SetStandardMidiFile() override { return kOk; }
    ErrorNumber SetRepeats(int32_t) override { return kOk; }
};
class NoMusicLoader : public MusicLoader {
  public:
    ErrorNumber LoadSegment(const std::string&, MusicSegmentRef& out) override {
        out = std::make_shared<NoSegment>();
        return kOk;
    }
};
class NoMusic : public MusicPerformance {
  public:
    ErrorNumber PlaySegment(MusicSegment*) override { return kOk; }
    ErrorNumber Stop() override { return kOk; }
};

// Holds Right and notes when each frame reads it; ends the game after the
// measured frames. Between frames the game's own clock has reached its deadline.
class TimingKeyboard : public InputDevice {
  public:
    int reads = 0;
    Clock::time_point firstMeasured, lastMeasured;
    uint64_t allocations = 0;

    ErrorNumber Acquire() override { return kOk; }
    ErrorNumber Unacquire() override { return kOk; }
    ErrorNumber Poll() override { return kOk; }
    ErrorNumber GetDeviceStateKeyboard(KeyTable& keys) override {
        ++reads;
        if (reads == kWarmFrames + 1) {
            testing_alloc::StartCountingAllocations();
            firstMeasured = Clock::now();
        } else if (reads == kWarmFrames + 1 + kMeasuredFrames) {
            lastMeasured = Clock::now();
            allocations = testing_alloc::StopCountingAllocations();
            fQuit = true;
        }
        keys = KeyTable{};
        keys[kKeyRight] = 0x80;
        return kOk;
    }
    ErrorNumber GetDeviceStateJoystick(JoystickState&) override { return kErrNoDevice; }
};

// The shared state of a game on an off-screen display, with the shipped pictures.
std::shared_ptr<TimingKeyboard> SetUpGame(const std::string& levelFile) {
    SetProgramFolder(TUNNEX_SOURCE_DIR);
    auto world = std::make_shared<ScriptedWorld>();
    world->autoAdvancePerTick = 1;
    SetOutsideWorld(world);
    fQuit = false;
    gGlobals = std::make_unique<clsGlobals>();
    clsGlobals& g = *gGlobals;
    g.objDD7 = CreateOffscreenDisplay();
    g.objLibDirectX.objDD7 = g.objDD7;
    if (g.objDD7->CreateSurface(640, 480, g.surfMain) != kOk || !g.LoadSurfaces() ||
        !g.bmpNumbers.Load(g.objDD7, ".\\data\\images\\numbers.bmp", 160, 25, 0, 10, 1)) {
        return nullptr;
    }
    auto keyboard = std::make_shared<TimingKeyboard>();
    g.objDID = keyboard;
    g.objDML = std::make_shared<NoMusicLoader>();
    g.objDM = std::make_shared<NoMusic>();
    g.gLevelFile = levelFile;
    g.gGame = std::make_shared<clsGame>();
    g.gStatusBar = std::make_shared<clsStatusBar>();
    static Form1 form;
    g.fMainForm = &form;
    return keyboard;
}

void TearDownGame() {
    gGlobals.reset();
    SetOutsideWorld(nullptr);
    fQuit = false;
}

// One frame of play on the dense round (62 x 52): the player digs, stones fall, 40
// monsters walk and the view scrolls. The time is the mean of 200 frames.
void DenseRoundFrame(benchmark::State& state) {
    const DenseRoundFile file;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const std::shared_ptr<TimingKeyboard> keyboard = SetUpGame(file.Path());
        if (!keyboard) {
            state.SkipWithError("the game's pictures did not load");
            break;
        }
        gGlobals->gGame->OneGame(1);
        const bool measured = keyboard->lastMeasured != Clock::time_point{};
        allocations += keyboard->allocations;
        TearDownGame();
        if (!measured) {
            state.SkipWithError("the round ended before the measured frames");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(keyboard->lastMeasured - keyboard->firstMeasured)
                .count() /
            kMeasuredFrames);
    }
    state.counters["allocations/frame"] = benchmark::Counter(
        static_cast<double>(allocations) / kMeasuredFrames, benchmark::Counter::kAvgIterations);
}
// Each run reports the mean frame time, so the run count is fixed: left to the
// library, it would ask for a second of frames one mean frame at a time.
BENCHMARK(DenseRoundFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// Loading the last round of the shipped level file into a new playfield: the
// grid, its checksum, the texture, the merged map picture and the actors.
void LoadLastRound(benchmark::State& state) {
    const std::string levelFile = fs::path(TUNNEX_SOURCE_DIR) / "data/levels/tunnex.lvm";
    if (!SetUpGame(levelFile)) {
        state.SkipWithError("the game's pictures did not load");
        return;
    }
    for (auto _ : state) {
        auto levelMap = std::make_shared<clsLevelMap>();
        if (!levelMap->LoadLevelMap(levelFile, 70)) {
            state.SkipWithError("round 70 did not load");
            break;
        }
        benchmark::DoNotOptimize(levelMap.get());
    }
    TearDownGame();
}
BENCHMARK(LoadLastRound)->Unit(benchmark::kMillisecond);

}  // namespace
