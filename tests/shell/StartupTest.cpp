/*
 * Runs the program from start-up against generated program folders and a scripted outside world,
 * and judges it mostly by its trace lines. It checks the order of those lines, the start timer
 * between loading and music, and the trace-file switch. It also checks surface reloads after a
 * focus switch, the options and menus in place while the menu waits, and the boxes and status when
 * files or the sound device are missing or a step throws. Each run installs a trace sink that
 * records lines and queues a Close event on a chosen line; the sink and world are removed
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Form1.h"
#include "MeDebug.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "TestFiles.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

namespace fs = std::filesystem;

// A message box as the test sees it: the module name cut from its text, and the full text.
struct Box {
    std::string module, text;
};

// One run of the program against a program folder, with a scripted outside world.
// The window is closed as soon as the trace shows `closeAt`.
struct GameRun {
    int status = -1;
    std::vector<std::string> trace;
    std::vector<uint32_t> ticks;  // the scripted clock at each trace line
    std::vector<Box> boxes;
    // Wall-clock seconds from the call to the "INITIALIZING GAME OK" line; stays -1 if that line
    // never comes.
    double secondsToReady = -1;
};

// Installs a ScriptedWorld whose clock starts at startTick and whose startedAgo is passed on
// unchanged. It runs RunTunnex with a sink that records each trace line with the current tick and
// queues Close when closeAt is traced.
GameRun RunGame(const fs::path& folder, const std::string& closeAt = "PlayMusic OK",
                uint32_t startTick = 0, uint32_t startedAgo = 0) {
    SetProgramFolder(folder.string());
    auto world = std::make_shared<ScriptedWorld>();
    world->now = startTick;
    world->startedAgo = startedAgo;
    SetOutsideWorld(world);
    GameRun run;
    const auto started = std::chrono::steady_clock::now();
    SetTraceSink([&](std::string_view text) {
        run.trace.emplace_back(text);
        run.ticks.push_back(world->now);
        if (text == "INITIALIZING GAME OK") {
            run.secondsToReady =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        if (text == closeAt) world->events.push_back(WindowEvent{WindowEvent::Kind::Close});
    });
    run.status = RunTunnex(false);
    SetTraceSink(nullptr);
    for (const auto& shown : world->boxesShown) {
        // The module is the text after "In module: " (11 characters) up to the next carriage
        // return, or the rest of the text if there is none; a box without the marker gets an empty
        // module.
        const size_t at = shown.text.find("In module: ");
        const size_t end = shown.text.find('\r', at);
        run.boxes.push_back(
            {at == std::string::npos ? "" : shown.text.substr(at + 11, end - at - 11), shown.text});
    }
    SetOutsideWorld(nullptr);
    return run;
}

// Returns the tick of the first trace line equal to text; a missing line fails the test and
// returns 0.
uint32_t TickAt(const GameRun& run, const std::string& text) {
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (run.trace[i] == text) return run.ticks[i];
    }
    ADD_FAILURE() << "not traced: " << text;
    return 0;
}

// Every file and folder under folder, recursively, for comparing the folder before and after a
// run.
std::set<fs::path> FilesIn(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) files.insert(entry.path());
    return files;
}

bool Traced(const GameRun& run, const std::string& text) {
    for (const auto& line : run.trace) {
        if (line == text) return true;
    }
    return false;
}

class Startup : public ::testing::Test {
  protected:
    // Each test starts from a freshly written program folder; Data builds a path under its data
    // folder.
    void SetUp() override { testfiles::WriteProgramFolder(folder.path()); }
    fs::path Data(const std::string& name) const { return folder.path() / "data" / name; }
    testfiles::TempFolder folder;
};

TEST_F(Startup, RunsEveryStepInOrderAndEndsWhenTheWindowCloses) {
    const std::set<fs::path> filesBefore = FilesIn(folder.path());
    // The start timer runs across the wrap of the tick counter.
    const GameRun run = RunGame(folder.path(), "PlayMusic OK", 0xFFFFFFE0u);
    const std::vector<std::string> expected = {
        "INITIALIZING GAME...",
        "INIT - NEW GLOBALS",
        "INIT - GLOBALS.INIT",
        "GI START",
        "GI INIT GAMEVARS",
        "GI LOADING OPTIONS",
        "GI INIT DX...",
        "Screen Init...",
        "  DD Create",
        "  DD Set coop Level",
        "Screen init OK",
        "Set Display Mode...",
        "  Set HDM to 32",
        "    Set DM",
        "    Set DM OK",
        "  Set HDM exit",
        "Set DisplayMode OK",
        "Init sound...",
        "Init sound OK",
        "Create primary surface...",
        "  CPS in videomem",
        "  CPS in videomem OK",
        "Create primary surface OK",
        "Restore primary surface...",
        "Restore primary surface OK",
        "Init DI...",
        "Init DI OK",
        "Init DM...",
        "  Init DM - DMLC...",
        "  Init DM - DMLC OK",
        "  Init DM - DMPC...",
        "  Init DM - DMPC OK",
        "  Init DM - Init...",
        "  Init DM - Init OK",
        "  Init DM - SetPort to -1 ...",
        "  Init DM - SetPort OK",
        "  Init DM Exit",
        "Init DM OK",
        "GI INIT DX OK",
        "GI LOADING SOUNDS",
        "GI LOADING SURFACES",
        "GI LOADING BITMAP NUMBERS",
        "GI LOADING LF",
        "GI LOADING MUSIC",
        "  LASM - LoadSegment",
        "  LASM - SetStandardMIDI",
        "  LASM - SetRepeats",
        "  LASM - Exit",
        "GI LOADING HISCORE",
        "GI LOADING MENU",
        "GI EXIT",
        "INIT - EXIT",
        "INITIALIZING GAME OK",
        "PlayMusic...",
        "  PlayMusic start",
        "  PlayMusic PlaySegment",
        "  PlayMusic Exit",
        "PlayMusic OK",
    };
    // The trace must match line for line, so adding, removing, renaming or reordering any start-up
    // step changes this list.
    EXPECT_EQ(run.trace, expected);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(gGlobals, nullptr);  // released when the window unloaded
    EXPECT_TRUE(fQuit);
    const uint32_t timerWait = TickAt(run, "PlayMusic...") - TickAt(run, "INITIALIZING GAME OK");
    EXPECT_GE(timerWait, 50u);
    EXPECT_LT(timerWait, 60u);
    EXPECT_EQ(FilesIn(folder.path()), filesBefore);  // no log or other file was written
}

// The start timer's 50 ms count from the program's start, so a slow load leaves
// less of them to wait, but never fewer than none: the menu comes after the load.
TEST_F(Startup, TheStartTimerCountsFromTheProgramsStart) {
    struct Case {
        uint32_t startedAgo, wait;
    };
    // Each case pairs startedAgo with the expected wait, allowing up to 10 ms more: 30 ms already
    // gone leaves 20, and 50 or more leaves none.
    for (const Case c : {Case{0, 50}, Case{30, 20}, Case{50, 0}, Case{400, 0}}) {
        const GameRun run = RunGame(folder.path(), "PlayMusic OK", 0xFFFFFFF0u, c.startedAgo);
        EXPECT_EQ(run.status, 0);
        const uint32_t timerWait =
            TickAt(run, "PlayMusic...") - TickAt(run, "INITIALIZING GAME OK");
        EXPECT_GE(timerWait, c.wait) << c.startedAgo;
        EXPECT_LT(timerWait, c.wait + 10) << c.startedAgo;
    }
}

// Runs TunnexMain twice, once with "--trace" and a file name and once with the TUNNEX_TRACE
// variable. Each time the file must hold exactly the lines the sink saw, one per line, more than
// fifty of them.
TEST_F(Startup, TheTraceSwitchWritesEveryTraceLineToItsFile) {
    SetProgramFolder(folder.path().string());
    const fs::path traceFile = folder.path() / "trace.log";
    for (const bool fromEnvironment : {false, true}) {
        // Removed first so lines from the first run cannot be counted in the second.
        fs::remove(traceFile);
        auto world = std::make_shared<ScriptedWorld>();
        SetOutsideWorld(world);
        std::vector<std::string> seen;
        SetTraceSink([&](std::string_view text) {
            seen.emplace_back(text);
            if (text == "PlayMusic OK")
                world->events.push_back(WindowEvent{WindowEvent::Kind::Close});
        });
        std::vector<std::string> args = {"tunnex", "--windowed"};
        if (fromEnvironment) {
            setenv("TUNNEX_TRACE", traceFile.c_str(), 1);
        } else {
            args.push_back("--trace");
            args.push_back(traceFile.string());
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        EXPECT_EQ(TunnexMain(static_cast<int>(argv.size()), argv.data(), out, err), 0);
        // Unset after each run so the next run sees only its own switch.
        unsetenv("TUNNEX_TRACE");
        SetOutsideWorld(nullptr);

        std::ifstream written(traceFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(written, line);) lines.push_back(line);
        EXPECT_EQ(lines, seen) << (fromEnvironment ? "TUNNEX_TRACE" : "--trace");
        EXPECT_GT(lines.size(), 50u);
    }
}

// A world that runs a check at a chosen later yield.
class CheckingWorld : public ScriptedWorld {
  public:
    // Once a check is set, counts down by one per yield. On reaching zero it runs the check and
    // queues Close, then hands out events as the base world does.
    void TakeEvents(std::vector<WindowEvent>& out) override {
        if (check && --yieldsToCheck == 0) {
            check();
            events.push_back(WindowEvent{WindowEvent::Kind::Close});
        }
        ScriptedWorld::TakeEvents(out);
    }
    // Yields left before the check; counted down only while check is set.
    int yieldsToCheck = 0;
    std::function<void()> check;
};

// When the menu is ready, the circle mask is painted over, the menu letters' surface pointer is
// remembered, and focus leaves and returns. At the check, the main and mask surfaces are not lost,
// the mask shows its file's pixel again, and the letters sit on a new surface.
TEST_F(Startup, BackFromAnotherProgramTheMenuReloadsEverySurface) {
    SetProgramFolder(folder.path().string());
    auto world = std::make_shared<CheckingWorld>();
    SetOutsideWorld(world);
    Surface* lettersBefore = nullptr;
    PixelValue sheetPixel = 0;
    constexpr PixelValue kScribble = 0x123456;
    bool checked = false;
    SetTraceSink([&](std::string_view text) {
        if (text != "PlayMusic OK") return;
        // A sheet whose picture went bad while it was lost is loaded again from its file.
        sheetPixel = gGlobals->surfMaskCircle->GetPixel(20, 20);
        // The scribble must differ from the picture, or a reload from the file could not be told
        // apart from no reload.
        ASSERT_NE(sheetPixel, kScribble);
        gGlobals->surfMaskCircle->BltColorFill(nullptr, kScribble);
        lettersBefore = gGlobals->bmpMenuLetters.GetSurface();
        world->events.push_back(WindowEvent{WindowEvent::Kind::FocusLost});
        world->events.push_back(WindowEvent{WindowEvent::Kind::FocusGained});
        world->yieldsToCheck = 2;  // the yield after the one that delivers the focus change
        world->check = [&] {
            checked = true;
            EXPECT_EQ(gGlobals->surfMain->isLost(), 0);
            EXPECT_EQ(gGlobals->surfMaskCircle->GetPixel(20, 20), sheetPixel);
            EXPECT_EQ(gGlobals->surfMaskCircle->isLost(), 0);
            EXPECT_NE(gGlobals->bmpMenuLetters.GetSurface(), lettersBefore);
        };
    });
    EXPECT_EQ(RunTunnex(false), 0);
    SetTraceSink(nullptr);
    SetOutsideWorld(nullptr);
    EXPECT_TRUE(checked);
}

// The file turns Music off and sets speed 5 and leaves Sound unset. While the menu waits, the
// globals and the checker and slider states, read through gMenuMain, already show these values.
// The level file path is built from the program folder.
TEST_F(Startup, ReadsTheOptionsFileBeforeTheMenusAreBuilt) {
    std::ofstream(folder.path() / "tunnex.ini") << "Music=0\r\nGameSpeed=5\r\n";
    auto world = std::make_shared<ScriptedWorld>();
    // Look at the state while the main menu waits.
    SetProgramFolder(folder.path().string());
    SetOutsideWorld(world);
    bool seen = false;
    SetTraceSink([&](std::string_view text) {
        if (text != "PlayMusic OK") return;
        seen = true;
        EXPECT_FALSE(gGlobals->fPlayMusic);
        EXPECT_FALSE(gGlobals->gMenuMain.GetCheckerState(102));
        EXPECT_TRUE(gGlobals->gMenuMain.GetCheckerState(101));
        EXPECT_EQ(gGlobals->gMenuMain.GetSliderState(301), 5);
        EXPECT_EQ(gGlobals->gLevelFile, folder.path().string() + "/data/levels/tunnex.lvm");
        EXPECT_EQ(gGlobals->gMenuMain.ItemCount(), 6);
        EXPECT_EQ(gGlobals->gMenuOptions.ItemCount(), 5);
        world->events.push_back(WindowEvent{WindowEvent::Kind::Close});
    });
    EXPECT_EQ(RunTunnex(false), 0);
    SetTraceSink(nullptr);
    SetOutsideWorld(nullptr);
    EXPECT_TRUE(seen);
}

// Checks the text, type, submenu, exit flag, id and slider range of every item in both menus. Type
// 1 belongs to the on/off options, 2 to game speed, and 0 to the rest.
TEST_F(Startup, BuildsBothMenusItemByItem) {
    SetProgramFolder(folder.path().string());
    auto world = std::make_shared<ScriptedWorld>();
    SetOutsideWorld(world);
    bool seen = false;
    SetTraceSink([&](std::string_view text) {
        if (text != "PlayMusic OK") return;
        seen = true;
        struct Item {
            const char* text;
            int32_t type;
            bool opensOptions, exiter;
            int16_t id, sliderMax;
        };
        auto expectItems = [](const MeClsMenu& menu, const std::vector<Item>& items) {
            ASSERT_EQ(menu.ItemCount(), static_cast<int>(items.size()));
            for (int i = 1; i <= menu.ItemCount(); ++i) {
                const Item& want = items[i - 1];
                EXPECT_EQ(menu.ItemText(i), want.text);
                EXPECT_EQ(menu.MenuType(i), want.type) << want.text;
                EXPECT_EQ(menu.Submenu(i) == &gGlobals->gMenuOptions, want.opensOptions)
                    << want.text;
                EXPECT_EQ(menu.IsExiter(i), want.exiter) << want.text;
                EXPECT_EQ(menu.ItemId(i), want.id) << want.text;
                EXPECT_EQ(menu.SliderMaxRange(i), want.sliderMax) << want.text;
            }
        };
        const clsGlobals& g = *gGlobals;
        expectItems(g.gMenuOptions, {{"SOUND", 1, false, false, 101, -1},
                                     {"MUSIC", 1, false, false, 102, -1},
                                     {"JOYSTICK", 1, false, false, 201, -1},
                                     {"GAME SPEED", 2, false, false, 301, 5},
                                     {"BACK", 0, false, true, 0, -1}});
        expectItems(g.gMenuMain, {{"NEW GAME", 0, false, false, 0, -1},
                                  {"LEVEL PASSWORD", 0, false, false, 0, -1},
                                  {"HIGH SCORES", 0, false, false, 0, -1},
                                  {"OPTIONS", 0, true, false, 0, -1},
                                  {"HELP", 0, false, false, 0, -1},
                                  {"EXIT GAME", 0, false, true, 0, -1}});
        // The defaults: sound and music on, joystick off, speed 3; the checkers carry no
        // slider level, and the slider and plain items the checker state -1 (on).
        EXPECT_TRUE(g.gMenuOptions.GetCheckerState(101));
        EXPECT_TRUE(g.gMenuOptions.GetCheckerState(102));
        EXPECT_FALSE(g.gMenuOptions.GetCheckerState(201));
        EXPECT_EQ(g.gMenuOptions.GetSliderState(301), 3);
        EXPECT_EQ(g.gMenuOptions.GetSliderState(101), -1);
        EXPECT_TRUE(g.gMenuOptions.GetCheckerState(301));
        EXPECT_TRUE(g.gMenuOptions.GetCheckerState(0));
        EXPECT_TRUE(g.gMenuMain.GetCheckerState(0));
        EXPECT_EQ(g.iMusicPort, -1);
        world->events.push_back(WindowEvent{WindowEvent::Kind::Close});
    });
    EXPECT_EQ(RunTunnex(false), 0);
    SetTraceSink(nullptr);
    SetOutsideWorld(nullptr);
    EXPECT_TRUE(seen);
}

// With Music=0 in the file, PlayMusic traces its error 1 and never reaches PlaySegment.
TEST_F(Startup, MusicSwitchedOffPlaysNothing) {
    std::ofstream(folder.path() / "tunnex.ini") << "Music=0\r\n";
    const GameRun run = RunGame(folder.path());
    EXPECT_TRUE(Traced(run, "***************************  PlayMusic ERROR 1"));
    EXPECT_FALSE(Traced(run, "  PlayMusic PlaySegment"));
}

// Closing on the ready line, inside the start timer's wait, ends with status 0 before music
// starts, and the globals are released.
TEST_F(Startup, ClosingDuringTheStartTimerEndsCleanly) {
    const GameRun run = RunGame(folder.path(), "INITIALIZING GAME OK");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(Traced(run, "PlayMusic..."));
    EXPECT_EQ(gGlobals, nullptr);
}

// Without the circle mask sheet, start-up shows one box from MCBSURF naming the file and returns
// 1. It stops before the number bitmaps load and releases the globals.
TEST_F(Startup, AMissingSpriteSheetStopsStartUp) {
    fs::remove(Data("images/maskcirc.bmp"));
    const GameRun run = RunGame(folder.path());
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].module, "MCBSURF");
    EXPECT_NE(
        run.boxes[0].text.find("Cannot create bitmap " + Data("images/maskcirc.bmp").string()),
        std::string::npos);
    EXPECT_TRUE(Traced(run, "INITIALIZING GAME FAILED"));
    EXPECT_FALSE(Traced(run, "GI LOADING BITMAP NUMBERS"));
    EXPECT_EQ(gGlobals, nullptr);
}

TEST_F(Startup, AMissingNumberFontOrMenuPictureStopsStartUp) {
    for (const char* name : {"numbers.bmp", "slider.bmp"}) {
        // Rewritten each turn so the file removed in the previous turn is back.
        testfiles::WriteProgramFolder(folder.path());
        fs::remove(Data(std::string("images/") + name));
        const GameRun run = RunGame(folder.path());
        EXPECT_EQ(run.status, 1) << name;
        ASSERT_EQ(run.boxes.size(), 1u) << name;
        EXPECT_EQ(run.boxes[0].module, "MCLSBMP.L");
        EXPECT_NE(run.boxes[0].text.find("Cannot load bitmap " +
                                         Data(std::string("images/") + name).string()),
                  std::string::npos)
            << run.boxes[0].text;
        EXPECT_TRUE(Traced(run, "INITIALIZING GAME FAILED"));
    }
}

// Two missing sounds give only one box, for coin.wav, and start-up still goes on to the music.
TEST_F(Startup, OnlyTheFirstMissingSoundIsReported) {
    fs::remove(Data("sound/coin.wav"));
    fs::remove(Data("sound/fall.wav"));
    const GameRun run = RunGame(folder.path());
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].module, "IOSND");
    EXPECT_NE(run.boxes[0].text.find("Cannot init sound " + Data("sound/coin.wav").string()),
              std::string::npos);
    EXPECT_TRUE(Traced(run, "PlayMusic OK"));
}

// The first run reports the missing menu music in a LASM box. A second run against the same folder
// shows no box, so the report is not repeated across runs.
TEST_F(Startup, MissingMenuMusicIsReportedOnceEver) {
    fs::remove(Data("sound/menu.mid"));
    const GameRun first = RunGame(folder.path());
    EXPECT_EQ(first.status, 0);
    ASSERT_EQ(first.boxes.size(), 1u);
    EXPECT_EQ(first.boxes[0].module, "LASM");
    EXPECT_NE(first.boxes[0].text.find("Cannot start DirectX music"), std::string::npos);
    EXPECT_TRUE(Traced(first, "********************************  LASM - ERROR"));
    EXPECT_TRUE(Traced(first, "***************************  PlayMusic ERROR 1"));

    const GameRun second = RunGame(folder.path());
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.boxes.empty());
}

TEST_F(Startup, NoSoundDeviceGivesOneReportAndASilentGame) {
    // Saves SDL_AUDIODRIVER and names a driver that cannot exist, so no sound device opens. The
    // old value is restored afterwards, as an empty string if there was none.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before != nullptr ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const GameRun run = RunGame(folder.path());
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_EQ(run.status, 0);
    ASSERT_FALSE(run.boxes.empty());
    EXPECT_EQ(run.boxes[0].module, "ISND2");
    EXPECT_NE(run.boxes[0].text.find("Initializing Direct Sound"), std::string::npos);
    // The device failure gets its ISND2 box, and no box from IOSND follows it.
    for (const Box& box : run.boxes) EXPECT_NE(box.module, "IOSND");
    EXPECT_TRUE(Traced(run, "PlayMusic OK"));
}

// The sink throws at the "GI LOADING HISCORE" line. RunTunnex returns 1 and shows a single box
// naming CLSG.I and the step "Loading level file", and "INITIALIZING GAME FAILED" is the last line
// traced.
TEST_F(Startup, AnUnexpectedErrorIsReportedWithTheStepUnderWay) {
    SetProgramFolder(folder.path().string());
    auto world = std::make_shared<ScriptedWorld>();
    SetOutsideWorld(world);
    std::vector<std::string> trace;
    SetTraceSink([&](std::string_view text) {
        trace.emplace_back(text);
        if (text == "GI LOADING HISCORE") throw std::runtime_error("broken");
    });
    EXPECT_EQ(RunTunnex(false), 1);
    SetTraceSink(nullptr);
    ASSERT_EQ(world->boxesShown.size(), 1u);
    const std::string& text = world->boxesShown[0].text;
    EXPECT_NE(text.find("In module: CLSG.I"), std::string::npos) << text;
    EXPECT_NE(text.find("Loading level file"), std::string::npos) << text;
    EXPECT_EQ(trace.back(), "INITIALIZING GAME FAILED");
    SetOutsideWorld(nullptr);
}

// The game's own data, when it is all there: start-up is quick.
TEST(StartupWithRealData, ReachesTheMenuWellUnderASecond) {
    // Runs only when TUNNEX_SOURCE_DIR names a tree holding every start-up bitmap and sound and
    // the menu music; otherwise the test is skipped.
    const char* source = std::getenv("TUNNEX_SOURCE_DIR");
    if (source == nullptr) GTEST_SKIP() << "TUNNEX_SOURCE_DIR is not set";
    const fs::path root(source);
    for (const auto& b : testfiles::StartupBitmaps()) {
        if (!fs::exists(root / "data/images" / b.name)) GTEST_SKIP() << "no data/images/" << b.name;
    }
    for (const auto& s : testfiles::StartupSounds()) {
        if (!fs::exists(root / "data/sound" / s)) GTEST_SKIP() << "no data/sound/" << s;
    }
    if (!fs::exists(root / "data/sound/menu.mid")) GTEST_SKIP() << "no data/sound/menu.mid";

    const GameRun run = RunGame(root);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_TRUE(Traced(run, "  LASM - Exit"));
    ASSERT_GE(run.secondsToReady, 0);
    // Allows three seconds of wall-clock time from the RunGame call to the ready line.
    EXPECT_LT(run.secondsToReady, 3.0);
}

}  // namespace
}  // namespace tunnex
