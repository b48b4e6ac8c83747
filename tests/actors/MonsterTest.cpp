/*
 * Puts monsters into small rounds built from letter grids with 40-pixel squares, and steps them
 * either by their own Go, 10 pixels a call, or by whole game frames. The tests check when a
 * monster turns to chase the player, how clay and a dead end turn it, the fixed turns of a new
 * monster in open ground, and that two monsters started on one place move together.
 */
#include <gtest/gtest.h>

#include "ActorRound.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"
#include "clsPlayer.h"

namespace tunnex {
namespace {

using testing_support::ActorRound;

clsMonster& FirstMonster(ActorRound& round) {
    return *round.Map().Monsters()[0];
}

TEST(Monsters, ChaseOnlyAlongAClearCorridor) {
    // The player at (80, 0), the monster 200 pixels below in an open shaft
    // that goes on below it.
    const struct {
        const char* name;
        char between;  // the letter of file square (2, 2)
        int16_t playerX;
        bool chases;
    } table[] = {{"open", '0', 80, true},
                 {"clay", 'x', 80, false},
                 {"coin", 'C', 80, false},
                 {"bonus", 'B', 80, false},
                 {"off the column", '0', 90, false}};
    // The shaft is column 2 at x 80 and the monster starts at y 200; a chase is one step up to
    // 190, anything else lets it carry on down to 210.
    for (const auto& row : table) {
        std::vector<std::string> grid{"W0P0W", "W000W", "W000W", "W000W",
                                      "W000W", "W0M0W", "W000W", "W000W"};
        grid[2][2] = row.between;
        ActorRound round(grid);
        // Ten pixels to the side takes the player off the monster's column.
        if (row.playerX != 80) round.PutPlayer(row.playerX, 0);
        clsMonster& monster = FirstMonster(round);
        FirstMonster(round).Go();
        EXPECT_EQ(monster.MePlayer().screeny(), row.chases ? 190 : 210) << row.name;
        EXPECT_EQ(monster.MePlayer().Direction(), row.chases ? kDirUp : kDirDown) << row.name;
    }
}

TEST(Monsters, ChasingMonsterCatchesThePlayer) {
    ActorRound round({"W0P0W", "W000W", "W000W", "W000W", "W000W", "W0M0W"});
    clsMonster& monster = FirstMonster(round);
    // Sixteen steps of 10 take the monster from 200 to 40, just below the player's box; the next
    // step, to 30, overlaps it.
    for (int frame = 0; frame < 16; ++frame) monster.Go();
    EXPECT_EQ(monster.MePlayer().screeny(), 40);
    EXPECT_EQ(round.PlayerSprite().Status(), kStatusAlive);
    monster.Go();
    EXPECT_EQ(monster.MePlayer().screeny(), 30);
    EXPECT_EQ(round.PlayerSprite().Status(), kStatusDying);
    EXPECT_EQ(round.At(80, 30), 'M');
}

TEST(Monsters, NeverEntersClay) {
    ActorRound round({"xxxP", "xMxx", "xxxx"});
    // Clay on every side, so ten calls leave it on its square at (40, 40).
    for (int frame = 0; frame < 10; ++frame) FirstMonster(round).Go();
    EXPECT_EQ(FirstMonster(round).MePlayer().screenx(), 40);
    EXPECT_EQ(FirstMonster(round).MePlayer().screeny(), 40);
}

TEST(Monsters, TurnsBackOutOfADeadEnd) {
    ActorRound round({"Pxxxx", "0000M", "xxxxx"});
    clsMonster& monster = FirstMonster(round);
    // At the corridor's end the first call only turns the monster, without moving; the second
    // turns it left and steps.
    monster.Go();
    EXPECT_EQ(monster.MePlayer().screenx(), 160);
    EXPECT_EQ(monster.MePlayer().Direction(), kDirDown);
    monster.Go();
    EXPECT_EQ(monster.MePlayer().screenx(), 150);
    EXPECT_EQ(monster.MePlayer().Direction(), kDirLeft);
}

TEST(Monsters, NewMonsterInAWideAreaTurnsFourTimesThenRunsStraight) {
    std::vector<std::string> grid(7, std::string(7, '0'));
    grid[3][3] = 'M';
    grid[0][6] = 'P';
    grid[6][0] = 'W';
    ActorRound round(grid);
    clsMonster& monster = FirstMonster(round);
    // Down, right, up and left, one step each, bring it back to (120, 120); it then keeps going
    // left until the map's edge at x 0.
    const struct {
        int32_t direction;
        int16_t x, y;
    } frames[] = {{kDirDown, 120, 130}, {kDirRight, 130, 130}, {kDirUp, 130, 120},
                  {kDirLeft, 120, 120}, {kDirLeft, 110, 120},  {kDirLeft, 100, 120}};
    for (const auto& expected : frames) {
        monster.Go();
        EXPECT_EQ(monster.MePlayer().Direction(), expected.direction);
        EXPECT_EQ(monster.MePlayer().screenx(), expected.x);
        EXPECT_EQ(monster.MePlayer().screeny(), expected.y);
    }
    EXPECT_FALSE(monster.fClockwise());
    EXPECT_TRUE(monster.fStraight());
    for (int frame = 0; frame < 20; ++frame) monster.Go();
    EXPECT_EQ(monster.MePlayer().screenx(), 0);
}

TEST(Monsters, TwoMonstersShareOnePlace) {
    ActorRound round({"xxxxP", "M000M", "xxxxx"});
    auto& monsters = round.Map().Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    // Clears the second monster's letter before moving that monster onto the first at (0, 40).
    round.Map().Map().SetMapPxValueOnePoint(160, 40, "0");
    monsters[1]->SetPos(0, 40);
    for (int frame = 0; frame < 6; ++frame) {
        round.Frame();
        EXPECT_EQ(monsters[0]->MePlayer().screenx(), monsters[1]->MePlayer().screenx());
        EXPECT_EQ(monsters[0]->MePlayer().screeny(), monsters[1]->MePlayer().screeny());
    }
    // Six frames of 10 pixels take both to x 60.
    EXPECT_EQ(monsters[0]->MePlayer().screenx(), 60);
}

}  // namespace
}  // namespace tunnex
