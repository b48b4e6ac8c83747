/*
 * Tests falling stones on small maps that ActorRound builds from rows of letters, where one letter
 * is one 40-pixel cell. Each call to Map().StoneFall() advances every stone by one frame, so the
 * tests count frames and then check screen positions, map letters, modes, directions, sounds,
 * points and the monsters left. ResetGameRandom() puts the game's random sequence back at its
 * start, so a test can read the value a stone is about to draw and then rewind before the stone
 * draws it.
 */
#include <gtest/gtest.h>

#include "ActorRound.h"
#include "GameRandom.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"
#include "clsPlayer.h"
#include "clsStone.h"

namespace tunnex {
namespace {

using testing_support::ActorRound;

// Screen position of a stone, with defaulted equality so EXPECT_EQ can compare two positions
// directly.
struct StonePos {
    int16_t x, y;
    bool operator==(const StonePos&) const = default;
};

// Reads the position from the stone's MePlayer sprite, which holds its screen coordinates.
StonePos PosOf(clsStone& stone) {
    return {stone.MePlayer().screenx(), stone.MePlayer().screeny()};
}

TEST(Stones, StandFourFramesThenFallAndRollOnAtRandom) {
    ActorRound round({"S0", "00", "00", "xx"});
    ResetGameRandom();
    // Peeks at the first random number to predict the stone's roll direction (0.5 or more means
    // left), then rewinds so the stone draws that same number.
    const int32_t expected = GameRandom() >= 0.5 ? kDirLeft : kDirRight;
    ResetGameRandom();

    clsStone& stone = round.Map().Stone(0);
    // The stone stands for four frames, then falls 20 pixels a frame, so it reaches row 2 (y 80)
    // on the eighth call; the ninth call is the frame spent resting there.
    const int16_t heights[] = {0, 0, 0, 0, 20, 40, 60, 80, 80};
    for (int16_t y : heights) {
        round.Map().StoneFall();
        EXPECT_EQ(stone.MePlayer().screeny(), y);
    }
    // The map letters move with the stone: 'S' in the new cell, '0' left behind in the start cell.
    EXPECT_EQ(round.At(0, 80), 'S');
    EXPECT_EQ(round.At(0, 0), '0');
    EXPECT_EQ(stone.Mode(), clsStone::kModeRolling);
    EXPECT_EQ(stone.MePlayer().Direction(), expected);
    EXPECT_EQ(stone.RunDirection(), expected);
    // The landing plays the stone sound exactly once.
    EXPECT_EQ(round.Plays(gGlobals->bufSoundStone), 1);
}

TEST(Stones, StoneOnAStoneRollsLeftWhenBothSidesAreOpenAndKeepsThatWay) {
    ActorRound round({"0S0", "0S0", "0xx"});
    ResetGameRandom();
    clsStone& top = round.Map().Stone(0);
    // The 40-frame cap ends the loop if the stone never starts rolling, so the ASSERT below
    // reports the failure instead of the test hanging.
    for (int frame = 0; frame < 40 && top.Mode() != clsStone::kModeRolling; ++frame)
        round.Map().StoneFall();
    ASSERT_EQ(top.RunDirection(), kDirLeft);
    // Off the lower stone, down the open column, and landed at the bottom.
    for (int frame = 0; frame < 40 && !(PosOf(top) == StonePos{0, 80}); ++frame)
        round.Map().StoneFall();
    // (0, 80) is the bottom-left cell: one column left of the lower stone and two rows down.
    ASSERT_EQ(PosOf(top), (StonePos{0, 80}));
    round.Map().StoneFall();
    EXPECT_EQ(top.Mode(), clsStone::kModeRolling);
    EXPECT_EQ(top.MePlayer().Direction(), kDirLeft);
    // The landing drew no random number: the sequence is still at its start.
    const double next = GameRandom();
    ResetGameRandom();
    EXPECT_EQ(next, GameRandom());
    // The lower stone has not moved from its start cell.
    EXPECT_EQ(PosOf(round.Map().Stone(1)), (StonePos{40, 40}));
}

TEST(Stones, AStoneUnderAnotherStoneNeverRolls) {
    // The top stone is held by walls on both sides; the middle one has open sides.
    ActorRound round({"WSW", "0S0", "0S0", "xxx"});
    std::vector<StonePos> start;
    // Records each start position so that, after 60 frames, every stone can be checked for not
    // having moved; "<< i" names the stone that failed.
    for (int i = 0; i < round.Map().StoneCount(); ++i) start.push_back(PosOf(round.Map().Stone(i)));
    for (int frame = 0; frame < 60; ++frame) round.Map().StoneFall();
    for (int i = 0; i < round.Map().StoneCount(); ++i)
        EXPECT_EQ(PosOf(round.Map().Stone(i)), start[i]) << i;
}

TEST(Stones, PlayerUnderAStoneHoldsIt) {
    ActorRound round({"S0", "P0", "00"});
    // Runs whole game frames, so the player and the stone both act.
    round.Frames(30);
    EXPECT_EQ(PosOf(round.Map().Stone(0)), (StonePos{0, 0}));
    EXPECT_EQ(round.PlayerSprite().Status(), kStatusAlive);
}

TEST(Stones, FallingStoneKillsThePlayerAndOneMonsterAtOnce) {
    ActorRound round({"0S0M", "0000", "0P00"});
    // The monster waits beside the player, inside the stone's way.
    clsMonster& monster = *round.Map().Monsters()[0];
    // Moves the monster: clears its letter at its start cell (120, 0) and places it at (70, 80),
    // which overlaps the stone's column and sits next to the player's cell.
    round.Map().Map().SetMapPxValueOnePoint(120, 0, "0");
    monster.SetPos(70, 80);
    round.Map().Map().SetMapPxValueOnePoint(70, 80, "M");

    clsStone& stone = round.Map().Stone(0);
    // Stops as soon as the monster list shrinks; the cap of 20 frames keeps a failing run from
    // looping forever.
    for (int frame = 0; frame < 20 && round.Map().Monsters().size() == 1; ++frame)
        round.Map().StoneFall();
    EXPECT_TRUE(round.Map().Monsters().empty());
    EXPECT_EQ(round.At(70, 80), '0');
    EXPECT_EQ(round.PlayerSprite().Status(), kStatusDying);
    // Points for the one monster the stone killed.
    EXPECT_EQ(round.Game().Points(), 100);
    EXPECT_EQ(round.Plays(gGlobals->bufSoundStone), 1);
    // The stone stops one row above the bottom row, where the player and the monster were.
    EXPECT_EQ(PosOf(stone), (StonePos{40, 40}));
}

}  // namespace
}  // namespace tunnex
