/*
 * Tests MeClsLevelMap::LoadLevelMap. The fixture tests encode plain lines with
 * levelfile::EncodeLevelText, write them to a temporary folder, load one round, and check the
 * return value and the map's getters. Under the fixture's Init(10, 4), a file square spans 4 x 4
 * map squares of 10 pixels, so a grid 3 file squares wide is 3 x 4 x 10 = 120 pixels wide. The
 * cases cover finding the round, painting grid letters into map squares, header keys, the checksum
 * line after EndMap, head-line parsing, limits that make a load fail, and the block side each
 * letter gets from its element size.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LevelFile.h"
#include "LevelScramble.h"
#include "MeClsLevelMap.h"
#include "TestLevelFiles.h"

namespace tunnex {
namespace {

using testing::FilledGrid;
using testing::Join;
using testing::RoundLines;

class LevelMapLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        map = std::make_unique<MeClsLevelMap>();
        map->Init(10, 4);
        // Size 1 gives clay a block side of 4 / 1 = 4, so an 'x' covers its whole file square;
        // letters never given a size keep side 1 and mark one map square.
        map->InitSetElementSize("x", 1);
    }
    std::string WriteLevel(const std::vector<std::string>& plainLines) {
        return folder.Write("level.lvm", levelfile::EncodeLevelText(plainLines)).string();
    }
    bool Load(const std::vector<std::string>& plainLines, int16_t round) {
        return map->LoadLevelMap(WriteLevel(plainLines), round);
    }

    testing::TempFolder folder;
    std::unique_ptr<MeClsLevelMap> map;
};

const std::vector<std::string> kSmallGrid{"WxS", "CM0", "PLE"};

TEST_F(LevelMapLoad, FindsTheWantedRoundAnywhereInTheFile) {
    // Text before the first head line, a bare Round line included, is passed over, and round 2 is
    // picked out from between rounds 1 and 3.
    const auto file = Join({{"some preface", "Round"},
                            RoundLines(1, {"texture=one.bmp"}, {"xxxx"}),
                            RoundLines(2, {"texture=two.bmp", "music=two.mid"}, kSmallGrid),
                            RoundLines(3, {"texture=three.bmp"}, {"WWWW", "WWWW"})});
    ASSERT_TRUE(Load(file, 2));
    EXPECT_EQ(map->TextureFileName(), "two.bmp");
    EXPECT_EQ(map->MusicFileName(), "two.mid");
    EXPECT_EQ(map->WidthFileSq(), 3);
    EXPECT_EQ(map->HeightFileSq(), 3);
    EXPECT_EQ(map->WidthPx(), 120);
    EXPECT_EQ(map->HeightPx(), 120);
    EXPECT_EQ(map->filename(), (folder.Path() / "level.lvm").string());
    const std::string letters = "WxSCM0PLE";
    // Square i lies at column i % 3 and row i / 3, so i = 5 is column 2, row 1, letter '0'.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(map->GetMapFileSq(static_cast<int16_t>(i % 3), static_cast<int16_t>(i / 3)),
                  letters[static_cast<std::size_t>(i)]);
    }
    ASSERT_TRUE(Load(file, 3));
    EXPECT_EQ(map->HeightFileSq(), 2);
}

TEST_F(LevelMapLoad, ClayFillsItsFileSquareOtherLettersOnlyTheirCorner) {
    ASSERT_TRUE(Load(RoundLines(1, {}, {"xS"}), 1));
    for (int row = 0; row < 4; ++row) {
        // File square (0,0) holds 'x' and fills map columns 0 to 3 of rows 0 to 3; the 'S' at file
        // square (1,0) marks only map square (4,0) and leaves the rest of its block '0'.
        EXPECT_EQ(map->MapRow(row).substr(0, 9), row == 0 ? "xxxxS0000" : "xxxx00000") << row;
    }
    EXPECT_EQ(map->MapRow(4).substr(0, 8), "00000000");
    // Every row of the 250 x 250 map is full length whatever the grid size, and a row index past
    // the map gives an empty string.
    for (int row = 0; row < 250; ++row) ASSERT_EQ(map->MapRow(row).size(), 250u);
    EXPECT_TRUE(map->MapRow(250).empty());
}

TEST_F(LevelMapLoad, ShorterAndLongerGridLines) {
    // The first grid line sets the width, 3 here, though later lines are 1 and 5 long; a short
    // line leaves its missing squares '0'.
    ASSERT_TRUE(Load(RoundLines(1, {}, {"WWW", "W", "WWWWW"}), 1));
    EXPECT_EQ(map->WidthFileSq(), 3);
    EXPECT_EQ(map->GetMapFileSq(1, 1), '0');
    EXPECT_EQ(map->GetMapFileSq(4, 2), 'W');  // painted, though outside the playfield
    // A later line longer than the map is painted up to the map's edge only.
    ASSERT_TRUE(Load(RoundLines(1, {}, {"WW", std::string(70, 'x')}), 1));
    EXPECT_EQ(map->WidthFileSq(), 2);
    // File row 1 covers map rows 4 to 7; its 70 squares would need 280 map columns, so 250 are
    // written.
    EXPECT_EQ(map->MapRow(4), std::string(250, 'x'));
    EXPECT_EQ(map->MapRow(7), std::string(250, 'x'));
}

struct HeaderCase {
    const char* name;
    std::vector<std::string> header;
    std::string texture;
    std::string music;
};

TEST_F(LevelMapLoad, HeaderKeys) {
    const HeaderCase cases[] = {
        {"plain keys", {"texture=a.bmp", "music=a.mid"}, "a.bmp", "a.mid"},
        {"capital keys", {"TEXTURE=B.bmp", "Music=b.mid"}, "B.bmp", "b.mid"},
        {"space before = is another key", {"texture =c.bmp", "music= c.mid"}, "", " c.mid"},
        {"later line wins", {"texture=1.bmp", "texture=2.bmp"}, "2.bmp", ""},
        {"value after the first =", {"music=x=y.mid"}, "", "x=y.mid"},
        {"lines without = and other keys", {"hello", "name=Deep", "=odd"}, "", ""},
    };
    // One map is reused, so the expected empty names also show that each load clears the previous
    // round's names. Keys match without regard to case, the value is everything after the first
    // '=' including a leading space, a space before '=' makes an unknown key, and a repeated key
    // keeps its last value.
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(RoundLines(4, c.header, {"x"}), 4)) << c.name;
        EXPECT_EQ(map->TextureFileName(), c.texture) << c.name;
        EXPECT_EQ(map->MusicFileName(), c.music) << c.name;
    }
}

// Each line weighs as in LineWeight: Round7 gives 1925, Map 607 and EndMap 2054, so the matching
// line reads checksum=4586.
TEST_F(LevelMapLoad, ChecksumOfTheThreeLineRound) {
    const int32_t sum = levelfile::LineWeight("Round7") + levelfile::LineWeight("Map") +
                        levelfile::LineWeight("EndMap");
    const auto round = [&](const std::string& map, const std::string& checksum) {
        return std::vector<std::string>{"Round7", map, "EndMap", checksum};
    };
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool valid;
    } cases[] = {
        {"matching", round("Map", "checksum=" + std::to_string(sum)), true},
        {"capital key", round("Map", "CheckSum=" + std::to_string(sum)), true},
        {"one off", round("Map", "checksum=" + std::to_string(sum + 1)), false},
        {"one character of Map changed", round("Maq", "checksum=" + std::to_string(sum)), false},
        {"a character added to Map", round("Map.", "checksum=" + std::to_string(sum)), false},
        {"no number", round("Map", "checksum=abc"), false},
        {"no checksum line", round("Map", "Round8"), true},
        {"other text after EndMap", round("Map", "check=1"), true},
    };
    // A line after EndMap whose key reads checksum in any case must carry a number equal to the
    // sum. Any other line, or the end of the file, leaves the round valid.
    for (const auto& c : cases) EXPECT_EQ(Load(c.lines, 7), c.valid) << c.name;
    EXPECT_TRUE(Load({"Round7", "Map", "EndMap"}, 7)) << "end of file after EndMap";
}

TEST_F(LevelMapLoad, AWrongChecksumStillPaintsTheGrid) {
    auto lines = RoundLines(3, {"texture=t.bmp"}, {"xW", "CP"});
    lines.back() = "checksum=12";
    // The load reports failure, yet the grid, its size and the texture are already set, unlike the
    // failures in HangAndOverrunCasesFail, which leave the width at 0.
    EXPECT_FALSE(Load(lines, 3));
    EXPECT_EQ(map->WidthFileSq(), 2);
    EXPECT_EQ(map->HeightFileSq(), 2);
    EXPECT_EQ(map->GetMapFileSq(1, 0), 'W');
    EXPECT_EQ(map->GetMapFileSq(1, 1), 'P');
    EXPECT_EQ(map->TextureFileName(), "t.bmp");
}

TEST_F(LevelMapLoad, PrecedingRoundsDoNotCountTowardTheChecksum) {
    auto file = Join({RoundLines(1, {}, {"xx"}), RoundLines(2, {}, {"WW"})});
    EXPECT_TRUE(Load(file, 2));
    // A line added to round 1 breaks its checksum only.
    file.insert(file.begin() + 1, "texture=z.bmp");
    EXPECT_TRUE(Load(file, 2));
    EXPECT_FALSE(Load(file, 1));
}

TEST_F(LevelMapLoad, HeadLineNeedsANumber) {
    // Round must be capitalised and followed by a number, with or without a space, that ends the
    // line. A bare Round line never counts as round 0, and a negative number is accepted. 99999
    // would wrap in 16 bits to 99999 - 65536 - 65536 = -31073, yet round -31073 is not found.
    const struct {
        std::vector<std::string> lines;
        int16_t round;
        bool found;
    } cases[] = {
        {Join({{"Round"}, RoundLines(0, {}, {"x"}, false)}), 0, true},
        {{"Round", "Map", "W", "EndMap"}, 0, false},
        {{"Round 5", "Map", "W", "EndMap"}, 5, true},
        {{"Round5x", "Map", "W", "EndMap"}, 5, false},
        {{"round5", "Map", "W", "EndMap"}, 5, false},
        {{"Round99999", "Map", "W", "EndMap"}, -31073, false},
        {{"Round-3", "Map", "W", "EndMap"}, -3, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.lines, c.round), c.found) << c.lines.front();
        if (c.found) {
            EXPECT_EQ(map->HeightFileSq(), 1);
        }
    }
}

TEST_F(LevelMapLoad, HangAndOverrunCasesFail) {
    // 62 x 8 = 496 stones plus 5 more make 501, one over the 500 accepted in
    // LimitsThemselvesAreAccepted.
    const auto manyStones = Join({FilledGrid(62, 8, 'S'), {"SSSSS"}});
    const auto manyCoins = Join({FilledGrid(62, 8, 'C'), {"CCCCC"}});
    // At CheckGrid's ten frames per file square (38440 for 62 x 62), a 62 x 53 grid needs 32860
    // frames and fails, while 62 x 52 needs 32240 and loads. The last case is one stored line
    // holding newlines, which decoding does not split.
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"end of file before the head", RoundLines(1, {}, {"x"})},
        {"end of file before Map", {"Round2", "texture=a.bmp"}},
        {"end of file before EndMap", {"Round2", "Map", "xxx", "xxx"}},
        {"grid 63 wide", RoundLines(2, {}, FilledGrid(63, 11, 'x'))},
        {"grid 63 high", RoundLines(2, {}, FilledGrid(16, 63, 'x'))},
        {"501 stones", RoundLines(2, {}, manyStones)},
        {"501 coins", RoundLines(2, {}, manyCoins)},
        {"time allowance over 32767", RoundLines(2, {}, FilledGrid(62, 53, 'x'))},
        {"file that reads as one unending line", {"Round2\nMap\nx\nEndMap"}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Load(c.lines, 2)) << c.name;
        EXPECT_EQ(map->WidthFileSq(), 0) << c.name;
    }
    EXPECT_FALSE(map->LoadLevelMap((folder.Path() / "missing.lvm").string(), 1));
}

TEST_F(LevelMapLoad, LimitsThemselvesAreAccepted) {
    EXPECT_TRUE(Load(RoundLines(2, {}, FilledGrid(62, 52, 'x')), 2));
    EXPECT_EQ(map->WidthPx(), 2480);
    std::vector<std::string> grid = Join({FilledGrid(62, 8, 'S'), {std::string(4, 'S')}});
    EXPECT_TRUE(Load(RoundLines(2, {}, grid), 2)) << "500 stones";
    EXPECT_TRUE(Load(RoundLines(2, {}, FilledGrid(1, 62, 'x')), 2)) << "62 high";
}

TEST(LevelMapElementSize, BlockSideRoundsHalvesToEven) {
    // The side is squares per file square divided by the size, rounded half to even, so 4 / 3
    // gives 1. A size of 0 or less keeps the default side 1.
    const struct {
        int16_t squaresPerFilesq;
        int16_t size;
        int16_t side;
    } cases[] = {
        {4, 1, 4},  {4, 2, 2}, {4, 3, 1}, {4, 4, 1},
        {4, 5, 1},  {4, 7, 1}, {4, 8, 0},  // 0.5 rounds to 0
        {6, 4, 2},                         // 1.5 rounds to 2
        {10, 4, 2},                        // 2.5 rounds to 2
        {14, 4, 4},                        // 3.5 rounds to 4
        {4, 0, 1},                         // refused: the default size
        {4, -2, 1},
    };
    for (const auto& c : cases) {
        MeClsLevelMap map;
        map.Init(10, c.squaresPerFilesq);
        map.InitSetElementSize("S", c.size);
        // Set with "S" and read with 's', so letters match without regard to case. 'W', never
        // given a size, keeps side 1.
        EXPECT_EQ(map.ElementBlockSide('s'), c.side) << c.squaresPerFilesq << "/" << c.size;
        EXPECT_EQ(map.ElementBlockSide('W'), 1);
    }
}

TEST(LevelMapElementSize, EachLetterKeepsItsFirstSize) {
    MeClsLevelMap map;
    map.Init(10, 4);
    map.InitSetElementSize("x", 1);
    map.InitSetElementSize("X", 4);
    // 'X' shares the entry made for 'x', so its size 4 is ignored and the side stays 4 / 1 = 4.
    EXPECT_EQ(map.ElementBlockSide('X'), 4);
    map.Init(10, 4);  // a new Init starts a new table
    // Side 1 is the default, not the 4 that the size set before this Init gave.
    EXPECT_EQ(map.ElementBlockSide('x'), 1);
}

}  // namespace
}  // namespace tunnex
