/*
 * Tests the sprite by itself, with recording surfaces for the screen, the sheets and the whole
 * map, and a scripted clock. Each test starts from the fixture's player-like Init, then calls Go,
 * Direction, Status or SetClipper before Draw. What a draw chose shows in the rectangles it copied
 * onto its target surface: the row follows elapsed time, the column follows the direction, and a
 * dying sprite copies from the dying sheet.
 */
#include <gtest/gtest.h>

#include "MeClsPlayer.h"
#include "SpriteTestSupport.h"

namespace tunnex {
namespace {

using testing_support::BltCall;
using testing_support::RecordingSurface;
using testing_support::ScriptedClock;

struct SpriteFixture : ::testing::Test {
    ScriptedClock clock;
    // Sizes match the Init arguments: 160 wide is four 40-pixel direction columns, 240 high is six
    // 40-pixel frames, and the dying sheet's 600 is fifteen 40-pixel frames.
    std::shared_ptr<RecordingSurface> sheet = std::make_shared<RecordingSurface>(160, 240);
    std::shared_ptr<RecordingSurface> dead = std::make_shared<RecordingSurface>(40, 600);
    std::shared_ptr<RecordingSurface> screen = std::make_shared<RecordingSurface>(640, 480);
    std::shared_ptr<RecordingSurface> wholeMap = std::make_shared<RecordingSurface>(800, 800);
    MeClsPlayer sprite;

    // A player-like sprite: 6 frames, four direction columns, 15 dying frames.
    void InitPlayerLike(int16_t x = 0, int16_t y = 0) {
        clock.world->now = 1000;
        // As the tests use them: a 40 by 40 box facing right, 10 pixels a step, six walking
        // frames, animation on, 50 ms a frame, then the four surfaces and fifteen dying frames.
        sprite.Init("P", x, y, 40, 40, kDirRight, 10, 6, true, 50, sheet, screen, wholeMap, dead,
                    15);
    }
};

TEST_F(SpriteFixture, PrecountGoAndGoFollowTheirArguments) {
    InitPlayerLike(40, 80);
    int16_t x = 7, y = 9;
    // PrecountGo only works out where a step would land: from (40, 80) going down by 20 it gives
    // (40, 100), while the sprite stays at y 80.
    sprite.PrecountGo(x, y, kDirDown, 20);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(sprite.screeny(), 80);

    for (int32_t direction : {kDirNone, 5, -2}) {
        x = 7;
        y = 9;
        sprite.PrecountGo(x, y, direction);
        EXPECT_EQ(x, 7) << direction;
        EXPECT_EQ(y, 9) << direction;
    }

    sprite.Direction(kDirNone);
    // This Draw clears the changed flag; Go with no direction then leaves the sprite at (40, 80)
    // but still sets the flag.
    sprite.Draw();
    ASSERT_FALSE(sprite.fPosChanged());
    sprite.Go();
    EXPECT_TRUE(sprite.fPosChanged());
    EXPECT_EQ(sprite.screenx(), 40);
    EXPECT_EQ(sprite.screeny(), 80);

    // One value of -1 is enough for a step; only two real values jump.
    sprite.Direction(kDirLeft);
    sprite.Go(-1, 5);
    EXPECT_EQ(sprite.screenx(), 30);
    sprite.Go(5, -1);
    EXPECT_EQ(sprite.screenx(), 20);
    sprite.Go(5, 6);
    EXPECT_EQ(sprite.screenx(), 5);
    EXPECT_EQ(sprite.screeny(), 6);
}

// At 50 ms a frame these times are 0.5, 0.52, 1.5, 2.5, 3.5, 6 and 6.5 frames; halves go to the
// even neighbour, so 25 ms stays on frame 0, 75 and 125 ms both show 2, and 6 wraps to 0 in a
// six-frame run.
TEST_F(SpriteFixture, WalkingAnimationRoundsHalvesToEven) {
    InitPlayerLike();
    const struct {
        int32_t afterMs;
        int32_t frame;
    } table[] = {{0, 0}, {25, 0}, {26, 1}, {75, 2}, {125, 2}, {175, 4}, {300, 0}, {325, 0}};
    for (const auto& row : table) {
        screen->calls.clear();
        sprite.Draw(false, 1000 + row.afterMs);
        ASSERT_EQ(screen->calls.size(), 1u) << row.afterMs;
        EXPECT_EQ(screen->calls[0].src.top, row.frame * 40) << row.afterMs;
        EXPECT_EQ(screen->calls[0].flags, kBltKeySrc);
    }

    MeClsPlayer stone;
    // One frame and animation off, so any time shows row 0.
    stone.Init("S", 0, 0, 40, 40, kDirNone, 20, 1, false, 50, sheet, screen, wholeMap);
    screen->calls.clear();
    stone.Draw(false, 1075);
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].src.top, 0);
}

TEST_F(SpriteFixture, DirectionPicksTheSheetColumn) {
    InitPlayerLike();
    for (int32_t direction : {kDirRight, kDirUp, kDirLeft, kDirDown}) {
        screen->calls.clear();
        sprite.Direction(direction);
        sprite.Draw(false, 1000);
        ASSERT_EQ(screen->calls.size(), 1u);
        EXPECT_EQ(screen->calls[0].src.left, direction * 40);
        EXPECT_EQ(screen->calls[0].src.right, direction * 40 + 40);
    }
}

TEST_F(SpriteFixture, DyingShowsFifteenFramesThenIsDead) {
    InitPlayerLike(100, 60);
    clock.world->now = 2000;
    sprite.Status(kStatusDying);

    // Within the interval nothing advances: frame -1 is outside the sheet.
    sprite.Draw(false, 2050);
    EXPECT_TRUE(dead->calls.empty() && screen->calls.empty());
    EXPECT_EQ(sprite.DeadCount(), 0);

    std::vector<int32_t> rowsShown;
    int32_t t = 2000;
    for (int call = 0; call < 40 && sprite.Status() == kStatusDying; ++call) {
        // 51 ms is just over the 50 ms interval, so each pass moves on exactly one frame.
        t += 51;
        screen->calls.clear();
        sprite.Draw(false, t);
        // Another call at the same time shows the same frame again.
        sprite.Draw(false, t);
        for (const auto& blt : screen->calls) {
            EXPECT_EQ(blt.from, dead.get());
            rowsShown.push_back(blt.src.top / 40);
        }
    }
    EXPECT_EQ(sprite.Status(), kStatusDead);
    EXPECT_EQ(sprite.DeadCount(), 16);
    ASSERT_EQ(rowsShown.size(), 30u);
    for (int frame = 0; frame < 15; ++frame) {
        EXPECT_EQ(rowsShown[2 * frame], frame);
        EXPECT_EQ(rowsShown[2 * frame + 1], frame);
    }

    screen->calls.clear();
    sprite.Draw(false, t + 500);
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(SpriteFixture, ClipperCutsTheBoxAtThePlayArea) {
    InitPlayerLike();
    sprite.SetClipper(0, 0, 640, 440);
    // At (620, 430) the box would reach (660, 470), so only 20 by 10 is left, taken from the
    // sheet's top-left; at x -30 the left 30 pixels are cut from both rectangles.
    const struct {
        int16_t x, y;
        Rect dst, src;
    } table[] = {
        {620, 430, {620, 430, 640, 440}, {0, 0, 20, 10}},
        {-30, 0, {0, 0, 10, 40}, {30, 0, 40, 40}},
    };
    for (const auto& row : table) {
        screen->calls.clear();
        sprite.Go(row.x, row.y);
        sprite.Draw(false, 1000);
        ASSERT_EQ(screen->calls.size(), 1u);
        const BltCall& blt = screen->calls[0];
        EXPECT_EQ(blt.dst.left, row.dst.left);
        EXPECT_EQ(blt.dst.top, row.dst.top);
        EXPECT_EQ(blt.dst.right, row.dst.right);
        EXPECT_EQ(blt.dst.bottom, row.dst.bottom);
        EXPECT_EQ(blt.src.left, row.src.left);
        EXPECT_EQ(blt.src.top, row.src.top);
        EXPECT_EQ(blt.src.right, row.src.right);
        EXPECT_EQ(blt.src.bottom, row.src.bottom);
    }
}

TEST_F(SpriteFixture, BackSurfaceDrawsInMapPixelsWithoutClipping) {
    InitPlayerLike(700, 500);
    sprite.SetClipper(0, 0, 640, 440);
    sprite.SetSegment(400, 300);
    // With the last argument true the copy goes onto the whole-map surface at map pixels, 500 to
    // 540 down, past the 640 by 440 clipper.
    sprite.Draw(false, 1000, true);
    ASSERT_EQ(wholeMap->calls.size(), 1u);
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_EQ(wholeMap->calls[0].dst.left, 700);
    EXPECT_EQ(wholeMap->calls[0].dst.bottom, 540);

    // The normal draw takes off the segment: (700, 500) minus (400, 300) gives (300, 200).
    sprite.Draw(false, 1000);
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].dst.left, 300);
    EXPECT_EQ(screen->calls[0].dst.top, 200);
}

TEST_F(SpriteFixture, DrawOnlyIfPosChangedDrawsOncePerStep) {
    InitPlayerLike();
    // The second draw at the same place is skipped until Go sets the changed flag again.
    sprite.Draw(true, 1000);
    sprite.Draw(true, 1000);
    EXPECT_EQ(screen->calls.size(), 1u);
    sprite.Go();
    sprite.Draw(true, 1000);
    sprite.Draw(true, 1000);
    EXPECT_EQ(screen->calls.size(), 2u);
}

}  // namespace
}  // namespace tunnex
