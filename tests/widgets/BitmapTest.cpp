/*
 * Tests LibraryClsBitmap's grid cutting, centred drawing, reloading after a lost surface,
 * program-folder names and failure messages. Most tests record loads and blits through FakeDisplay
 * and FakeSurface. The last test opens a real game window to check the colour key on actual
 * pixels.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Fakes.h"
#include "LibraryClsBitmap.h"
#include "LibraryClsDirectX.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "TestFiles.h"

namespace tunnex {
namespace {

using fakes::FakeDisplay;
using fakes::FakeSurface;

bool RectIs(const Rect& r, int32_t l, int32_t t, int32_t rr, int32_t b) {
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

TEST(FrameBitmap, CutsTheGridRoundingHalvesToEven) {
    struct Case {
        int16_t width, height, partsX, partsY, frameW, frameH;
    };
    // Frame size is picture size over parts, rounded half to even: 378/27 is exactly 14, 5/2 = 2.5
    // drops to 2, 7/2 = 3.5 rises to 4.
    const Case cases[] = {
        {378, 17, 27, 1, 14, 17},  // the letter font
        {300, 82, 1, 2, 300, 41},  // the menu bar
        {160, 25, 10, 1, 16, 25},  // the digits
        {5, 7, 2, 2, 2, 4},        // 2.5 -> 2, 3.5 -> 4
    };
    auto display = std::make_shared<FakeDisplay>();
    for (const Case& c : cases) {
        LibraryClsBitmap bmp;
        ASSERT_TRUE(bmp.Load(display, "pic.bmp", c.width, c.height, 0, c.partsX, c.partsY));
        EXPECT_EQ(bmp.Width(), c.frameW) << c.width << "/" << c.partsX;
        EXPECT_EQ(bmp.Height(), c.frameH) << c.height << "/" << c.partsY;
    }
    LibraryClsBitmap letters;
    ASSERT_TRUE(letters.Load(display, "letters.bmp", 378, 17, 0, 27, 1));
    // Frames count from 1: frame 3 of 14-pixel letters starts at (3 - 1) * 14 = 28 and ends at 42.
    EXPECT_TRUE(RectIs(letters.FrameRect(3, 1), 28, 0, 42, 17));
}

TEST(FrameBitmap, ZeroFramesAcrossCannotBeCut) {
    auto display = std::make_shared<FakeDisplay>();
    LibraryClsBitmap bmp;
    // A zero count in either direction makes Load fail.
    EXPECT_FALSE(bmp.Load(display, "pic.bmp", 10, 10, -1, 0, 1));
    EXPECT_FALSE(bmp.Load(display, "pic.bmp", 10, 10, -1, 1, 0));

    // What was stored before the failed cut keeps its new value, the rest its old one.
    LibraryClsBitmap half;
    ASSERT_TRUE(half.Load(display, "pic.bmp", 10, 10));
    EXPECT_FALSE(half.Load(display, "other.bmp", 20, 20, -1, 4, 0));
    EXPECT_EQ(half.FileName(), "other.bmp");
    // 20 / 4 = 5 was stored, but the height keeps the first load's 10 because the cut by zero
    // failed.
    EXPECT_EQ(half.Width(), 5);
    EXPECT_EQ(half.Height(), 10);
}

TEST(FrameBitmap, DrawsOneFrameCentredOnThePoint) {
    auto display = std::make_shared<FakeDisplay>();
    FakeSurface target(640, 480);
    LibraryClsBitmap keyed;
    ASSERT_TRUE(keyed.Load(display, "pic.bmp", 50, 25, 0, 2, 1));
    // Two 25x25 frames; frame 2 centred on (100, 100) starts at 100 - 25/2 = 88, ends at 113, from
    // source x 25..50.
    keyed.Draw(&target, 100, 100, 2, 1);
    ASSERT_EQ(target.blts.size(), 1u);
    EXPECT_TRUE(RectIs(target.blts[0].dst, 88, 88, 113, 113));
    EXPECT_TRUE(RectIs(target.blts[0].srcRect, 25, 0, 50, 25));
    EXPECT_EQ(target.blts[0].flags, 0x8008000u);

    LibraryClsBitmap plain;
    ASSERT_TRUE(plain.Load(display, "pic.bmp", 25, 25));
    // Around (100, 100): left 100 - 25 = 75, top 100 - 31/2 = 85, then add the full size for 125
    // and 116.
    plain.DrawStretched(&target, 100, 100, 50, 31);
    ASSERT_EQ(target.blts.size(), 2u);
    EXPECT_TRUE(RectIs(target.blts[1].dst, 75, 85, 125, 116));
    // Without a colour key the flags lack the 0x8000 bit the keyed draw carried.
    EXPECT_EQ(target.blts[1].flags, 0x8000000u);
}

TEST(FrameBitmap, ReloadsItsPictureAfterALossAndDraws) {
    auto display = std::make_shared<FakeDisplay>();
    FakeSurface target(640, 480);
    LibraryClsBitmap bmp;
    ASSERT_TRUE(bmp.Load(display, "pic.bmp", 40, 40, 0));
    const std::shared_ptr<FakeSurface> before = display->created.at(0);
    // A lost surface makes the next Draw restore it once and load the file again.
    before->lost = true;

    bmp.Draw(&target, 20, 20);
    EXPECT_EQ(before->restores, 1);
    EXPECT_EQ(display->loads.size(), 2u);
    ASSERT_EQ(target.blts.size(), 1u);
    EXPECT_NE(target.blts[0].src, before.get());
    EXPECT_EQ(target.blts[0].src, bmp.GetSurface());

    // A frame outside the picture is refused twice and simply not drawn.
    bmp.Draw(&target, 20, 20, 3, 1);
    EXPECT_EQ(target.blts.size(), 1u);
    // The refused frame triggers no reload either; the loads stay at two.
    EXPECT_EQ(display->loads.size(), 2u);
}

TEST(FrameBitmap, TakesDotNamesFromTheProgramFolder) {
    SetProgramFolder("/games/tunnex");
    auto display = std::make_shared<FakeDisplay>();
    LibraryClsBitmap bmp;
    ASSERT_TRUE(bmp.Load(display, ".\\data\\images\\coin.bmp", 40, 40));
    ASSERT_TRUE(bmp.Load(display, "/elsewhere/pic.bmp", 40, 40));
    ASSERT_EQ(display->loads.size(), 2u);
    EXPECT_EQ(display->loads[0], "/games/tunnex/data/images/coin.bmp");
    EXPECT_EQ(display->loads[1], "/elsewhere/pic.bmp");
    EXPECT_EQ(bmp.FileName(), "/elsewhere/pic.bmp");
}

TEST(FrameBitmap, ReportsAFailedLoadOnlyWhenAsked) {
    testfiles::TempFolder folder;
    SetProgramFolder(folder.path().string());
    auto world = std::make_shared<ScriptedWorld>();
    SetOutsideWorld(world);
    auto display = std::make_shared<FakeDisplay>();
    const std::string path = folder.path().string() + "/data/images/gone.bmp";
    display->missing.insert(path);

    LibraryClsBitmap bmp;
    // The last argument decides the message box: false fails silently, true shows one box naming
    // the module and resolved path.
    EXPECT_FALSE(bmp.Load(display, ".\\data\\images\\gone.bmp", 40, 40, -1, 1, 1, false));
    EXPECT_TRUE(world->boxesShown.empty());
    EXPECT_FALSE(bmp.Load(display, ".\\data\\images\\gone.bmp", 40, 40, -1, 1, 1, true));
    ASSERT_EQ(world->boxesShown.size(), 1u);
    const std::string& text = world->boxesShown[0].text;
    EXPECT_NE(text.find("In module: MCLSBMP.L"), std::string::npos) << text;
    EXPECT_NE(text.find("Cannot load bitmap " + path), std::string::npos) << text;
    // Clearing the outside world keeps this scripted one from serving later tests.
    SetOutsideWorld(nullptr);
}

// Against the real display: pixels of the key colour are left out of the copy.
TEST(FrameBitmap, ColourKeyZeroLeavesOutBlackPixels) {
    testfiles::TempFolder folder;
    SetProgramFolder(folder.path().string());
    auto world = std::make_shared<ScriptedWorld>();
    SetOutsideWorld(world);
    testfiles::WriteBmp(folder.path() / "two.bmp", 2, 1,
                        [](int x, int) { return x == 0 ? 0x000000u : 0xFF0000u; });
    GameWindowOptions options;
    options.fullscreen = false;
    ASSERT_TRUE(OpenGameWindow(options));
    {
        LibraryClsDirectX dx;
        ASSERT_TRUE(dx.Init(640, 480, -1));
        for (int16_t key : {int16_t{0}, int16_t{-1}}) {
            SurfaceRef target;
            ASSERT_EQ(dx.objDD7->CreateSurface(2, 1, target), kOk);
            target->BltColorFill(nullptr, 0xFFFFFF);
            LibraryClsBitmap bmp;
            ASSERT_TRUE(bmp.Load(dx.objDD7, (folder.path() / "two.bmp").string(), 2, 1, key));
            // The 2x1 frame centred on x = 1 starts at 0, covering both pixels; key 0 skips the
            // black one so white stays, key -1 copies it.
            bmp.Draw(target.get(), 1, 0);
            EXPECT_EQ(target->GetPixel(0, 0) & 0xFFFFFF, key == 0 ? 0xFFFFFFu : 0x000000u);
            EXPECT_EQ(target->GetPixel(1, 0) & 0xFFFFFF, 0xFF0000u);
        }
    }
    CloseGameWindow();
    SetOutsideWorld(nullptr);
}

}  // namespace
}  // namespace tunnex
