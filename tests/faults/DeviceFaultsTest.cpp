#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EnvVar.h"
#include "Form1.h"
#include "GameLoop.h"
#include "LibraryClsDirectX.h"
#include "MeDebug.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "TestFiles.h"

namespace tunnex {
namespace {

struct GameRun {
    int status = -1;
    std::vector<std::string> trace;
    std::vector<ScriptedWorld::Box> boxes;
};

// Runs the game from a complete program folder until the menu music was started
// (or found silent), then closes its window.
GameRun RunToTheMenu(const std::filesystem::path& folder) {
    SetProgramFolder(folder.string());
    auto world = std::make_shared<ScriptedWorld>();
    SetOutsideWorld(world);
    GameRun run;
    SetTraceSink([&](std::string_view text) {
        run.trace.emplace_back(text);
        if (text == "PlayMusic OK") world->events.push_back(WindowEvent{WindowEvent::Kind::Close});
    });
    run.status = RunTunnex(false);
    SetTraceSink(nullptr);
    run.boxes = world->boxesShown;
    SetOutsideWorld(nullptr);
    return run;
}

bool Traced(const GameRun& run, const std::string& text) {
    for (const auto& line : run.trace) {
        if (line == text) return true;
    }
    return false;
}

TEST(SoundFaults, AMissingSoundfontLeavesTheMusicSilentAndTheGameRunning) {
    testfiles::TempFolder folder;
    testfiles::WriteProgramFolder(folder.path());
    test::EnvVar force("SDL_FORCE_SOUNDFONTS", "1");
    test::EnvVar fonts("SDL_SOUNDFONTS", (folder.path() / "no-such-font.sf2").string());
    const GameRun run = RunToTheMenu(folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Traced(run, "INITIALIZING GAME OK"));
    EXPECT_TRUE(Traced(run, "PlayMusic OK"));
    // No tune could be made without a soundfont: the menu plays none, and the
    // one report says so.
    EXPECT_TRUE(Traced(run, "***************************  PlayMusic ERROR 1"));
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_NE(run.boxes[0].text.find("In module: LASM"), std::string::npos) << run.boxes[0].text;
}

// Sound devices that cannot be opened: a driver that does not exist, and one
// that exists but fails to open its output. The game starts without sound
// or music, with one report of the sound set-up and none per sound.
TEST(SoundFaults, NoSoundDeviceGivesASilentGame) {
    testfiles::TempFolder folder;
    testfiles::WriteProgramFolder(folder.path());
    struct Case {
        const char* driver;
        std::string output;
    };
    const Case cases[] = {{"no-such-driver", ""},
                          {"disk", (folder.path() / "no-such-folder/out.raw").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        test::EnvVar driver("SDL_AUDIODRIVER", c.driver);
        test::EnvVar output("SDL_DISKAUDIOFILE", c.output);
        const GameRun run = RunToTheMenu(folder.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Traced(run, "PlayMusic OK"));
        ASSERT_FALSE(run.boxes.empty());
        EXPECT_NE(run.boxes[0].text.find("In module: ISND2"), std::string::npos);
        for (const auto& box : run.boxes) {
            EXPECT_EQ(box.text.find("In module: IOSND"), std::string::npos) << box.text;
        }
    }
}

// The joystick is pulled out between two polls and put back later: every poll
// still reads the keyboard, the joystick part keeps its last reading while the
// stick is gone, and the stick is read again once it is back.
TEST(InputFaults, AJoystickUnpluggedMidRoundNeverStopsTheKeyboard) {
    auto world = std::make_shared<ScriptedWorld>();
    world->joystickAttached = true;
    SetOutsideWorld(world);
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, -1));
    ASSERT_TRUE(dx.fJoystickAvailable);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    ASSERT_EQ(dx.objDIJoystick->Acquire(), kOk);

    struct Poll {
        bool attached;
        int32_t stickX;
        int32_t expectedX;
    };
    const Poll polls[] = {{true, 100, 100},   {false, -100, 100}, {false, -100, 100},
                          {true, -100, -100}, {false, 0, -100},   {true, 0, 0}};
    InputState state;
    for (size_t i = 0; i < std::size(polls); ++i) {
        SCOPED_TRACE(i);
        world->joystickAttached = polls[i].attached;
        JoystickState stick{};
        stick.lX = polls[i].stickX;
        world->joystickPolls = {stick};
        KeyTable keys{};
        keys[205] = static_cast<uint8_t>(i % 2 == 0 ? 0x80 : 0);
        world->keyPolls = {keys};
        EXPECT_TRUE(ReadInput(dx.objDID.get(), dx.objDIJoystick.get(), state));
        EXPECT_EQ(state.keys[205], keys[205]);
        EXPECT_EQ(state.joystick.lX, polls[i].expectedX);
    }
    EXPECT_TRUE(world->boxesShown.empty());
    CloseGameWindow();
    SetOutsideWorld(nullptr);
}

}  // namespace
}  // namespace tunnex
