/*
 * Tests the level tools. CheckGrid reports a round's grid problems as text; BuildLevelFile turns
 * plain source rounds into the encoded level file, and DecodeLevelFile gives that text back;
 * CheckLevelFile reports on a whole level file and its data folder. Two fixture tests hold the
 * committed level file under the source tree to the check and to its sources. Grids start from a
 * clay screen with letters placed by With, and problems are matched by substring through Mentions,
 * so a case names only the part of a message it relies on. The built file is also loaded through
 * MeClsLevelMap, which shows the game accepts its checksums.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LevelFile.h"
#include "LevelTools.h"
#include "MeClsLevelMap.h"
#include "TestLevelFiles.h"

namespace tunnex::leveltools {
namespace {

namespace fs = std::filesystem;

// A 16 x 11 round of clay with the player in the top-left corner.
std::vector<std::string> ClayScreen() {
    // 15 x 11 is refused and 16 x 11 accepted, so this is the narrowest screen the check takes.
    auto grid = testing::FilledGrid(16, 11, 'x');
    grid[0][0] = 'P';
    return grid;
}

std::vector<std::string> With(std::vector<std::string> grid,
                              std::initializer_list<std::tuple<int, int, char>> letters) {
    // Each tuple is column, row, letter; the grid is indexed row first.
    for (const auto& [x, y, letter] : letters)
        grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = letter;
    return grid;
}

bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems) {
        if (p.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(CheckGrid, FindsEachKindOfProblem) {
    const auto coin = With(ClayScreen(), {{15, 10, 'C'}});
    // A coin in a vault of walls, and one behind a ring of stones.
    auto walled = With(coin, {{9, 4, 'W'},
                              {10, 4, 'W'},
                              {11, 4, 'W'},
                              {9, 5, 'W'},
                              {11, 5, 'W'},
                              {9, 6, 'W'},
                              {10, 6, 'W'},
                              {11, 6, 'W'},
                              {10, 5, 'C'}});
    // A ring of stones around the bonus at (4,5) blocks it just as the walls around the coin at
    // (10,5) do.
    auto stoned = With(coin, {{3, 4, 'S'},
                              {4, 4, 'S'},
                              {5, 4, 'S'},
                              {3, 5, 'S'},
                              {5, 5, 'S'},
                              {3, 6, 'S'},
                              {4, 6, 'S'},
                              {5, 6, 'S'},
                              {4, 5, 'B'}});
    // Each side is within the 62 limit, but 62 x 62 squares at 10 frames each give 38440, over
    // 32767.
    auto huge = testing::FilledGrid(62, 62, 'x');
    huge[0][0] = 'P';
    huge[61][61] = 'C';

    const struct {
        const char* name;
        std::vector<std::string> grid;
        std::string problem;  // empty: no problem at all
    } cases[] = {
        {"good round", coin, ""},
        {"level end instead of coins", With(ClayScreen(), {{8, 8, 'E'}}), ""},
        {"smaller than a screen", testing::FilledGrid(15, 11, 'x'), "not within"},
        {"wider than the map", testing::FilledGrid(63, 11, 'x'), "not within"},
        {"no player", testing::FilledGrid(16, 11, 'C'), "0 player starts"},
        {"two players", With(coin, {{5, 5, 'P'}}), "2 player starts"},
        {"nothing to win", ClayScreen(), "no coin and no level end"},
        {"coin in a walled vault", walled, "C at (10,5) cannot be reached"},
        {"bonus behind stones", stoned, "B at (4,5) cannot be reached"},
        {"monster beside the start", With(coin, {{1, 0, '0'}, {2, 0, 'M'}}),
         "can walk to the player's start in 2"},
        {"unknown letter", With(coin, {{4, 4, 'q'}}), "unknown letter 'q'"},
        {"ragged line",
         [&] {
             auto g = coin;
             g[3] += "x";
             return g;
         }(),
         "grid line 3 is 17 long"},
        {"time allowance too large", huge, "time allowance 38440 frames exceeds 32767"},
    };
    for (const auto& c : cases) {
        const auto problems = CheckGrid(c.grid);
        // An empty expected problem means the list must be empty; the first problem is printed to
        // show why it was not.
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty())
                << c.name << ": " << (problems.empty() ? "" : problems[0]);
        } else {
            EXPECT_TRUE(Mentions(problems, c.problem)) << c.name;
        }
    }
}

TEST(CheckGrid, MonsterSealedInClayIsNoDanger) {
    // With (1,0) left as clay, the monster at (2,0) gets no reported path to the start, unlike the
    // case that clears (1,0) to '0'.
    EXPECT_TRUE(CheckGrid(With(ClayScreen(), {{2, 0, 'M'}, {15, 10, 'C'}})).empty());
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Drops the checksum lines the build adds and ends every kept line with '\n', so the result
// compares with source text written the same way.
std::string WithoutChecksumLines(const std::string& text) {
    std::istringstream in(text);
    std::string line, kept;
    while (std::getline(in, line)) {
        if (!line.starts_with("checksum=")) kept += line + "\n";
    }
    return kept;
}

TEST(LevelTools, BuildThenDecodeGivesBackTheSources) {
    testing::TempFolder folder;
    fs::create_directory(folder.Path() / "src");
    const std::string round1 = "Round1\ntexture=earth.bmp\nmusic=round1.mid\nMap\nPxC\nEndMap\n";
    const std::string round2 = "Round2\nname=Two\nMap\nWWW\nPCE\nEndMap\n";
    folder.Write("src/round02.txt", round2);
    folder.Write("src/round01.txt", round1);
    folder.Write("src/notes.md", "not a round");
    const fs::path out = folder.Path() / "out.lvm";
    std::string error;
    // The expected text puts round01.txt before round02.txt, though round02.txt was written first,
    // and notes.md adds nothing to the build.
    ASSERT_TRUE(BuildLevelFile(ListSources({(folder.Path() / "src").string()}), out, error))
        << error;
    std::string text;
    ASSERT_TRUE(DecodeLevelFile(out, text, error)) << error;
    EXPECT_EQ(WithoutChecksumLines(text), round1 + round2);
    // The texts differ, so the build added at least one checksum line.
    EXPECT_NE(text, WithoutChecksumLines(text));

    // The game reads both rounds and their checksums hold.
    MeClsLevelMap map;
    map.Init(10, 4);
    EXPECT_TRUE(map.LoadLevelMap(out.string(), 1));
    EXPECT_EQ(map.TextureFileName(), "earth.bmp");
    EXPECT_TRUE(map.LoadLevelMap(out.string(), 2));
    // Round 2's grid row 1 is PCE, so file square (2,1) is 'E'.
    EXPECT_EQ(map.GetMapFileSq(2, 1), 'E');

    // Building twice gives the same bytes.
    const std::string first = ReadText(out);
    ASSERT_TRUE(BuildLevelFile(ListSources({(folder.Path() / "src").string()}), out, error));
    EXPECT_EQ(ReadText(out), first);
}

TEST(LevelTools, BuildRefusesSourcesThatAreNoRounds) {
    testing::TempFolder folder;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no head", "texture=a.bmp\nMap\nx\nEndMap\n"},
        {"no EndMap", "Round1\nMap\nx\n"},
        {"no Map", "Round1\nx\nEndMap\n"},
        {"text after EndMap", "Round1\nMap\nx\nEndMap\nchecksum=5\n"},
    };
    for (const auto& c : cases) {
        const auto source = folder.Write("bad.txt", c.text);
        std::string error;
        EXPECT_FALSE(BuildLevelFile({source}, folder.Path() / "bad.lvm", error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // None of the refused builds leaves bad.lvm behind.
    EXPECT_FALSE(fs::exists(folder.Path() / "bad.lvm"));
}

TEST(LevelTools, CheckReportsMissingRoundsFilesAndBadChecksums) {
    testing::TempFolder folder;
    fs::create_directories(folder.Path() / "data/levels");
    fs::create_directories(folder.Path() / "data/textures");
    folder.Write("data/textures/earth.bmp", "");
    auto grid = With(ClayScreen(), {{15, 10, 'C'}});
    auto lines =
        testing::Join({testing::RoundLines(1, {"texture=earth.bmp", "music=round1.mid"}, grid),
                       testing::RoundLines(3, {"texture=../x.bmp"}, grid)});
    // Replaces round 3's last line, its checksum, with a wrong one.
    lines.back() = "checksum=1";
    const auto file = folder.Write("data/levels/tunnex.lvm", levelfile::EncodeLevelText(lines));
    // Round 1's texture is not reported, so DefaultDataFolder of data/levels/tunnex.lvm reaches
    // the data folder holding textures/earth.bmp; its music file is not there and is reported.
    const auto problems = CheckLevelFile(file, DefaultDataFolder(file));
    EXPECT_TRUE(Mentions(problems, "round 1: music file"));
    EXPECT_FALSE(Mentions(problems, "round 1: texture"));
    EXPECT_TRUE(Mentions(problems, "round 2: missing"));
    EXPECT_TRUE(Mentions(problems, "round 3: checksum does not hold"));
    EXPECT_TRUE(Mentions(problems, "round 3: texture name '../x.bmp' must be a plain file name"));
    EXPECT_TRUE(Mentions(problems, "round 3: the game cannot load it"));
    // Round 70 is reported as well, so the check looks for rounds well past the last one in the
    // file.
    EXPECT_TRUE(Mentions(problems, "round 70: missing"));
}

// The committed level file, read from the source tree.
class CommittedLevelFile : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* source = std::getenv("TUNNEX_SOURCE_DIR");
        // The environment variable, when set, overrides the source directory compiled in as
        // TUNNEX_CONFIGURED_SOURCE_DIR.
        root = source != nullptr ? source : TUNNEX_CONFIGURED_SOURCE_DIR;
    }
    fs::path root;
};

TEST_F(CommittedLevelFile, PassesTheCheck) {
    const fs::path file = root / "data/levels/tunnex.lvm";
    ASSERT_TRUE(fs::exists(file));
    const auto problems = CheckLevelFile(file, root / "data");
    // Each problem becomes its own failure, so one run lists all of them.
    for (const auto& problem : problems) ADD_FAILURE() << problem;
}

TEST_F(CommittedLevelFile, IsBuiltFromTheCommittedSources) {
    std::string text, error;
    ASSERT_TRUE(DecodeLevelFile(root / "data/levels/tunnex.lvm", text, error)) << error;
    std::string sources;
    for (const auto& path : ListSources({(root / "levels").string()})) {
        std::string source = ReadText(path);
        // A source without a final newline gets one, matching the '\n' that WithoutChecksumLines
        // puts after every line.
        if (!source.empty() && source.back() != '\n') source += '\n';
        sources += source;
    }
    // Name the first line that differs rather than print two whole files.
    std::istringstream built(WithoutChecksumLines(text)), wanted(sources);
    std::string builtLine, wantedLine;
    for (int line = 1;; ++line) {
        const bool moreBuilt = static_cast<bool>(std::getline(built, builtLine));
        const bool moreWanted = static_cast<bool>(std::getline(wanted, wantedLine));
        // Both texts ended on the same line, so they match.
        if (!moreBuilt && !moreWanted) break;
        // One text ran out first or the lines differ; either way the first such line is named.
        ASSERT_TRUE(moreBuilt && moreWanted && builtLine == wantedLine)
            << "line " << line << " of the level text: '" << builtLine << "' but the sources say '"
            << wantedLine << "'; rebuild data/levels/tunnex.lvm with tunnex-levels build";
    }
}

}  // namespace
}  // namespace tunnex::leveltools
