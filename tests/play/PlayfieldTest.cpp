/*
 * Tests how a round's level file becomes the shared playfield: WriteRounds writes grids, LoadRound
 * builds the clsLevelMap from them, and the tests check where objects land, how the merged
 * whole-map surface is drawn onto the screen, clipped, queued and scrolled, how surfaces and
 * sprites return after a display loss, and how the status bar lays out its fields. By the expected
 * positions, each file square is 40 by 40 pixels. Screens are first painted kMarkColour so that a
 * pixel still showing it proves a draw left it alone.
 */
#include <string>
#include <vector>

#include "GameLoop.h"
#include "MeClsPlayer.h"
#include "PlayFixture.h"
#include "clsMonster.h"
#include "clsPlayer.h"

namespace tunnex::play {
namespace {

class Playfield : public PlayFixture {};

// A screen position; the defaulted == lets whole vectors of places be compared in one EXPECT_EQ.
struct Place {
    int x, y;
    bool operator==(const Place&) const = default;
};

// Clay everywhere, and the player out of the way in the far corner.
std::vector<std::string> ClayRound() {
    // 20 by 15 squares is 800 by 600 pixels, larger than the 640 by 440 view, so the view has room
    // to scroll.
    std::vector<std::string> grid = testing::FilledGrid(20, 15, 'x');
    // Row 14, column 19: the player sprite starts at (760, 560), outside the view that the tests
    // draw.
    grid[14][19] = 'P';
    return grid;
}

// Reads each monster's position through its MePlayer, in the order the map keeps them.
std::vector<Place> MonsterPlaces(clsLevelMap& map) {
    std::vector<Place> places;
    for (auto& m : map.Monsters())
        places.push_back({m->MePlayer().screenx(), m->MePlayer().screeny()});
    return places;
}

TEST_F(Playfield, BuildsObjectsInGridOrderAndStartsThePlayerAtTheLastP) {
    // 16 x 11 file squares: exactly the size of the view.
    std::vector<std::string> grid = testing::FilledGrid(16, 11, 'x');
    grid[0] = "MPCx0000000000LM";
    grid[1] = "xxxxxxxxxxxxxxKx";
    grid[5] = "x0000C0000000M0B";
    grid[10] = "W00000P000SC00E0";
    WriteRounds({{1, grid}});
    clsLevelMap& map = LoadRound(1);

    // Both expected times fit ten per file square: 16 x 11 = 176 squares gives 1760, and the 2 x 2
    // round below gives 40.
    EXPECT_EQ(gGlobals->gTimeToEnd, 1760);
    // Row 0 column 0, row 0 column 15, row 5 column 13, each times 40: monsters follow grid order,
    // row by row.
    EXPECT_EQ(MonsterPlaces(map), (std::vector<Place>{{0, 0}, {600, 0}, {520, 200}}));
    std::vector<Place> coins;
    for (int c = 0; c < map.CoinCount(); ++c)
        coins.push_back({map.Coin(c).screenx(), map.Coin(c).screeny()});
    // Coins at row 0 column 2, row 5 column 5 and row 10 column 11.
    EXPECT_EQ(coins, (std::vector<Place>{{80, 0}, {200, 200}, {440, 400}}));
    std::string bonusKinds;
    for (auto& bonus : map.Bonuses()) bonusKinds += bonus->plrtype();
    // Bonus letters in grid order: L and K in column 14 of rows 0 and 1, B at the end of row 5, E
    // on row 10.
    EXPECT_EQ(bonusKinds, "LKBE");
    EXPECT_EQ(map.StoneCount(), 1);
    ASSERT_NE(map.Player(), nullptr);
    // The second P, on row 10 column 6, gives (240, 400); the one on row 0 wins nothing.
    EXPECT_EQ(map.Player()->MePlayer().screenx(), 240);
    EXPECT_EQ(map.Player()->MePlayer().screeny(), 400);
    // The earlier "P" stays in the grid as a mark.
    EXPECT_EQ(map.Map().GetMapFileSq(1, 0), 'P');
}

// With no P in the grid, the player still exists and sits on square (0, 0) even though that square
// is clay.
TEST_F(Playfield, ARoundWithoutPlayerStartsItAtTheOrigin) {
    WriteRounds({{1, {"x0", "0C"}}});
    clsLevelMap& map = LoadRound(1);
    ASSERT_NE(map.Player(), nullptr);
    EXPECT_EQ(map.Player()->MePlayer().screenx(), 0);
    EXPECT_EQ(map.Player()->MePlayer().screeny(), 0);
    EXPECT_EQ(gGlobals->gTimeToEnd, 40);
}

TEST_F(Playfield, TracesEachStepOfTheSetUpAndBuildsNothingForARoundThatCannotBeRead) {
    WriteRounds({{1, {"P0"}}});
    std::vector<std::string> trace;
    SetTraceSink([&](std::string_view text) { trace.emplace_back(text); });
    LoadRound(1);
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "Erasing old vars", "Loading map", "creating surfMap", "creating surfBk",
                         "creating surfWholeMap", "Loading surfaces", "Merging map",
                         "Creating player", "End of LoadLevelMap"}));
    // Round 2 is not in the file: the load stops after reading the map and keeps the earlier time,
    // 77, and builds no map surface or player.
    trace.clear();
    gGlobals->gTimeToEnd = 77;
    gGlobals->gLevelMap = std::make_shared<clsLevelMap>();
    EXPECT_FALSE(gGlobals->gLevelMap->LoadLevelMap(gGlobals->gLevelFile, 2));
    EXPECT_EQ(trace,
              (std::vector<std::string>{"Erasing old vars", "Loading map", "End of LoadLevelMap"}));
    EXPECT_EQ(gGlobals->gLevelMap->Player(), nullptr);
    EXPECT_EQ(gGlobals->gTimeToEnd, 77);
    EXPECT_EQ(gGlobals->gLevelMap->surfaceMap(), nullptr);
}

// Names holding .. are not followed: the texture does not come from outside.bmp, and the tune
// keeps only its file name, joined onto data/sound.
TEST_F(Playfield, TextureAndTuneNamesCannotLeadOutOfTheirFolders) {
    testfiles::WriteBmp(folder.path() / "outside.bmp", 120, 40,
                        [](int, int) { return kMarkColour; });
    WriteLevelFile(
        testing::RoundLines(1, {"texture=..\\..\\outside.bmp", "music=../../levels.lvm"}, {"xP"}));
    clsLevelMap& map = LoadRound(1);
    EXPECT_NE(map.surfaceMap()->GetPixel(5, 5), kMarkColour);
    map.MusicStart();
    ASSERT_EQ(music->loadedPaths.size(), 1u);
    EXPECT_EQ(fs::path(music->loadedPaths[0]), folder.path() / "data/sound/levels.lvm");
}

// The texture t.bmp is three 40-pixel tiles, wall, clay and background, and "Wx0" uses each once;
// (45, 39) lies in the second square.
TEST_F(Playfield, MergesWallClayAndBackgroundFromTheGrid) {
    WriteRounds({{1, {"Wx0"}}});
    clsLevelMap& map = LoadRound(1);
    const Surface& whole = *map.surfaceMap();
    EXPECT_EQ(whole.GetPixel(5, 5), kWallColour);
    EXPECT_EQ(whole.GetPixel(45, 39), kClayColour);
    EXPECT_EQ(whole.GetPixel(119, 0), kBackgroundColour);
}

// Whether the screen shows `colour` at each of the points.
void ExpectPixels(const Surface& screen, const std::vector<Place>& points, PixelValue colour) {
    for (const Place& p : points) {
        EXPECT_EQ(screen.GetPixel(p.x, p.y), colour) << "at " << p.x << ", " << p.y;
    }
}

// With the view at map (100, 100), the rectangle at map (80, 90) covers screen x -20..19 and y
// -10..29, clipped to (0, 0)..(19, 29).
TEST_F(Playfield, ScreenRectanglesAreClippedToTheViewAndNeverReachTheStatusBar) {
    WriteRounds({{1, ClayRound()}});
    clsLevelMap& map = LoadRound(1);
    map.SetSegment(100, 100);

    PaintScreen(kMarkColour);
    // Partly above and left of the view: only its visible corner is drawn, at (0, 0).
    map.RefreshScreenRectangle(80, 90, 40, 40, false, true);
    ExpectPixels(Screen(), {{0, 0}, {19, 29}}, kClayColour);
    ExpectPixels(Screen(), {{20, 0}, {0, 30}}, kMarkColour);

    // Reaching below the view: cut at y = 440, the bar stays untouched.
    map.RefreshScreenRectangle(300, 520, 40, 40, true, false);
    // Map (300, 520) is screen (200, 420); its 40 rows reach 459 but stop at 439. With these flags
    // the square shows the background tile though the grid holds clay.
    ExpectPixels(Screen(), {{200, 420}, {239, 439}}, kBackgroundColour);
    ExpectPixels(Screen(), {{200, 440}, {239, 459}}, kMarkColour);

    // Wholly outside the view: nothing.
    PaintScreen(kMarkColour);
    // Each lies just beyond one edge: left and top at (-60, -60), x = 640 on the right, y = 440 on
    // the bar, and x -40..-1.
    for (const Place& p : std::vector<Place>{{40, 40}, {740, 100}, {100, 540}, {60, 200}}) {
        map.RefreshScreenRectangle(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), 40, 40,
                                   false, true);
    }
    ExpectPixels(Screen(), {{0, 0}, {639, 0}, {0, 439}, {639, 439}, {320, 220}}, kMarkColour);
}

TEST_F(Playfield, ScrollingMakesTheNextRedrawFullAndAFullRedrawEmptiesTheQueue) {
    WriteRounds({{1, ClayRound()}});
    clsLevelMap& map = LoadRound(1);
    // A first full redraw leaves nothing pending, so the queue starts empty.
    map.RedrawBackground(false);
    EXPECT_FALSE(map.RedrawAllPending());

    PaintScreen(kMarkColour);
    map.RefreshScreenRectangleLater(0, 0, 40, 40, false, true);
    map.RedrawBackground(false);
    // An ordinary frame repaints only what was queued.
    ExpectPixels(Screen(), {{0, 0}}, kClayColour);
    ExpectPixels(Screen(), {{320, 220}}, kMarkColour);

    // Scrolling by 40 pixels invalidates the whole view, so the queued rectangle is covered by a
    // full redraw.
    map.SetSegment(40, 0);
    map.RefreshScreenRectangleLater(40, 0, 40, 40, false, true);
    PaintScreen(kMarkColour);
    map.RedrawBackground(false);
    ExpectPixels(Screen(), {{0, 0}, {320, 220}, {639, 439}}, kClayColour);
    // A full redraw still stops at y = 440, above the bar.
    ExpectPixels(Screen(), {{320, 440}}, kMarkColour);
    EXPECT_EQ(map.LaterCount(), 0);
    EXPECT_FALSE(map.RedrawAllPending());
}

TEST_F(Playfield, MoreRectanglesThanTheQueueHoldsTurnTheNextRedrawIntoAFullOne) {
    WriteRounds({{1, ClayRound()}});
    clsLevelMap& map = LoadRound(1);
    map.RedrawBackground(false);
    // Fills the queue exactly; that alone does not yet force a full redraw.
    for (int i = 0; i < clsLevelMap::kMaxLaterRects; ++i) {
        map.RefreshScreenRectangleLater(0, 0, 10, 10, false, true);
    }
    EXPECT_FALSE(map.RedrawAllPending());
    map.RefreshScreenRectangleLater(600, 400, 40, 40, false, true);
    EXPECT_TRUE(map.RedrawAllPending());
    // The extra rectangle is not stored: the count stays at the limit.
    EXPECT_EQ(map.LaterCount(), clsLevelMap::kMaxLaterRects);
    PaintScreen(kMarkColour);
    map.RedrawBackground(false);
    // (620, 420) is the dropped rectangle and (320, 220) was never queued; both repainted shows
    // the redraw was full.
    ExpectPixels(Screen(), {{620, 420}, {320, 220}}, kClayColour);
}

TEST_F(Playfield, AMapSmallerThanTheViewShowsAtTheTopLeftOnBlack) {
    // Four by two squares is a 160 by 80 pixel map.
    WriteRounds({{1, {"xx00", "0x0P"}}});
    clsLevelMap& map = LoadRound(1);
    // What a player's centring asks for on such a map.
    map.SetSegment(160 - 640, 80 - 440);
    int16_t x = -1;
    int16_t y = -1;
    map.GetSegment(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    PaintScreen(kMarkColour);
    map.RedrawBackground(false);
    ExpectPixels(Screen(), {{10, 10}, {50, 50}}, kClayColour);
    ExpectPixels(Screen(), {{119, 39}, {10, 50}}, kBackgroundColour);
    // Past the map's right and bottom edges the view is black, 0.
    ExpectPixels(Screen(), {{160, 0}, {639, 439}, {0, 80}, {159, 439}}, 0);
    ExpectPixels(Screen(), {{0, 440}}, kMarkColour);
}

TEST_F(Playfield, CoinsInViewAreBakedIntoTheWholeMapAtAFullRedraw) {
    // Coins in columns 0 and 19; column 19 starts at x = 760, past the 640-pixel view.
    WriteRounds({{1, {"C000000000000000000C", "P0000000000000000000"}}});
    clsLevelMap& map = LoadRound(1);
    map.RedrawBackground(true);
    EXPECT_EQ(map.surfaceMap()->GetPixel(20, 20), kCoinColour);
    // The coin at x = 760 is out of view.
    EXPECT_EQ(map.surfaceMap()->GetPixel(780, 20), kBackgroundColour);
}

TEST_F(Playfield, AnOrdinaryFrameDrawsCoinsAndBonusesAndLeavesTheRestAlone) {
    // Player, coin, background, bonus: the bonus bitmap carries the fixture's default grey.
    WriteRounds({{1, {"PC0B"}}});
    clsLevelMap& map = LoadRound(1);
    map.RedrawBackground(false);
    PaintScreen(kMarkColour);
    map.RedrawBackground(false);
    ExpectPixels(Screen(), {{60, 20}}, kCoinColour);
    ExpectPixels(Screen(), {{140, 20}}, 0x00C0C0C0);
    ExpectPixels(Screen(), {{100, 20}}, kMarkColour);
}

TEST_F(Playfield, AfterTheDisplayWasLostTheRoundIsRestoredAndDrawnAgain) {
    WriteRounds({{1, ClayRound()}});
    clsLevelMap& map = LoadRound(1);
    // Builds the status bar, which RedrawGameScreen draws below the view.
    gGlobals->StatusBar();
    world->events.push_back(WindowEvent{WindowEvent::Kind::FocusLost});
    DoEvents();
    ASSERT_NE(map.surfaceMap()->isLost(), 0);
    world->events.push_back(WindowEvent{WindowEvent::Kind::FocusGained});
    // Gaining focus does not restore surfaces; the map surface stays lost until
    // RestoreAllSurfaces.
    DoEvents();

    RestoreAllSurfaces();
    EXPECT_EQ(map.surfaceMap()->isLost(), 0);
    PaintScreen(kMarkColour);
    RedrawGameScreen();
    ExpectPixels(Screen(), {{0, 0}, {639, 439}}, kClayColour);
    ExpectPixels(Screen(), {{0, 440}, {639, 479}}, kBarColour);
}

// The sprites keep the sheets they were built with; every reload of the sheets
// must reach them, not only the first after the round began.
TEST_F(Playfield, SpritesAreDrawnAfterEveryLossOfTheDisplay) {
    // Player at (20, 20), coin at (60, 20) and stone at (140, 20); the player and stone bitmaps
    // carry the default grey.
    WriteRounds({{1, {"PC0S", "xxxx"}}});
    clsLevelMap& map = LoadRound(1);
    gGlobals->StatusBar();
    for (int loss = 1; loss <= 3; ++loss) {
        world->events.push_back(WindowEvent{WindowEvent::Kind::FocusLost});
        world->events.push_back(WindowEvent{WindowEvent::Kind::FocusGained});
        DoEvents();
        RestoreAllSurfaces();
        PaintScreen(kMarkColour);
        RedrawGameScreen();
        map.RedrawBackground(false);
        SCOPED_TRACE("loss " + std::to_string(loss));
        ExpectPixels(Screen(), {{60, 20}}, kCoinColour);
        ExpectPixels(Screen(), {{20, 20}, {140, 20}}, 0x00C0C0C0);  // player and stone
    }
}

struct SpriteCase {
    int x, y;
    bool inside;
};

TEST(SpriteInRect, TouchingEdgesCount) {
    const Rect rect{100, 100, 200, 200};
    // The cases fit a 40-pixel sprite: x from 60, where 60 + 40 touches the left edge 100, up to
    // 200, the right edge, counts, and likewise for y; -32768 is the lowest int16_t.
    const SpriteCase cases[] = {
        {60, 150, true},    {59, 150, false},  {150, 60, true},  {150, 59, false},
        {200, 150, true},   {201, 150, false}, {150, 200, true}, {150, 201, false},
        {-32768, 0, false}, {150, 150, true},
    };
    for (const SpriteCase& c : cases) {
        EXPECT_EQ(SpriteInRect(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), rect),
                  c.inside)
            << c.x << ", " << c.y;
    }
}

// The bar's row through the middle of the numbers.
constexpr int kDigitRow = 447 + 12;

// Digits are solid white and 16 pixels wide, so the count divided by 16 gives the number of digits
// in [left, right).
int DigitColumnsIn(const Surface& screen, int left, int right) {
    int columns = 0;
    for (int x = left; x < right; ++x) columns += screen.GetPixel(x, kDigitRow) == kDigitColour;
    return columns;
}

TEST_F(Playfield, StatusBarLayoutAndTheTimeFieldAlone) {
    WriteRounds({{1, {"P"}}});
    gGlobals->gStatusBar = std::make_shared<clsStatusBar>();
    clsStatusBar& bar = *gGlobals->gStatusBar;
    gGlobals->gGame->AddLife(7);  // 12 lives
    gGlobals->gGame->Points(98765);
    gGlobals->gTimeToEnd = 1760;
    PaintScreen(kMarkColour);
    bar.Draw(false);
    EXPECT_EQ(Screen().GetPixel(0, 439), kMarkColour);
    EXPECT_EQ(Screen().GetPixel(0, 440), kBarColour);
    // Right-aligned: the last digit begins at the field's x, 16 pixels a digit.
    EXPECT_EQ(DigitColumnsIn(Screen(), 93 - 32, 93 + 16), 32);
    EXPECT_EQ(Screen().GetPixel(93 + 15, kDigitRow), kDigitColour);
    EXPECT_EQ(Screen().GetPixel(93 + 16, kDigitRow), kBarColour);
    // 98765 points: five digits, 80 columns, right-aligned at 275.
    EXPECT_EQ(DigitColumnsIn(Screen(), 275 - 80, 275 + 16), 80);
    // The time 1760 is four digits; the field right of 480 shows one digit.
    EXPECT_EQ(DigitColumnsIn(Screen(), 345, 480), 64);
    EXPECT_EQ(DigitColumnsIn(Screen(), 480, 640), 16);

    // Only the time: the old, longer time is wiped; nothing else changes.
    const Rect corner{0, 470, 10, 480};
    Screen().BltColorFill(&corner, kMarkColour);
    gGlobals->gTimeToEnd = 0;
    // With only the time redrawn, the mark in the bar's corner survives, so the rest of the bar is
    // not repainted.
    bar.Draw(true);
    EXPECT_EQ(DigitColumnsIn(Screen(), 345, 480), 16);
    EXPECT_EQ(Screen().GetPixel(5, 475), kMarkColour);
    EXPECT_EQ(DigitColumnsIn(Screen(), 0, 345), 32 + 80);
}

}  // namespace
}  // namespace tunnex::play
