/*
 * Tests the player's steering, steps, view scrolling, lives and the Escape question in small
 * rounds, mostly through whole game frames, each moving the clock on by 35 ms and the player by
 * one 10-pixel step over 40-pixel squares. Steering is also read on its own through the static
 * ReadDirection. Some tests set joystick flags or hiscores in gGlobals, call Kill or ProcessInput
 * directly, or watch the clock to see what a frame did.
 */
#include <gtest/gtest.h>

#include "ActorRound.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsPlayer.h"

namespace tunnex {
namespace {

using testing_support::ActorRound;

TEST(PlayerSteering, KeysAndJoystickChooseTheDirection) {
    // Among keys right beats down, down beats up and up beats left; with the joystick the larger
    // axis wins and a tie goes to the vertical, so (50, -50) is up and (50, 49) right.
    const struct {
        std::initializer_list<int> keys;
        bool byJoystick;
        int32_t lX, lY;
        bool steers;
        int32_t direction;
    } table[] = {
        {{kKeyLeft, kKeyRight}, false, 0, 0, true, kDirRight},
        {{kKeyUp, kKeyLeft}, false, 0, 0, true, kDirUp},
        {{kKeyUp, kKeyDown}, false, 0, 0, true, kDirDown},
        {{kKeyDown, kKeyRight}, false, 0, 0, true, kDirRight},
        {{kKeyLeft}, false, 0, 0, true, kDirLeft},
        {{}, false, 80, 80, false, kDirNone},
        // With the joystick in use the keys are not looked at.
        {{kKeyRight}, true, 0, 0, false, kDirNone},
        {{kKeyRight}, true, 50, -50, true, kDirUp},
        {{}, true, 50, 49, true, kDirRight},
        {{}, true, -60, 10, true, kDirLeft},
        {{}, true, 0, 30, true, kDirDown},
    };
    for (const auto& row : table) {
        JoystickState joy;
        joy.lX = row.lX;
        joy.lY = row.lY;
        int32_t d = kDirNone;
        // Returns whether anything steers and writes the direction into d, which stays kDirNone
        // when nothing does.
        EXPECT_EQ(clsPlayer::ReadDirection(ActorRound::Keys(row.keys), joy, row.byJoystick, d),
                  row.steers);
        EXPECT_EQ(d, row.direction) << row.lX << "," << row.lY;
    }
}

TEST(PlayerSteering, JoystickSteersOnlyWhenEnabledAndAvailable) {
    ActorRound round({"P000", "0000"});
    JoystickState down;
    down.lY = 100;
    const KeyTable right = ActorRound::Keys({kKeyRight});
    // Joystick not enabled: its push down is ignored and the right key steps to x 10.
    round.Frame(right, down);
    EXPECT_EQ(round.PlayerSprite().screenx(), 10);

    gGlobals->fJoystick = true;
    gGlobals->fJoystickAvailable = true;
    round.PutPlayer(40, 0);  // on a square, where the player may turn
    // Now the joystick's down wins over the right key.
    round.Frame(right, down);
    EXPECT_EQ(round.PlayerSprite().screenx(), 40);
    EXPECT_EQ(round.PlayerSprite().screeny(), 10);
}

TEST(PlayerMoves, BlockedStepsTurnThePlayerWithoutSound) {
    // Walls and stones block, and so do the four edges of the map.
    const struct {
        std::vector<std::string> grid;
        int key;
        int32_t facing;
    } table[] = {
        {{"0S", "WP"}, kKeyLeft, kDirLeft},   {{"0S", "WP"}, kKeyUp, kDirUp},
        {{"0S", "WP"}, kKeyRight, kDirRight}, {{"0S", "WP"}, kKeyDown, kDirDown},
        {{"P0", "00"}, kKeyUp, kDirUp},       {{"P0", "00"}, kKeyLeft, kDirLeft},
    };
    // At (40, 40) there is a wall to the left, a stone above and the map's end right and below; at
    // (0, 0) the map ends above and left. Each press only turns the player.
    for (const auto& row : table) {
        ActorRound round(row.grid);
        const int16_t x = round.PlayerSprite().screenx();
        const int16_t y = round.PlayerSprite().screeny();
        round.Frame(ActorRound::Keys({row.key}));
        EXPECT_EQ(round.PlayerSprite().Direction(), row.facing);
        EXPECT_EQ(round.PlayerSprite().screenx(), x);
        EXPECT_EQ(round.PlayerSprite().screeny(), y);
        EXPECT_EQ(round.Plays(gGlobals->bufSoundPlayer), 0);
    }
}

TEST(PlayerMoves, StepDigsMovesTheMarkAndPlaysTheDigSound) {
    ActorRound round({"Pxx", "000"});
    round.Frame();
    EXPECT_EQ(round.PlayerSprite().screenx(), 0);
    EXPECT_EQ(round.Plays(gGlobals->bufSoundPlayer), 0);

    // The map keeps letters finer than 40-pixel squares, so pixels 0 and 10 read differently after
    // one step.
    round.Frame(ActorRound::Keys({kKeyRight}));
    EXPECT_EQ(round.PlayerSprite().screenx(), 10);
    EXPECT_EQ(round.At(0, 0), '0');
    EXPECT_EQ(round.At(10, 0), 'P');
    // The box at (10, 0) reaches 10 pixels into the first clay square.
    EXPECT_EQ(round.At(40, 0), '0');
    EXPECT_EQ(round.At(50, 0), 'x');
    EXPECT_EQ(round.Plays(gGlobals->bufSoundPlayer), 1);
}

// A started step runs on to the next square even with no key; a turn onto the other axis waits for
// x 40, while a reverse comes on the very next frame.
TEST(PlayerMoves, ThePlayerStopsAndTurnsOnlyOnSquares) {
    // Frame by frame: the keys held, and where the player stands after that frame.
    const struct {
        const char* what;
        std::vector<std::vector<int>> keys;
        std::vector<std::pair<int16_t, int16_t>> at;
    } table[] = {
        {"a tap carries a whole square",
         {{kKeyRight}, {}, {}, {}, {}},
         {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 0}}},
        {"a turn waits for the square",
         {{kKeyRight}, {kKeyDown}, {kKeyDown}, {kKeyDown}, {kKeyDown}},
         {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 10}}},
        {"turning back is at once", {{kKeyRight}, {kKeyLeft}, {}}, {{10, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto& row : table) {
        ActorRound round({"Pxxx", "xxxx"});
        for (size_t i = 0; i < row.keys.size(); ++i) {
            KeyTable keys{};
            // Each key assigns a whole new table, so only the last key listed would be held; every
            // list here has at most one.
            for (int key : row.keys[i]) keys = ActorRound::Keys({key});
            round.Frame(keys);
            EXPECT_EQ(round.PlayerSprite().screenx(), row.at[i].first)
                << row.what << ", frame " << i;
            EXPECT_EQ(round.PlayerSprite().screeny(), row.at[i].second)
                << row.what << ", frame " << i;
        }
    }
}

TEST(PlayerMoves, APlayerHeldUpBetweenSquaresCanTurnBack) {
    ActorRound round({"P0WW", "0000"});
    // Ten pixels short of the wall's square: a step on would touch the wall.
    round.PutPlayer(50, 0);
    round.PlayerSprite().Direction(kDirRight);
    // Down is refused between squares and the way right is blocked, so the player stays at (50,
    // 0).
    round.Frame(ActorRound::Keys({kKeyDown}));
    EXPECT_EQ(round.PlayerSprite().screenx(), 50);
    EXPECT_EQ(round.PlayerSprite().screeny(), 0);
    // Turning back is allowed off a square.
    round.Frame(ActorRound::Keys({kKeyLeft}));
    EXPECT_EQ(round.PlayerSprite().screenx(), 40);
}

TEST(PlayerMoves, ViewFollowsThePlayerBeyondTheBounds) {
    // 30 by 12 squares make a map 1200 by 480 pixels.
    std::vector<std::string> grid(12, std::string(30, '0'));
    grid[0][0] = 'P';
    ActorRound round(grid);
    round.PutPlayer(300, 200);
    round.Player().CenterScreenByPlayer();
    int16_t sx = -1, sy = -1;
    round.Map().GetSegment(sx, sy);
    ASSERT_EQ(sx, 0);
    ASSERT_EQ(sy, 0);

    const KeyTable right = ActorRound::Keys({kKeyRight});
    // The loop ends with the player at 430 and the view not yet moved.
    while (round.PlayerSprite().screenx() <= 420) {
        round.Frame(right);
        round.Map().GetSegment(sx, sy);
        ASSERT_EQ(sx, 0) << round.PlayerSprite().screenx();
    }
    // The step from 430 scrolls by 4; from then on every step scrolls by 10.
    round.Frame(right);
    round.Map().GetSegment(sx, sy);
    EXPECT_EQ(sx, 4);
    EXPECT_EQ(sy, 0);
    for (int i = 0; i < 3; ++i) {
        round.Frame(right);
        round.Map().GetSegment(sx, sy);
        // The player stays at view x 436, the 440 of the first scroll less its 4.
        EXPECT_EQ(round.PlayerSprite().screenx() - sx, 436);
        EXPECT_EQ(round.PlayerSprite().SegmentX(), sx);
    }
}

TEST(PlayerMoves, ViewClampsAtTheMapEdges) {
    // Exactly one view in size: it never scrolls.
    std::vector<std::string> grid(11, std::string(16, '0'));
    // 16 by 11 squares of 40 make exactly 640 by 440; the player starts in the far corner at (600,
    // 400).
    grid[10][15] = 'P';
    ActorRound round(grid);
    const KeyTable left = ActorRound::Keys({kKeyLeft});
    round.Player().CenterScreenByPlayer();
    for (int i = 0; i < 20; ++i) {
        round.Frame(i % 2 ? left : ActorRound::Keys({kKeyUp}));
        int16_t sx = -1, sy = -1;
        round.Map().GetSegment(sx, sy);
        ASSERT_EQ(sx, 0);
        ASSERT_EQ(sy, 0);
    }
}

TEST(PlayerLives, ETakesOneLifePerPressAndNoneOnceTheRoundHasEnded) {
    ActorRound round({"P0"});
    const int16_t lives = round.Game().Lives();
    const KeyTable e = ActorRound::Keys({kKeyE});
    // E costs a life at once and the game goes on.
    round.Frame(e);
    EXPECT_EQ(round.Game().Lives(), lives - 1);
    EXPECT_EQ(round.Game().Status(), 0);
    // No dying animation: the player stays alive in this attempt.
    EXPECT_EQ(round.PlayerSprite().Status(), kStatusAlive);
    round.Frames(3, e);  // held
    round.Frame();
    round.Frame(e);  // pressed again, but this round is already lost
    EXPECT_EQ(round.Game().Lives(), lives - 1);
}

TEST(PlayerLives, EPressedAsTheLastLifeEndsEndsTheGameOnce) {
    ActorRound round({"P0"});
    // Of the five lives a round starts with here, as the Escape test shows, one is left.
    round.Game().AddLife(-4);
    round.Game().Points(50);
    // A lower score already listed, so the game's 50 points make the second entry.
    gGlobals->gHiscores.AddHiscore(10, "LOW");
    round.Player().Kill();
    for (int frames = 0; round.PlayerSprite().Status() == kStatusDying && frames < 200; ++frames)
        round.Frame();
    ASSERT_EQ(round.PlayerSprite().Status(), kStatusDead);
    // This frame reports the last life lost, and E goes down in it.
    round.Frame(ActorRound::Keys({kKeyE}));
    EXPECT_EQ(round.Game().Lives(), 0);
    EXPECT_TRUE(round.Game().Over());
    EXPECT_EQ(gGlobals->gHiscores.Count(), 2);
}

TEST(PlayerKeys, EscapeHeldDownAsksOnceWhetherToLeave) {
    ActorRound round({"P0"});
    const KeyTable escape = ActorRound::Keys({kKeyEscape});
    const uint32_t start = round.clock.world->now;
    round.Frame(escape);  // the question opens; the keyboard answers No
    const uint32_t answered = round.clock.world->now;
    // The question takes time of its own beyond the frame's 35 ms.
    EXPECT_GT(answered - start, 35u);
    round.Frames(3, escape);
    EXPECT_EQ(round.clock.world->now - answered, 3u * 35u);  // no question while it is held
    EXPECT_EQ(round.Game().Lives(), 5);
}

TEST(PlayerLives, DyingIgnoresKeysAndTheDeadFrameStillSteps) {
    ActorRound round({"P000"});
    const int16_t lives = round.Game().Lives();
    round.Player().Kill();
    // A second Kill while dying plays no second sound.
    round.Player().Kill();
    EXPECT_EQ(round.Plays(gGlobals->bufSoundPlayerDead), 1);

    // Right and E held through the dying frames neither move the player nor cost a life.
    const KeyTable everything = ActorRound::Keys({kKeyRight, kKeyE});
    int frames = 0;
    while (round.PlayerSprite().Status() == kStatusDying && frames < 200) {
        round.Frame(everything);
        ++frames;
    }
    ASSERT_EQ(round.PlayerSprite().Status(), kStatusDead);
    EXPECT_EQ(round.PlayerSprite().screenx(), 0);
    EXPECT_EQ(round.Game().Lives(), lives);

    // The frame after the animation ends reports the lost life and still steps.
    round.Frame(ActorRound::Keys({kKeyRight}));
    EXPECT_EQ(round.Game().Lives(), lives - 1);
    EXPECT_EQ(round.PlayerSprite().screenx(), 10);
}

}  // namespace
}  // namespace tunnex
