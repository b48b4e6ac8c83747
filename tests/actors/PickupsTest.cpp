/*
 * Walks the player of small rounds into coins and bonuses, by whole frames or by calling
 * ProcessInput directly so the frame's own clock does not run, and checks points, sounds, the
 * letters left on the map, lives, and when a round is won and the next begins.
 */
#include <gtest/gtest.h>

#include "ActorRound.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsPlayer.h"

namespace tunnex {
namespace {

using testing_support::ActorRound;

TEST(Coins, TwoCoinsInReachAreTakenByOneStep) {
    ActorRound round({"P0C0", "00C0", "000C"});
    // Half a square down, between squares, on its way right.
    round.PutPlayer(0, 20);
    round.PlayerSprite().Direction(kDirRight);
    // Four 10-pixel steps take the player to (40, 20); its box ends at x 80, where the coin column
    // begins.
    round.Frames(4, ActorRound::Keys({kKeyRight}));
    EXPECT_EQ(round.Map().CoinCount(), 3);
    EXPECT_EQ(round.Game().Points(), 0);

    // At (50, 20) both coins of the third column are in reach.
    round.Frame(ActorRound::Keys({kKeyRight}));
    EXPECT_EQ(round.Map().CoinCount(), 1);
    // Ten points a coin; the coin at (120, 80) stays out of reach.
    EXPECT_EQ(round.Game().Points(), 20);
    EXPECT_EQ(round.Plays(gGlobals->bufSoundCoin), 2);
    EXPECT_EQ(round.At(80, 0), '0');
    EXPECT_EQ(round.At(80, 40), '0');
    // The last coin moved into the first freed slot.
    EXPECT_EQ(round.Map().Coin(0).screenx(), 120);
    EXPECT_EQ(round.Map().Coin(0).screeny(), 80);
    EXPECT_EQ(round.Plays(gGlobals->bufSoundWinRound), 0);
}

TEST(Coins, LastCoinWinsWithOnePointForEveryFullTenFramesLeft) {
    // A coin's 10 points plus one per full ten frames left: 1234 gives 10 + 123 = 133, 9 gives 10
    // + 0 = 10, 10 gives 10 + 1 = 11.
    const struct {
        int32_t timeLeft;
        int32_t points;
    } table[] = {{1234, 133}, {9, 10}, {10, 11}};
    for (const auto& row : table) {
        ActorRound round({"P0C0"});
        round.Frames(4, ActorRound::Keys({kKeyRight}));
        ASSERT_EQ(round.Game().Points(), 0);
        // The frame's own count-down comes after the player's step.
        gGlobals->gTimeToEnd = row.timeLeft;
        round.Player().ProcessInput(ActorRound::KeysOfAFrame({kKeyRight}), {});
        EXPECT_EQ(round.Game().Points(), row.points) << row.timeLeft;
        EXPECT_EQ(round.Map().CoinCount(), 0);
        EXPECT_EQ(round.Plays(gGlobals->bufSoundWinRound), 1);
        // The win resets the time left to 10000 and starts round 2.
        EXPECT_EQ(gGlobals->gTimeToEnd, 10000);
        EXPECT_EQ(round.Game().Status(), 0);
        EXPECT_EQ(round.Game().Round(), 2);
    }
}

TEST(Bonuses, EachBonusHasItsEffect) {
    const struct {
        char letter;
        int32_t points;
        int16_t extraLives;
        bool roundWon;
    } table[] = {{'B', 1000, 0, false}, {'L', 0, 1, false}, {'E', 0, 0, true}};
    for (const auto& row : table) {
        // The bonus sits at x 80 and the coin at x 160; five steps take the player to x 50, onto
        // the bonus but short of the coin.
        std::string line = "P0?0C";
        line[2] = row.letter;
        ActorRound round({line});
        const int16_t lives = round.Game().Lives();
        // 500 shows whether a win reset the time left.
        gGlobals->gTimeToEnd = 500;
        for (int i = 0; i < 5; ++i)
            round.Player().ProcessInput(ActorRound::KeysOfAFrame({kKeyRight}), {});
        EXPECT_TRUE(round.Map().Bonuses().empty()) << row.letter;
        EXPECT_EQ(round.At(80, 0), '0');
        EXPECT_EQ(round.Game().Points(), row.points) << row.letter;
        EXPECT_EQ(round.Game().Lives(), lives + row.extraLives) << row.letter;
        // A level end wins without a time bonus, coins or not.
        EXPECT_EQ(round.Game().Status() == 0, row.roundWon) << row.letter;
        EXPECT_EQ(gGlobals->gTimeToEnd, row.roundWon ? 10000 : 500) << row.letter;
        EXPECT_EQ(round.Map().CoinCount(), 1);
    }
}

TEST(Bonuses, TheLastCoinAndALevelEndInOneStepWinTheRoundOnce) {
    ActorRound round({"PC", "0E"});
    // One step right gives a box from 10 to 50 across and 20 to 60 down, touching the coin at (40,
    // 0) and the level end at (40, 40) together.
    round.PutPlayer(0, 20);
    round.Frame(ActorRound::Keys({kKeyRight}));
    EXPECT_EQ(round.Map().CoinCount(), 0);
    EXPECT_TRUE(round.Map().Bonuses().empty());
    EXPECT_EQ(round.Game().Round(), 2);
    EXPECT_EQ(round.Game().Status(), 0);
}

TEST(Bonuses, KillAllKillsEveryMonsterOrOnlyPlaysItsSound) {
    for (const std::string monsters : {"", "M"}) {
        // The wall row keeps the monsters apart from the player; the second grid has a monster at
        // each end.
        ActorRound round({"P0K0", "WWWW", monsters.empty() ? "0000" : "M00M"});
        round.Frames(4, ActorRound::Keys({kKeyRight}));
        EXPECT_TRUE(round.Map().Monsters().size() == (monsters.empty() ? 0u : 2u));
        round.Frame(ActorRound::Keys({kKeyRight}));
        EXPECT_TRUE(round.Map().Monsters().empty());
        // Kill-all sounds once either way, each monster killed adds one death sound, and nothing
        // scores.
        EXPECT_EQ(round.Plays(gGlobals->bufSoundPickupKillAll), 1);
        EXPECT_EQ(round.Plays(gGlobals->bufSoundMonsterDead), monsters.empty() ? 0 : 2);
        EXPECT_EQ(round.Game().Points(), 0);
    }
}

}  // namespace
}  // namespace tunnex
