/*
 * Tests that build a playable level set from a folder of round text files or from an existing
 * level file, and that check set names, per-set password seeds and the command line. The fixture
 * points TUNNEX_HOME at a fresh temporary folder for each test and unsets it afterwards, so each
 * built set lands under that folder at sets/<name>/. RoundFile writes the input rounds. The tests
 * read the built rounds.lvm back through levelfile::DecodeLevelText to see the lines the game
 * would load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "LevelFile.h"
#include "LevelSet.h"
#include "MainMenu.h"
#include "TestFiles.h"
#include "TestLevelFiles.h"

namespace tunnex::editor {
namespace {

namespace fs = std::filesystem;

// Builds one screen of 16 by 11 clay squares, with the player start at (1,1) and the given letter
// at (6,1), headed "Round<number>". For example, RoundFile(7, 'E') gives row 1 as
// "xPxxxxExxxxxxxxx", the line the first test looks for in the built file.
std::string RoundFile(int number, char coin) {
    std::string text = "Round" + std::to_string(number) + "\nname=R\ntexture=earth.bmp\nMap\n";
    for (int y = 0; y < 11; ++y) {
        std::string line(16, 'x');
        if (y == 1) line[1] = 'P';
        if (y == 1) line[6] = coin;
        text += line + "\n";
    }
    return text + "EndMap\n";
}

class LevelSets : public ::testing::Test {
  protected:
    // Overwrite is 1, so any TUNNEX_HOME already in the environment is replaced and built sets go
    // into the temporary home.
    void SetUp() override { setenv("TUNNEX_HOME", (home.path()).c_str(), 1); }
    void TearDown() override { unsetenv("TUNNEX_HOME"); }

    // Built sets go into home and input rounds into sources, so a test can tell what
    // PrepareLevelSet wrote from what it only read.
    testfiles::TempFolder home;
    testfiles::TempFolder sources;
};

TEST_F(LevelSets, AFolderOfRoundsIsBuiltIntoTheSetsOwnFolder) {
    const fs::path folder = sources.path() / "My Caves";
    fs::create_directories(folder);
    // Played in name order, whatever numbers the files carry.
    testfiles::WriteAll(folder / "a.txt", RoundFile(7, 'C'));
    // a.txt and b.txt both claim Round7 and c.txt claims Round1, yet the heads come out Round1,
    // Round2, Round3. The set is renumbered by file name, and notes.md is not counted, which
    // leaves 3 rounds.
    testfiles::WriteAll(folder / "b.txt", RoundFile(7, 'E'));
    testfiles::WriteAll(folder / "c.txt", RoundFile(1, 'C'));
    testfiles::WriteAll(folder / "notes.md", "not a round");
    RoundSet set;
    std::vector<std::string> problems, warnings;
    ASSERT_TRUE(PrepareLevelSet(folder.string(), set, problems, warnings));
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(set.rounds, 3);
    // The folder name "My Caves" becomes the set folder "My_Caves", the same rule SetName shows
    // below.
    EXPECT_EQ(set.levelFile, (home.path() / "sets/My_Caves/rounds.lvm").string());
    EXPECT_EQ(set.hiscoreFile, (home.path() / "sets/My_Caves/hiscore.dat").string());
    // Only the first three characters are compared, and they must differ from the shipped seed's.
    EXPECT_NE(set.passwordSeed.substr(0, 3), PasswordSeed.substr(0, 3));
    // The game's reader takes every round, in file-name order.
    const auto lines = levelfile::DecodeLevelText(testfiles::ReadAll(set.levelFile));
    std::vector<std::string> heads;
    for (const std::string& line : lines) {
        if (line.starts_with("Round")) heads.push_back(line);
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"Round1", "Round2", "Round3"}));
    // This is b.txt's row 1 with its 'E', so the second built round holds the content of b.txt.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "xPxxxxExxxxxxxxx"), lines.end());
}

TEST_F(LevelSets, PasswordsDifferFromTheShippedOnes) {
    // A seed is six characters and is fixed for a given name. A different name gives a different
    // seed, and for rounds 1 to 20 no password may match the shipped one.
    const std::string seed = SetPasswordSeed("caves");
    EXPECT_EQ(seed.size(), 6u);
    EXPECT_EQ(seed, SetPasswordSeed("caves"));
    EXPECT_NE(seed, SetPasswordSeed("other"));
    for (int16_t round = 1; round <= 20; ++round) {
        EXPECT_NE(LevelPassword(seed, round), LevelPassword(PasswordSeed, round));
    }
}

TEST_F(LevelSets, SetNamesAreSafeFolderNames) {
    // Only the last path part counts, with a trailing slash ignored. Spaces, dots and ';' become
    // '_', an extension is dropped (desert.lvm gives desert), ".." gives "__" and an empty path
    // gives "set".
    EXPECT_EQ(SetName("/tmp/x/My Caves/"), "My_Caves");
    EXPECT_EQ(SetName("packs/desert.lvm"), "desert");
    EXPECT_EQ(SetName("../.."), "__");
    EXPECT_EQ(SetName(""), "set");
    EXPECT_EQ(SetName("a/b../c;rm"), "c_rm");
}

TEST_F(LevelSets, BadSetsAreRefusedWithTheirReasons) {
    std::vector<std::string> problems, warnings;
    RoundSet set;
    EXPECT_FALSE(PrepareLevelSet((sources.path() / "missing").string(), set, problems, warnings));
    // problems is reused across calls and holds exactly one entry each time. So PrepareLevelSet
    // must clear it rather than append to it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no such folder"), std::string::npos);

    const fs::path empty = sources.path() / "empty";
    fs::create_directories(empty);
    EXPECT_FALSE(PrepareLevelSet(empty.string(), set, problems, warnings));
    EXPECT_NE(problems.at(0).find("no round files"), std::string::npos);

    const fs::path broken = sources.path() / "broken";
    fs::create_directories(broken);
    testfiles::WriteAll(broken / "a.txt", RoundFile(1, 'C'));
    // A Map with no EndMap and a short row. The refusal names the offending file, and no
    // rounds.lvm is left behind for the set.
    testfiles::WriteAll(broken / "b.txt", "Round2\nMap\nxxx\n");
    EXPECT_FALSE(PrepareLevelSet(broken.string(), set, problems, warnings));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("b.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.path() / "sets/broken/rounds.lvm"));
}

TEST_F(LevelSets, ABuiltLevelFileIsCheckedAndPlayedInFileOrder) {
    // Two rounds, one all clay and one all '0', encoded into a .lvm file. PrepareLevelSet takes a
    // level file as well as a folder, and the set name comes from the file's stem.
    std::vector<std::string> lines =
        testing::RoundLines(1, {"texture=earth.bmp"}, testing::FilledGrid(16, 11, 'x'));
    const auto second =
        testing::RoundLines(2, {"texture=earth.bmp"}, testing::FilledGrid(16, 11, '0'));
    lines.insert(lines.end(), second.begin(), second.end());
    const fs::path file = sources.path() / "pack.lvm";
    std::string error;
    ASSERT_TRUE(levelfile::WriteFileAtomically(file, levelfile::EncodeLevelText(lines), error));
    RoundSet set;
    std::vector<std::string> problems, warnings;
    ASSERT_TRUE(PrepareLevelSet(file.string(), set, problems, warnings));
    EXPECT_EQ(set.rounds, 2);
    EXPECT_EQ(set.levelFile, (home.path() / "sets/pack/rounds.lvm").string());
    // Warnings do not make PrepareLevelSet fail; only problems do.
    EXPECT_FALSE(warnings.empty());  // neither round has a start: said, but playable

    const auto played = levelfile::DecodeLevelText(testfiles::ReadAll(set.levelFile));
    EXPECT_EQ(std::count(played.begin(), played.end(), "Round2"), 1);
    // The source level file must be byte-for-byte unchanged after building.
    EXPECT_EQ(testfiles::ReadAll(file), levelfile::EncodeLevelText(lines));  // only read

    // A round whose checksum does not hold is damaged: refused.
    lines[1] = "texture=ice.bmp";
    // lines[1] is round 1's texture line, which was changed after RoundLines built the round. Its
    // checksum no longer matches, so the whole set is refused.
    ASSERT_TRUE(levelfile::WriteFileAtomically(file, levelfile::EncodeLevelText(lines), error));
    EXPECT_FALSE(PrepareLevelSet(file.string(), set, problems, warnings));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("checksum"), std::string::npos);
}

TEST(EditorCommandLine, EditAndLevelsAreUnderstood) {
    // --windowed clears fullscreen, and a bare --edit defaults to round.txt. --levels needs a name
    // and cannot be combined with --record or --edit; either case gives Action::Wrong.
    CommandLine line = ParseCommandLine({"--edit", "cave.txt", "--windowed"});
    EXPECT_EQ(line.action, CommandLine::Action::Edit);
    EXPECT_EQ(line.roundFile, "cave.txt");
    EXPECT_FALSE(line.fullscreen);
    line = ParseCommandLine({"--edit"});
    EXPECT_EQ(line.roundFile, "round.txt");
    line = ParseCommandLine({"--levels", "caves"});
    EXPECT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_EQ(line.levelSet, "caves");
    EXPECT_EQ(ParseCommandLine({"--levels"}).action, CommandLine::Action::Wrong);
    EXPECT_EQ(ParseCommandLine({"--levels", "a", "--record", "x"}).action,
              CommandLine::Action::Wrong);
    EXPECT_EQ(ParseCommandLine({"--levels", "a", "--edit", "x"}).action,
              CommandLine::Action::Wrong);
}

}  // namespace
}  // namespace tunnex::editor
