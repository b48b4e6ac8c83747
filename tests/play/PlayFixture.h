// A headless game for round tests: a program folder with solid-coloured
// pictures, a level file of small rounds, the shared state on an off-screen
// display, a keyboard and music that the test watches, and a scripted clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Form1.h"
#include "LevelFile.h"
#include "MeDebug.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "TestFiles.h"
#include "TestLevelFiles.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsStatusBar.h"

namespace tunnex::play {

namespace fs = std::filesystem;

// Colours of the fixture's pictures.
constexpr PixelValue kWallColour = 0x00FF0000;
constexpr PixelValue kClayColour = 0x00804000;
constexpr PixelValue kBackgroundColour = 0x000000FF;
constexpr PixelValue kCoinColour = 0x00FFFF00;
constexpr PixelValue kBarColour = 0x00808080;
constexpr PixelValue kDigitColour = 0x00FFFFFF;
constexpr PixelValue kMarkColour = 0x0000FF00;

// A keyboard that holds `held` down during play and answers every screen shown
// between rounds (password, victory, name entry, high scores) by tapping Escape. It
// calls `onRead` with the number of each successful read (from 1) before the
// keys are taken. Its first `failingReads` reads fail.
class WatchedKeyboard : public InputDevice {
  public:
    std::function<void(int)> onRead;
    KeyTable held{};
    int failingReads = 0;
    int reads = 0;

    ErrorNumber Acquire() override { return kOk; }
    ErrorNumber Unacquire() override { return kOk; }
    ErrorNumber Poll() override { return kOk; }
    ErrorNumber GetDeviceStateKeyboard(KeyTable& keys) override {
        if (failingReads > 0) {
            --failingReads;
            return kErrInputLost;
        }
        ++reads;
        if (onRead) onRead(reads);
        keys = held;
        const bool inPlay = gGlobals && gGlobals->gGame && gGlobals->gGame->Status() == 1;
        // Tapped, not held: a screen may wait for a key held from before to be let go.
        if (!inPlay && reads % 2 == 1) keys[1] = 0x80;
        return kOk;
    }
    ErrorNumber GetDeviceStateJoystick(JoystickState&) override { return kErrNoDevice; }
};

class WatchedSegment : public MusicSegment {
  public:
    explicit WatchedSegment(std::string file) : path(std::move(file)) {}
    ErrorNumber SetStandardMidiFile() override { return kOk; }
    ErrorNumber SetRepeats(int32_t r) override {
        repeats = r;
        return kOk;
    }
    std::string path;
    int32_t repeats = 0;
};

// Music that remembers what was asked of it, in order ("load x", "play x", "stop").
struct MusicLog {
    std::vector<std::string> calls;
    std::vector<std::string> loadedPaths;
};

class WatchedLoader : public MusicLoader {
  public:
    explicit WatchedLoader(std::shared_ptr<MusicLog> log) : mLog(std::move(log)) {}
    ErrorNumber LoadSegment(const std::string& path, MusicSegmentRef& out) override {
        const std::string name = fs::path(path).filename().string();
        mLog->calls.push_back("load " + name);
        mLog->loadedPaths.push_back(path);
        out = std::make_shared<WatchedSegment>(name);
        return kOk;
    }

  private:
    std::shared_ptr<MusicLog> mLog;
};

class WatchedPerformance : public MusicPerformance {
  public:
    explicit WatchedPerformance(std::shared_ptr<MusicLog> log) : mLog(std::move(log)) {}
    ErrorNumber PlaySegment(MusicSegment* segment) override {
        auto* watched = dynamic_cast<WatchedSegment*>(segment);
        mLog->calls.push_back("play " + (watched ? watched->path : std::string("?")) + " x" +
                              std::to_string(watched ? watched->repeats : -1));
        return kOk;
    }
    ErrorNumber Stop() override {
        mLog->calls.push_back("stop");
        return kOk;
    }

  private:
    std::shared_ptr<MusicLog> mLog;
};

class PlayFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path root = folder.path();
        for (const testfiles::BitmapFile& b : testfiles::StartupBitmaps()) {
            const std::string name = b.name;
            const PixelValue colour = name == "coin.bmp"      ? kCoinColour
                                      : name == "numbers.bmp" ? kDigitColour
                                                              : 0x00C0C0C0u;
            testfiles::WriteBmp(root / "data/images" / name, b.width, b.height,
                                [colour](int, int) { return colour; });
        }
        testfiles::WriteBmp(root / "data/images/statusbar.bmp", 640, 40,
                            [](int, int) { return kBarColour; });
        testfiles::WriteBmp(root / "data/textures/t.bmp", 120, 40, [](int x, int) {
            return x < 40 ? kWallColour : x < 80 ? kClayColour : kBackgroundColour;
        });
        SetProgramFolder(root.string());
        SetOutsideWorld(world);
        fQuit = false;

        gGlobals = std::make_unique<clsGlobals>();
        clsGlobals& g = *gGlobals;
        g.objDD7 = CreateOffscreenDisplay();
        g.objLibDirectX.objDD7 = g.objDD7;
        ASSERT_EQ(g.objDD7->CreateSurface(640, 480, g.surfMain), kOk);
        ASSERT_TRUE(g.LoadSurfaces());
        ASSERT_TRUE(g.bmpNumbers.Load(g.objDD7, ".\\data\\images\\numbers.bmp", 160, 25, 0, 10, 1));
        g.objDID = keyboard;
        g.objDML = std::make_shared<WatchedLoader>(music);
        g.objDM = std::make_shared<WatchedPerformance>(music);
        g.gLevelFile = (root / "levels.lvm").string();
        g.gHiscores.Load((root / "hiscore.dat").string());
        g.gGame = std::make_shared<clsGame>();
        g.fMainForm = &form;
    }

    void TearDown() override {
        SetTraceSink(nullptr);
        gGlobals.reset();
        SetOutsideWorld(nullptr);
        fQuit = false;
    }

    // Writes the level file from rounds given as (number, grid); every round
    // uses the fixture's texture and a tune named after its number.
    void WriteRounds(const std::vector<std::pair<int, std::vector<std::string>>>& rounds) {
        std::vector<std::string> lines;
        for (const auto& [number, grid] : rounds) {
            const auto round = testing::RoundLines(
                number, {"texture=t.bmp", "music=r" + std::to_string(number) + ".mid"}, grid);
            lines.insert(lines.end(), round.begin(), round.end());
        }
        WriteLevelFile(lines);
    }

    void WriteLevelFile(const std::vector<std::string>& lines) {
        std::string error;
        ASSERT_TRUE(levelfile::WriteFileAtomically(gGlobals->gLevelFile,
                                                   levelfile::EncodeLevelText(lines), error))
            << error;
    }

    // Builds round `number` as the shared playfield, as a game does.
    clsLevelMap& LoadRound(int16_t number) {
        gGlobals->gLevelMap = std::make_shared<clsLevelMap>();
        EXPECT_TRUE(gGlobals->gLevelMap->LoadLevelMap(gGlobals->gLevelFile, number));
        return *gGlobals->gLevelMap;
    }

    Surface& Screen() { return *gGlobals->surfMain; }
    void PaintScreen(PixelValue colour) { Screen().BltColorFill(nullptr, colour); }

    testfiles::TempFolder folder;
    std::shared_ptr<ScriptedWorld> world = std::make_shared<ScriptedWorld>();
    std::shared_ptr<WatchedKeyboard> keyboard = std::make_shared<WatchedKeyboard>();
    std::shared_ptr<MusicLog> music = std::make_shared<MusicLog>();
    Form1 form;
};

}  // namespace tunnex::play
