/*
 * Tests the menu widget and the hiscore table. MenuTest loads five pictures through a FakeDisplay
 * and builds a main menu whose Options item leads to a submenu. It initialises both menus on a
 * 640x480 recording screen with no keyboard or sounds, and installs a service that counts surface
 * restores. The tests then check item storage, bar layout, state lookups through submenus and what
 * DrawMenu blits. The hiscore tests write lines scrambled by Scramble, or tables built by TableOf,
 * then load them and compare the result through Entries; saving is checked by reloading and
 * reading back the raw bytes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Fakes.h"
#include "MeClsHiscore.h"
#include "MeClsMenu.h"
#include "TestFiles.h"

namespace tunnex {
namespace {

using fakes::FakeDisplay;
using fakes::FakeSurface;

// The menu with the game's picture sizes on a recording screen.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ASSERT_TRUE stops the test if a picture fails to load; FakeDisplay only fails for paths
        // in its missing set, which stays empty here.
        ASSERT_TRUE(bg.Load(display, "menubg.bmp", 640, 137));
        ASSERT_TRUE(bar.Load(display, "menubar.bmp", 300, 82, -1, 1, 2));
        ASSERT_TRUE(letters.Load(display, "letters.bmp", 378, 17, 0, 27, 1));
        ASSERT_TRUE(check.Load(display, "check.bmp", 26, 26));
        ASSERT_TRUE(slider.Load(display, "slider.bmp", 125, 170, -1, 1, 5));
        // The ids 101, 102 and 301 are what GetCheckerState and GetSliderState look up later.
        // Sound starts checked, Music unchecked, and the slider starts at level 4 with a maximum
        // of 5.
        options.AddItem("Sound", kMenuChecker, nullptr, false, 101, true);
        options.AddItem("Music", kMenuChecker, nullptr, false, 102, false);
        options.AddItem("Game speed", kMenuSlider, nullptr, false, 301, false, 4, 5);
        options.AddItem("Back", kMenuPlain, nullptr, true);
        main.AddItem("New game");
        // The submenu is linked by pointer, so options must live as long as main; both are fixture
        // members.
        main.AddItem("Options", kMenuPlain, &options);
        main.AddItem("Exit game", kMenuPlain, nullptr, true);
        for (MeClsMenu* menu : {&main, &options}) {
            // No keyboard and no sounds are given, because these tests only lay out, look up and
            // draw.
            menu->Init(nullptr, 0, screen, &bg, &bar, &letters, &check, &slider, nullptr, nullptr);
        }
        MenuServices services;
        // DrawMenu calls this once per draw, which DrawsHeaderBarsTextAndMarks checks through
        // restores.
        services.restoreAllSurfaces = [this] { ++restores; };
        SetMenuServices(services);
    }
    // The installed lambda captures this, so it is cleared before the fixture goes away and cannot
    // be called by a later test.
    void TearDown() override { SetMenuServices({}); }

    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>();
    std::shared_ptr<FakeSurface> screen = std::make_shared<FakeSurface>(640, 480);
    LibraryClsBitmap bg, bar, letters, check, slider;
    MeClsMenu main, options;
    int restores = 0;
};

// Items are numbered from 1, and their text is stored in capitals.
TEST_F(MenuTest, KeepsItemsInCapitalsInTheOrderAdded) {
    ASSERT_EQ(main.ItemCount(), 3);
    EXPECT_EQ(main.ItemText(1), "NEW GAME");
    EXPECT_EQ(main.Submenu(2), &options);
    EXPECT_TRUE(main.IsExiter(3));
    EXPECT_EQ(options.ItemId(3), 301);
    EXPECT_EQ(options.SliderMaxRange(3), 5);
}

// A menu holds at most 20 items: the 21st throws std::out_of_range and the count stays at 20.
TEST_F(MenuTest, ATwentyFirstItemIsRefused) {
    MeClsMenu menu;
    for (int i = 0; i < 20; ++i) menu.AddItem("item");
    EXPECT_THROW(menu.AddItem("one too many"), std::out_of_range);
    EXPECT_EQ(menu.ItemCount(), 20);
}

// The 300-wide bars are centred on the 640-wide screen: (640 - 300) / 2 = 170, to 470. Each bar is
// 41 high (half of the 82-high bar picture), so item 1 spans 167 to 208 and item 3 starts 2 * 41
// lower, with no gap between bars.
TEST_F(MenuTest, ItemBarsStandBelowTheHeader) {
    const Rect first = main.GetItemRect(1);
    EXPECT_EQ(first.left, 170);
    EXPECT_EQ(first.top, 167);
    EXPECT_EQ(first.right, 470);
    EXPECT_EQ(first.bottom, 208);
    EXPECT_EQ(main.GetItemRect(3).top, 167 + 2 * 41);
}

// Lookups on main find ids held by its Options submenu. An unknown id answers false for a checker
// and 0 for a slider.
TEST_F(MenuTest, StatesAreFoundThroughTheSubmenus) {
    EXPECT_TRUE(main.GetCheckerState(101));
    EXPECT_FALSE(main.GetCheckerState(102));
    EXPECT_FALSE(main.GetCheckerState(999));
    EXPECT_EQ(main.GetSliderState(301), 4);
    EXPECT_EQ(main.GetSliderState(999), 0);
}

TEST_F(MenuTest, AClickIsNotTakenWhileNoMenuRuns) {
    // Clicks return false while no menu runs, whether single or double, and nothing gets
    // highlighted.
    EXPECT_FALSE(main.ProcessMouseClick(200, 180));
    EXPECT_FALSE(main.ProcessMouseClick(200, 180, true));
    EXPECT_EQ(main.Active(), 0);
}

TEST_F(MenuTest, DrawsHeaderBarsTextAndMarks) {
    // The expected draw order is a fill of the whole screen, then the header blitted at top 0,
    // then bars, text and marks. Only the active bar (item 1) comes from the lower half of the bar
    // picture (srcRect.top 41). The check mark sits at 470 + 80 - 13 = 537, and the slider picture
    // is 170 / 5 = 34 per level, so level 4 uses row 3 * 34.
    options.DrawMenu(1);
    EXPECT_EQ(restores, 1);
    ASSERT_FALSE(screen->fills.empty());
    EXPECT_EQ(screen->fills[0].first.right, 640);
    EXPECT_EQ(screen->fills[0].first.bottom, 480);
    ASSERT_FALSE(screen->blts.empty());
    EXPECT_EQ(screen->blts[0].src, bg.GetSurface());  // header first, at the top
    EXPECT_EQ(screen->blts[0].dst.top, 0);
    int highlightedBars = 0, checkMarks = 0, sliderFrames = 0;
    for (const auto& b : screen->blts) {
        if (b.src == bar.GetSurface() && b.srcRect.top == 41) ++highlightedBars;
        if (b.src == check.GetSurface()) {
            ++checkMarks;
            EXPECT_EQ(b.dst.left, 470 + 80 - 13);
        }
        if (b.src == slider.GetSurface()) {
            ++sliderFrames;
            EXPECT_EQ(b.srcRect.top, 3 * 34);  // level 4
        }
    }
    EXPECT_EQ(highlightedBars, 1);
    EXPECT_EQ(checkMarks, 1);  // Sound is on
    EXPECT_EQ(sliderFrames, 1);
    // Music is off: its box is cleared to colour 0 beside its bar.
    const Rect music = options.GetItemRect(2);
    bool cleared = false;
    for (const auto& [rect, colour] : screen->fills) {
        cleared |= rect.top == music.top && rect.left == 537 && rect.right == 563 && colour == 0;
    }
    EXPECT_TRUE(cleared);
}

// A stored line written the way the game scrambles it, with `fillers` filler characters per group.
std::string Scramble(const std::string& plain, int fillers) {
    // Each plain character becomes one group: the character plus kScrambleOffset, then a count
    // byte of kCountBase plus fillers, then that many filler bytes counting up from kFillerLow.
    // With fillers 2, every character takes 4 bytes.
    std::string stored;
    for (char c : plain) {
        stored.push_back(static_cast<char>(static_cast<unsigned char>(c) + kScrambleOffset));
        stored.push_back(static_cast<char>(kCountBase + fillers));
        for (int i = 0; i < fillers; ++i) stored.push_back(static_cast<char>(kFillerLow + i));
    }
    return stored;
}

TEST(Hiscore, LoadsTheScrambledLineWithNamesInLowerCase) {
    testfiles::TempFolder folder;
    const auto file = folder.path() / "hiscore.dat";
    // The three records use different filler counts per group, so loading must read each count
    // byte rather than assume one length.
    std::string line = Scramble("JOHN=500&", 3) + Scramble("ann=-20&", 0) + Scramble("x=1", 9);
    testfiles::WriteBytes(file, std::vector<uint8_t>(line.begin(), line.end()));
    {
        std::ofstream append(file, std::ios::binary | std::ios::app);
        // The trailing CRLF matches what Save writes (see the save test) and must not become part
        // of a record.
        append << "\r\n";
    }
    MeClsHiscore table;
    table.Load(file.string());
    ASSERT_EQ(table.Count(), 2);  // the last record has no "&"
    std::string name;
    int32_t score = 0;
    ASSERT_TRUE(table.GetHiscore(1, name, score));
    EXPECT_EQ(name, "john");
    EXPECT_EQ(score, 500);
    ASSERT_TRUE(table.GetHiscore(2, name, score));
    EXPECT_EQ(name, "ann");
    EXPECT_EQ(score, -20);
    // A failed GetHiscore leaves name as the previous successful call set it.
    EXPECT_FALSE(table.GetHiscore(3, name, score));
    EXPECT_EQ(name, "ann");
}

TEST(Hiscore, AMissingOrDamagedFileKeepsWhatCouldBeRead) {
    testfiles::TempFolder folder;
    MeClsHiscore missing;
    missing.Load((folder.path() / "none.dat").string());
    EXPECT_EQ(missing.Count(), 0);
    // Even when the file is missing, the path is remembered, which is what lets a later Save
    // create the file.
    EXPECT_EQ(missing.Path(), (folder.path() / "none.dat").string());

    struct Case {
        std::string stored;
        int entries;
    };
    std::string brokenCount = Scramble("a=1&b=2&", 1);
    // With one filler, each group is 3 bytes, so 3 * 4 + 1 is the count byte of the fifth group,
    // the name b. A count below kCountBase ends decoding there, so only a=1 survives.
    brokenCount[3 * 4 + 1] = static_cast<char>(kCountBase - 2);  // would step back
    std::string brokenData = Scramble("a=1&b=2&", 0);
    // With no fillers, each group is 2 bytes, so 2 * 4 is the data byte of the name b.
    brokenData[2 * 4] = static_cast<char>(kScrambleOffset - 1);  // the name b
    const Case cases[] = {
        {brokenCount, 1},
        {brokenData, 1},                   // decoding stops at a data character below the offset
        {Scramble("a=1&b=x&c=3&", 2), 1},  // a score that is no number ends the reading
        {Scramble("nothing&a=1&", 0), 1},  // a record without "=" is skipped
        {std::string("\xC8", 1), 0},       // too short for one group
    };
    // Every case writes the same path and loads it into a fresh table, so no entries carry over
    // between cases.
    for (const Case& c : cases) {
        const auto file = folder.path() / "hiscore.dat";
        testfiles::WriteBytes(file, std::vector<uint8_t>(c.stored.begin(), c.stored.end()));
        MeClsHiscore table;
        table.Load(file.string());
        EXPECT_EQ(table.Count(), c.entries);
    }
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Walks the entries from 1 until GetHiscore fails.
std::vector<std::pair<std::string, int32_t>> Entries(const MeClsHiscore& table) {
    std::vector<std::pair<std::string, int32_t>> out;
    std::string name;
    int32_t score = 0;
    for (int16_t i = 1; table.GetHiscore(i, name, score); ++i) out.emplace_back(name, score);
    return out;
}

// A table read from a file, names "a", "b", ... in the order given (AddHiscore
// alone could not build one with a lower score after a higher one).
MeClsHiscore TableOf(const std::vector<int32_t>& scores) {
    // Names come from the index ('a' + i), so a vector of more than 26 scores would produce
    // non-letter names. One filler is used per group.
    testfiles::TempFolder folder;
    const auto file = folder.path() / "hiscore.dat";
    std::string plain;
    for (size_t i = 0; i < scores.size(); ++i)
        plain += std::string(1, static_cast<char>('a' + i)) + "=" + std::to_string(scores[i]) + "&";
    const std::string line = Scramble(plain, 1);
    testfiles::WriteBytes(file, std::vector<uint8_t>(line.begin(), line.end()));
    MeClsHiscore table;
    table.Load(file.string());
    return table;
}

TEST(Hiscore, AScoreQualifiesWhenItWouldStandAmongTheFirstNine) {
    // Qualified(score, places) holds when the score would land within the first places positions,
    // placed after every equal score already present. An empty table takes any score.
    MeClsHiscore empty;
    EXPECT_TRUE(empty.Qualified(0, 9));
    empty.AddHiscore(0, "ZERO");
    // AddHiscore keeps names as given; only loading from a file lowers them.
    EXPECT_EQ(Entries(empty), (std::vector<std::pair<std::string, int32_t>>{{"ZERO", 0}}));

    // A table with free places takes every score, each after the equal ones.
    MeClsHiscore one = TableOf({500});
    EXPECT_TRUE(one.Qualified(10, 9));
    EXPECT_TRUE(one.Qualified(500, 9));
    MeClsHiscore four = TableOf({500, 300, 300, 100});
    four.AddHiscore(300, "NEW");  // after both 300s, before 100
    four.AddHiscore(100, "LOW");  // after the older 100
    four.AddHiscore(-5, "LAST");
    EXPECT_EQ(Entries(four), (std::vector<std::pair<std::string, int32_t>>{{"a", 500},
                                                                           {"b", 300},
                                                                           {"c", 300},
                                                                           {"NEW", 300},
                                                                           {"d", 100},
                                                                           {"LOW", 100},
                                                                           {"LAST", -5}}));
    // In the seven-entry table, -5 would stand eighth, inside nine places; with 0 places nothing
    // qualifies.
    EXPECT_TRUE(four.Qualified(-5, 9));  // eighth place
    EXPECT_FALSE(four.Qualified(0, 0));  // no place at all

    MeClsHiscore ten = TableOf({1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
    // 250 would stand ninth, ahead of the 200 in that place. 200 goes after the existing 200, so
    // it would be tenth.
    EXPECT_TRUE(ten.Qualified(250, 9));   // beats the 9th, 200
    EXPECT_FALSE(ten.Qualified(200, 9));  // tenth, after the 200 already there
    EXPECT_FALSE(ten.Qualified(150, 9));  // beats only the 10th
    ten.AddHiscore(250, "NINTH");
    // AddHiscore keeps all entries, so the table grows to 11 rather than being cut to ten.
    ASSERT_EQ(ten.Count(), 11);
    std::string name;
    int32_t score = 0;
    ASSERT_TRUE(ten.GetHiscore(9, name, score));
    EXPECT_EQ(name, "NINTH");
    EXPECT_FALSE(ten.GetHiscore(12, name, score));
}

TEST(Hiscore, SavedTablesComeBackWhateverTheFillerInLowerCase) {
    testfiles::TempFolder folder;
    const std::string file = (folder.path() / "hiscore.dat").string();
    MeClsHiscore table;
    table.Load(file);  // no file yet: Save creates it
    const std::vector<std::pair<std::string, int32_t>> entries = {
        {"JOHN", 12340}, {"MARY ANN", 900}, {"Z", 900}, {"AB CD EF GH IJ", 0}};
    for (const auto& [name, score] : entries) table.AddHiscore(score, name);
    // Because the fillers differ from save to save, three rounds cover more stored forms. Each
    // round needs a trailing CRLF, no comma, quote, CR or LF before it, and a reload that gives
    // the same entries in lower case.
    for (int round = 0; round < 3; ++round) {  // each save draws other filler
        table.Save();
        const auto bytes = ReadBytes(file);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[bytes.size() - 2], '\r');
        EXPECT_EQ(bytes.back(), '\n');
        for (size_t i = 0; i + 2 < bytes.size(); ++i) {
            EXPECT_TRUE(bytes[i] != ',' && bytes[i] != '"' && bytes[i] != '\r' && bytes[i] != '\n')
                << "stored code " << int(bytes[i]) << " at " << i;
        }
        MeClsHiscore loaded;
        loaded.Load(file);
        auto expected = Entries(table);
        for (auto& [name, score] : expected)
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(Entries(loaded), expected);
    }
    // One entry A=10: five groups of 2 to 2 + the largest filler count characters.
    const std::string stored = MeClsHiscore::EncodeScores("A=10&");
    EXPECT_EQ(MeClsHiscore::DecodeScores(stored), "A=10&");
    EXPECT_GE(stored.size(), 10u);
    EXPECT_LE(stored.size(), 5u * (2 + kMaxFillers));
}

TEST(Hiscore, AFailedSaveKeepsTheTableThatWasThere) {
    testfiles::TempFolder folder;
    const std::string file = (folder.path() / "hiscore.dat").string();
    MeClsHiscore table;
    table.Load(file);
    table.AddHiscore(500, "KEPT");
    table.Save();
    const auto before = ReadBytes(file);
    // The new file cannot be written beside the old one.
    std::filesystem::create_directory(file + ".new");
    table.AddHiscore(900, "LOST");
    table.Save();
    EXPECT_EQ(ReadBytes(file), before);
    MeClsHiscore nowhere;
    nowhere.AddHiscore(1, "X");
    // A table that was never loaded has no path, so Save must do nothing and must not throw.
    nowhere.Save();  // never loaded: no file to write, nothing happens
}

}  // namespace
}  // namespace tunnex
