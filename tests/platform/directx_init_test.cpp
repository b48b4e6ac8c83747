/*
 * Checks LibraryClsDirectX::Init through the trace it writes, and checks how Init and the loaders
 * report failures in message boxes. kScreenAndSound and kMusicUpToPort hold the trace lines every
 * start shares, and Joined appends the tail a case expects. A video failure stops Init, while
 * audio and music failures let it succeed. Reports shown once appear only at the first of two
 * starts in the same program folder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BmpWriter.h"
#include "EnvVar.h"
#include "PlatformFixture.h"

namespace tunnex::test {
namespace {

// These trace lines run up to and including "Init DM...", the same whatever the music port.
const std::vector<std::string> kScreenAndSound = {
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
};

const std::vector<std::string> kMusicUpToPort = {
    "  Init DM - DMLC...", "  Init DM - DMLC OK", "  Init DM - DMPC...",
    "  Init DM - DMPC OK", "  Init DM - Init...", "  Init DM - Init OK",
};

// Concatenates the parts in order, so an expected trace reads as a shared prefix plus a tail.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::string kQuestion =
    "\r\rWould you like to find online solution on https://www.tunnex-games.example now?";

using DirectXInitTest = PlatformTest;

TEST_F(DirectXInitTest, InitRunsEveryStepInOrder) {
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, -1));
    EXPECT_EQ(trace, Joined({kScreenAndSound,
                             kMusicUpToPort,
                             {"  Init DM - SetPort to -1 ...", "  Init DM - SetPort OK",
                              "  Init DM Exit", "Init DM OK"}}));
    // No box was shown: the whole start ran without an error.
    EXPECT_TRUE(world->boxesShown.empty());
    EXPECT_EQ(dx.pixelDepth, 32);
    EXPECT_EQ(dx.objDD7->PixelDepth(), 32);
    ASSERT_NE(dx.surfPrimary, nullptr);
    EXPECT_EQ(dx.surfPrimary->Width(), 640);
    EXPECT_EQ(dx.surfPrimary->Height(), 480);
    EXPECT_EQ(dx.objDD7->Primary(), dx.surfPrimary);
    EXPECT_NE(dx.objDID, nullptr);
    EXPECT_NE(dx.objDM, nullptr);
    EXPECT_NE(dx.objDML, nullptr);
    EXPECT_FALSE(dx.fJoystickAvailable);  // the scripted world has none
    EXPECT_EQ(dx.objDIJoystick, nullptr);
    EXPECT_TRUE(dx.SoundReady());
}

TEST_F(DirectXInitTest, ScriptedJoystickIsSetUp) {
    world->joystickAttached = true;
    JoystickState left;
    left.lX = -100;
    world->joystickPolls = {left};
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, -1));
    ASSERT_TRUE(dx.fJoystickAvailable);
    ASSERT_EQ(dx.objDIJoystick->Acquire(), kOk);
    JoystickState read;
    ASSERT_EQ(dx.objDIJoystick->GetDeviceStateJoystick(read), kOk);
    EXPECT_EQ(read.lX, -100);
}

TEST_F(DirectXInitTest, NoVideoStopsInitWithTheScreenReport) {
    // An unknown SDL video driver makes the first screen step fail, so the trace ends after "  DD
    // Create" and one box names module ISCR.
    EnvVar video("SDL_VIDEODRIVER", "no-such-driver");
    LibraryClsDirectX dx;
    EXPECT_FALSE(dx.Init(640, 480, -1));
    EXPECT_EQ(trace, (std::vector<std::string>{"Screen Init...", "  DD Create"}));
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_EQ(world->boxesShown[0].text,
              "Error Nr: -2147467259\rIn module: ISCR\r\rCannot init screen DirectX libraries "
              "(CreateDD7)" +
                  kQuestion);
}

TEST_F(DirectXInitTest, NoAudioDeviceRunsSilently) {
    EnvVar audio("SDL_AUDIODRIVER", "no-such-driver");
    WriteFile("data/sound/coin.wav", "RIFF");
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, 3));  // a bad port as well: no box without sound
    EXPECT_FALSE(dx.SoundReady());
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_EQ(world->boxesShown[0].text,
              "Error Nr: 101\rIn module: ISND2\r\rInitializing Direct Sound" + kQuestion);
    // The music step still writes its error line to the trace, though only the sound box is shown.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "**************  Init DM ERROR"), trace.end());

    SoundBufferRef buffer;
    // With no audio device, loading a wave fails whether or not the file exists; the ref stays
    // null and no further box appears.
    EXPECT_FALSE(dx.InitOneSound(buffer, PathIn("data/sound/coin.wav"), false));
    EXPECT_FALSE(dx.InitOneSound(buffer, PathIn("data/sound/missing.wav"), false));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(world->boxesShown.size(), 1u);

    // The music loader still answers, with silent segments.
    WriteFile("data/sound/menu.mid", "MThd");
    MusicSegmentRef segment;
    // An existing file, even a bare "MThd", loads as a silent segment; only a missing file fails.
    EXPECT_EQ(dx.objDML->LoadSegment(PathIn("data/sound/menu.mid"), segment), kOk);
    EXPECT_EQ(dx.objDML->LoadSegment(PathIn("data/sound/none.mid"), segment), kErrFileNotFound);
}

TEST_F(DirectXInitTest, MissingWaveGivesOneReportAtTheFirstStartOnly) {
    const std::string path = PathIn("data/sound/coin.wav");
    // Only the first missing wave of the first start produces a box; neither the second file nor
    // the second start adds one.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        LibraryClsDirectX dx;
        ASSERT_TRUE(dx.Init(640, 480, -1));
        SoundBufferRef buffer;
        EXPECT_FALSE(dx.InitOneSound(buffer, path, false));
        EXPECT_FALSE(dx.InitOneSound(buffer, PathIn("data/sound/dig.wav"), true));
        CloseGameWindow();
    }
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_EQ(world->boxesShown[0].text,
              "Error Nr: -2147024894\rIn module: IOSND\r\rCannot init sound " + path + kQuestion);
}

TEST_F(DirectXInitTest, UnknownMusicPortFailsTheMusicOnceWithSound) {
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        trace.clear();
        LibraryClsDirectX dx;
        // Port 7 is unknown: Init still succeeds, and the music error line takes the place of the
        // SetPort OK lines.
        ASSERT_TRUE(dx.Init(640, 480, 7));
        EXPECT_EQ(trace, Joined({kScreenAndSound,
                                 kMusicUpToPort,
                                 {"  Init DM - SetPort to 7 ...", "**************  Init DM ERROR",
                                  "Init DM OK"}}));
        CloseGameWindow();
    }
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_EQ(world->boxesShown[0].text,
              "Error Nr: -2147221164\rIn module: IDM\r\rCannot init DirectX music" + kQuestion);
}

TEST_F(DirectXInitTest, BitmapSurfacesResolveDotNamesUnderTheProgramFolder) {
    std::filesystem::create_directories(PathIn("data/images"));
    WriteBmp24(PathIn("data/images/coin.bmp"), 2, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, -1));

    SurfaceRef coin;
    // The dot-relative name with backslashes resolves under the program folder, and the 2×2 bitmap
    // comes out 40 pixels wide; the last argument 0 gives a colour key and -1 gives none.
    ASSERT_TRUE(dx.CreateBitmapSurface(coin, ".\\data\\images\\coin.bmp", 40, 40, 0));
    EXPECT_EQ(coin->Width(), 40);
    EXPECT_TRUE(coin->HasColorKey());
    SurfaceRef plain;
    ASSERT_TRUE(dx.CreateBitmapSurface(plain, PathIn("data/images/coin.bmp"), 2, 2, -1));
    EXPECT_FALSE(plain->HasColorKey());
    // Pixel (1, 0) in the top row is the second value written, red.
    EXPECT_EQ(plain->GetPixel(1, 0), 0xFF0000u);
    EXPECT_TRUE(world->boxesShown.empty());

    SurfaceRef kept = coin;
    // On failure the ref keeps its previous surface, and the box shows the path resolved under the
    // program folder.
    EXPECT_FALSE(dx.CreateBitmapSurface(coin, ".\\data\\images\\stone.bmp", 40, 40, 0));
    EXPECT_EQ(coin, kept);
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_EQ(world->boxesShown[0].text,
              "Error Nr: -2147024894\rIn module: MCBSURF\r\rCannot create bitmap " +
                  PathIn("data/images/stone.bmp") + kQuestion);
}

}  // namespace
}  // namespace tunnex::test
