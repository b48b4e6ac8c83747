#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCount.h"
#include "GameLoop.h"
#include "KeyCodes.h"
#include "MeClsPlayer.h"
#include "PlayFixture.h"
#include "Recorder.h"
#include "clsMonster.h"
#include "clsPlayer.h"

namespace tunnex::play {
namespace {

using testing_alloc::StartCountingAllocations;
using testing_alloc::StopCountingAllocations;

class Round : public PlayFixture {
  protected:
    clsGame& Game() { return *gGlobals->gGame; }
};

TEST(FramePeriod, FromSpeedOneToFive) {
    const int32_t expected[] = {65, 50, 35, 20, 5};
    for (int16_t speed = 1; speed <= 5; ++speed) {
        EXPECT_EQ(FramePeriodMs(speed), expected[speed - 1]) << "speed " << speed;
    }
}

// The tick at the start of each frame is read where the frame reads the keyboard.
TEST_F(Round, ALateFrameIsFollowedAtOnceAndTheDeadlineHoldsAcrossTheTickWrap) {
    WriteRounds({{1, testing::FilledGrid(16, 11, '0')}});
    gGlobals->iGameSpeedUser = 3;
    for (const uint32_t start : {0u, 0xFFFFFFC0u}) {
        world->now = start;
        keyboard->reads = 0;
        fQuit = false;
        std::vector<uint32_t> frameStarts;
        keyboard->onRead = [&](int read) {
            frameStarts.push_back(world->now - start);
            if (read == 2) world->now += 100;  // this frame's work takes 100 ms
            if (read == 5) fQuit = true;
        };
        const uint64_t lateBefore = FramesStartedLate();
        Game().OneGame(1);
        EXPECT_EQ(frameStarts, (std::vector<uint32_t>{0, 35, 135, 170, 205})) << start;
        // The third frame was due at 70: it is counted as late, by 65 ms.
        EXPECT_EQ(FramesStartedLate() - lateBefore, 1u) << start;
        EXPECT_GE(LatestFrameStartMs(), 65) << start;
        EXPECT_EQ(gGlobals->gLevelMap, nullptr);
    }
}

TEST_F(Round, WhileTheKeyboardCannotBeReadTheRoundStandsStillWithoutSpinning) {
    WriteRounds({{1, {"P0", "00"}}});
    gGlobals->iGameSpeedUser = 1;
    keyboard->failingReads = 4;
    int32_t timeAtFirstRead = -1;
    uint32_t tickAtFirstRead = 0;
    keyboard->onRead = [&](int read) {
        if (read != 1) return;
        timeAtFirstRead = gGlobals->gTimeToEnd;
        tickAtFirstRead = world->now;
        fQuit = true;
    };
    Game().OneGame(1);
    EXPECT_EQ(timeAtFirstRead, 40);
    EXPECT_EQ(tickAtFirstRead, 4u * 65u);
}

TEST_F(Round, APausedRoundKeepsItsTime) {
    WriteRounds({{1, {"P0", "00"}}});
    std::vector<int32_t> timeAtRead;
    keyboard->onRead = [&](int read) {
        timeAtRead.push_back(gGlobals->gTimeToEnd);
        keyboard->held[kKeyP] = (read == 2 || read == 6) ? 0x80 : 0;  // pause, then resume
        if (read == 8) fQuit = true;
    };
    Game().OneGame(1);
    EXPECT_EQ(timeAtRead, (std::vector<int32_t>{40, 39, 39, 39, 39, 39, 38, 37}));
}

// A rebuilt round starts at once, and its first frame still finds E down.
TEST_F(Round, ETakesOneLifePerPressHoweverLongItIsHeld) {
    WriteRounds({{1, {"P0", "00"}}});
    std::vector<int> livesAtRead;
    keyboard->onRead = [&](int read) {
        livesAtRead.push_back(Game().Lives());
        keyboard->held[kKeyE] = (read <= 4 || read == 6) ? 0x80 : 0;
        if (read == 8) fQuit = true;
    };
    Game().OneGame(1);
    EXPECT_EQ(livesAtRead, (std::vector<int>{5, 4, 4, 4, 4, 4, 3, 3}));
}

TEST_F(Round, TheVictoryScoreIsStoredWithTheLastCoin) {
    WriteRounds({{70, {"PC"}}});
    keyboard->held[kKeyRight] = 0x80;
    Game().OneGame(70);
    ASSERT_EQ(Game().Round(), 0);
    std::string name;
    int32_t stored = 0;
    ASSERT_TRUE(gGlobals->gHiscores.GetHiscore(1, name, stored));
    EXPECT_GE(Game().Points(), 10);
    EXPECT_EQ(stored, Game().Points());
}

// What the trace shows at the start of each attempt after the first.
struct AttemptStart {
    int lives;
    bool markKept;
    int timeDigitColumns;
};

TEST_F(Round, TimeRunningOutRedrawsTheWholeBarAndCostsOneLifePerAttempt) {
    WriteRounds({{1, {"P"}}});
    std::vector<AttemptStart> attempts;
    bool firstAttempt = true;
    SetTraceSink([&](std::string_view text) {
        if (text != "Creating class LevelMap") return;
        if (std::exchange(firstAttempt, false)) return;
        int digits = 0;
        for (int x = 345; x < 480; ++x) digits += Screen().GetPixel(x, 459) == kDigitColour;
        attempts.push_back({Game().Lives(), Screen().GetPixel(5, 475) == kMarkColour, digits});
    });
    const Rect mark{0, 470, 10, 480};
    bool markKeptWhileTimeRan = false;
    keyboard->onRead = [&](int read) {
        // Reads 1 to 10 are the first attempt's ten frames.
        if (read == 3) Screen().BltColorFill(&mark, kMarkColour);
        if (read == 10) markKeptWhileTimeRan = Screen().GetPixel(5, 475) == kMarkColour;
    };
    Game().OneGame(1);
    EXPECT_TRUE(markKeptWhileTimeRan);
    ASSERT_EQ(attempts.size(), 4u);  // and the first: five lives, one attempt each
    EXPECT_EQ(attempts[0].lives, 4);
    EXPECT_FALSE(attempts[0].markKept);
    EXPECT_EQ(attempts[0].timeDigitColumns, 16);  // "0"
    EXPECT_EQ(attempts[3].lives, 1);
    EXPECT_EQ(Game().Lives(), 0);
    EXPECT_EQ(Game().Round(), 0);
    EXPECT_EQ(gGlobals->gTimeToEnd, 0);
}

TEST_F(Round, FramesOfPlayAllocateNothing) {
    // The player digs to the right through clay and coins, which scrolls the
    // view; a stone falls and a monster walks.
    std::vector<std::string> grid = testing::FilledGrid(30, 12, 'x');
    grid[5] = "PxCxxCxxxxxxxxxxxxCxxxxxxxxxxx";
    grid[2] = "xxxS00000000000000000000M00000";
    grid[3] = "xxx0xxxxxxxxxxxxxxxxxxxxxxxxxx";
    WriteRounds({{1, grid}});
    keyboard->held[205] = 0x80;  // Right
    gGlobals->gStatusBar = std::make_shared<clsStatusBar>();
    uint64_t allocations = 0;
    int16_t segmentX = 0;
    keyboard->onRead = [&](int read) {
        if (read == 3) StartCountingAllocations();
        if (read == 60) {
            allocations = StopCountingAllocations();
            int16_t y = 0;
            gGlobals->gLevelMap->GetSegment(segmentX, y);
            fQuit = true;
        }
    };
    Game().OneGame(1);
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(segmentX, 0);  // the view did scroll
}

// A round's effects are decoded before its first frame, so that no frame waits
// for one.
TEST_F(Round, AsksForItsEffectsBeforeItsFirstFrame) {
    struct DecodingAsked : SoundBuffer {
        ErrorNumber Play() override { return kOk; }
        void DecodeNow() override { asked = true; }
        bool asked = false;
    };
    auto coin = std::make_shared<DecodingAsked>();
    gGlobals->bufSoundCoin = coin;
    WriteRounds({{1, {"P0", "00"}}});
    bool askedByTheFirstFrame = false;
    keyboard->onRead = [&](int) {
        askedByTheFirstFrame = coin->asked;
        fQuit = true;
    };
    Game().OneGame(1);
    EXPECT_TRUE(askedByTheFirstFrame);
}

struct AttemptView {
    int coins;
    size_t monsters;
    char dugSquare;
};

TEST_F(Round, ALostLifeRebuildsTheRoundFromTheFileWithoutRestartingItsMusic) {
    // The monster sits between walls, the player stands still: only the time kills.
    WriteRounds({{1, {"PCxWMWC"}}});
    std::vector<AttemptView> attempts;
    keyboard->onRead = [&](int) {
        clsLevelMap& map = *gGlobals->gLevelMap;
        if (gGlobals->gTimeToEnd != 70) return;  // only the first frame of an attempt
        attempts.push_back({map.CoinCount(), map.Monsters().size(), map.Map().GetMapFileSq(2, 0)});
        // Whatever the attempt does to its playfield is gone in the next one.
        map.Monsters().clear();
        map.Map().SetMapFileSq(2, 0, "0");
    };
    Game().OneGame(1);
    ASSERT_EQ(attempts.size(), 5u);
    for (const AttemptView& a : attempts) {
        EXPECT_EQ(a.coins, 2);
        EXPECT_EQ(a.monsters, 1u);
        EXPECT_EQ(a.dugSquare, 'x');
    }
    EXPECT_EQ(music->calls,
              (std::vector<std::string>{"stop", "load r1.mid", "play r1.mid x100", "stop"}));
}

TEST_F(Round, WinningRoundSeventyEndsTheGameInVictory) {
    WriteRounds({{69, {"P0"}}, {70, {"0P"}}});
    std::vector<int> roundsPlayed;
    keyboard->onRead = [&](int) {
        if (Game().Status() != 1) return;
        roundsPlayed.push_back(Game().Round());
        Game().NextRound();
    };
    Game().OneGame(69);
    EXPECT_EQ(roundsPlayed, (std::vector<int>{69, 70}));
    EXPECT_EQ(Game().Round(), 0);
    EXPECT_EQ(Game().Lives(), 5);
    EXPECT_EQ(music->calls,
              (std::vector<std::string>{"stop", "load r69.mid", "play r69.mid x100", "stop",
                                        "load r70.mid", "play r70.mid x100", "stop"}));
}

TEST_F(Round, ARoundThatCannotBeBuiltEndsTheGameSilently) {
    WriteRounds({{1, {"P0"}}});
    Game().OneGame(2);
    EXPECT_EQ(gGlobals->gLevelMap, nullptr);
    EXPECT_TRUE(music->calls.empty());
    EXPECT_EQ(keyboard->reads, 0);
}

TEST_F(Round, GameOverWithAQualifyingScoreEntersTheName) {
    // Left during play with twelve lives: the bar behind the name entry shows none.
    WriteRounds({{1, {"P"}}});
    LoadRound(1);
    Game().AddLife(7);
    gGlobals->StatusBar().Draw(false);
    auto livesDigitColumns = [&] {
        int columns = 0;
        for (int x = 0; x < 120; ++x) columns += Screen().GetPixel(x, 459) == kDigitColour;
        return columns;
    };
    ASSERT_EQ(livesDigitColumns(), 32);  // "12"
    int columnsAtEntry = -1;
    keyboard->onRead = [&](int) {
        if (columnsAtEntry < 0) columnsAtEntry = livesDigitColumns();
    };
    gGlobals->gHiscores.AddHiscore(100, "LOW");
    Game().Points(500);
    Game().KillPlayer(1000);
    EXPECT_EQ(columnsAtEntry, 16);  // "0"
    // The name entry was left with Escape: an empty name.
    std::string name = "?";
    int32_t score = 0;
    ASSERT_TRUE(gGlobals->gHiscores.GetHiscore(1, name, score));
    EXPECT_EQ(name, "");
    EXPECT_EQ(score, 500);
    EXPECT_EQ(Game().Round(), 0);
    // The game ends once: leaving it again in the same frame enters no second name.
    Game().KillPlayer(1000);
    EXPECT_EQ(gGlobals->gHiscores.Count(), 2);
}

struct LivesCase {
    int16_t extraLives;
    int16_t taken;
    int16_t livesAfter;
    int16_t roundAfter;
};

TEST_F(Round, LivesNeverFallBelowZeroAndTheLastOneEndsTheGame) {
    const LivesCase cases[] = {
        {0, 1, 4, 1},     // a life lost, the round is tried again
        {2, 1000, 0, 0},  // leaving the game empties every life
        {2, 7, 0, 0},     // the last of seven lives
        {-3, 5, 0, 0},    // more lives taken than there are
    };
    for (const LivesCase& c : cases) {
        gGlobals->gGame = std::make_shared<clsGame>();
        Game().AddLife(c.extraLives);
        Game().KillPlayer(c.taken);
        EXPECT_EQ(Game().Lives(), c.livesAfter) << c.extraLives << " " << c.taken;
        EXPECT_EQ(Game().Round(), c.roundAfter) << c.extraLives << " " << c.taken;
        EXPECT_EQ(Game().Status(), 0);
    }
}

}  // namespace
}  // namespace tunnex::play
