/*
 * Checks MeClsLevelMap's pixel-rectangle reads and writes on a map loaded in SetUp, where each of
 * the 250 x 250 map squares is 10 pixels wide. kShapes pairs rectangles, with and without the
 * force flag, with the squares each must cover. The tests compare GetMapPxString's length and
 * letters against that table, and check RectHasAny, BoxHasAny and WindowHasAny against the text of
 * the same query, on fixed and fixed-seed random cases. The last tests show that writes with
 * extreme coordinates stay inside the map and store only the first character of their string.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LevelFile.h"
#include "MeClsLevelMap.h"
#include "TestLevelFiles.h"

namespace tunnex {
namespace {

// A map loaded from a one-square round: every square "0", every row full.
class LevelMapQuery : public ::testing::Test {
  protected:
    void SetUp() override {
        map = std::make_unique<MeClsLevelMap>();
        map->Init(10, 4);
        testing::TempFolder folder;
        const auto file = folder.Write(
            "empty.lvm", levelfile::EncodeLevelText(testing::RoundLines(1, {}, {"0"})));
        ASSERT_TRUE(map->LoadLevelMap(file.string(), 1));
    }
    // Writes one map square through the pixel-point setter at the square's top-left pixel, ten
    // pixels per square under Init(10, 4).
    void Mark(int col, int row, char letter) {
        map->SetMapPxValueOnePoint(static_cast<int16_t>(col * 10), static_cast<int16_t>(row * 10),
                                   std::string(1, letter));
    }

    std::unique_ptr<MeClsLevelMap> map;
};

struct ShapeCase {
    const char* name;
    // A pixel rectangle, corner and size. The box at (130,70) of size 40 spans pixels 130 to 169,
    // which are columns 13 to 16.
    int16_t x, y, w, h;
    // With force set, the table leaves out the square holding the rectangle's first pixel in each
    // direction: x = 0 starts at column 1 and x = 10 at column 2, while the starts -40 and -30
    // still begin at 0.
    bool force;
    // firstCol 0 with lastCol -1 marks a shape covering no square. The left-of-map shape is one:
    // its last pixel, -101, truncates to column -10, not to 0.
    int firstCol, lastCol, firstRow, lastRow;  // the squares the query must cover
};

// The columns and rows each shape covers, near every edge of the map.
const ShapeCase kShapes[] = {
    {"window at (0,0)", -40, -40, 80, 80, true, 0, 3, 0, 3},
    {"window at (40,40)", 0, 0, 80, 80, true, 1, 7, 1, 7},
    {"window at (10,20)", -30, -20, 80, 80, true, 0, 4, 0, 5},
    {"window at (50,0)", 10, -40, 80, 80, true, 2, 8, 0, 3},
    {"box at (0,0)", 0, 0, 40, 40, false, 0, 3, 0, 3},
    {"box at (130,70)", 130, 70, 40, 40, false, 13, 16, 7, 10},
    {"box at the far corner", 2460, 2460, 40, 40, false, 246, 249, 246, 249},
    {"window at the far corner", 2420, 2420, 80, 80, true, 243, 249, 243, 249},
    {"window past the far corner", 2460, 2460, 80, 80, true, 247, 249, 247, 249},
    {"row under a stone", 40, 80, 40, 1, false, 4, 7, 8, 8},
    {"negative corner, truncated toward zero", -15, -9, 20, 20, false, 0, 0, 0, 1},
    // The far corner at (-2, -2) truncates toward zero into square 0.
    {"ending just left of and above the map", -32768, -32768, 32767, 32767, false, 0, 0, 0, 0},
    {"huge rectangle", -100, -100, 32000, 32000, false, 0, 249, 0, 249},
    {"far outside", 32000, 32000, 700, 700, false, 0, -1, 0, -1},
    {"zero width", 100, 100, 0, 40, false, 0, -1, 0, -1},
    {"negative height", 100, 100, 40, -1, false, 0, -1, 0, -1},
    {"left of the map", -200, 40, 100, 40, false, 0, -1, 0, -1},
};

TEST_F(LevelMapQuery, EveryShapeCoversExactlyItsSquares) {
    for (const auto& c : kShapes) {
        // An empty shape expects an empty string and no match.
        const bool empty = c.lastCol < c.firstCol || c.lastRow < c.firstRow;
        const int cols = empty ? 0 : c.lastCol - c.firstCol + 1;
        const int rows = empty ? 0 : c.lastRow - c.firstRow + 1;
        EXPECT_EQ(map->GetMapPxString(c.x, c.y, c.w, c.h, c.force).size(),
                  static_cast<std::size_t>(cols * rows))
            << c.name;
        // A mark inside the covered squares is seen, one just outside is not.
        const std::pair<int, int> probes[] = {
            {c.firstCol, c.firstRow},     {c.lastCol, c.lastRow},     {c.firstCol - 1, c.firstRow},
            {c.firstCol, c.firstRow - 1}, {c.lastCol + 1, c.lastRow}, {c.lastCol, c.lastRow + 1}};
        for (const auto& [col, row] : probes) {
            // Probes one step outside can fall off the map; those are skipped.
            if (col < 0 || row < 0 || col > 249 || row > 249) continue;
            const bool inside = !empty && col >= c.firstCol && col <= c.lastCol &&
                                row >= c.firstRow && row <= c.lastRow;
            Mark(col, row, 'M');
            const std::string text = map->GetMapPxString(c.x, c.y, c.w, c.h, c.force);
            EXPECT_EQ(text.find('M') != std::string::npos, inside)
                << c.name << " square " << col << "," << row;
            EXPECT_EQ(map->RectHasAny(c.x, c.y, c.w, c.h, c.force, "M"), inside)
                << c.name << " square " << col << "," << row;
            // Restores the square so that the next probe sees only its own mark.
            Mark(col, row, '0');
        }
    }
}

TEST_F(LevelMapQuery, WindowAndBoxHelpersMatchTheirQueries) {
    Mark(3, 3, 'S');
    Mark(7, 7, 'C');
    Mark(0, 4, 'W');
    EXPECT_TRUE(map->WindowHasAny(0, 0, "S"));
    // The window at (40,40) is the forced rectangle over pixels 0 to 79, which covers columns and
    // rows 1 to 7, so it holds (3,3) and (7,7).
    EXPECT_TRUE(map->WindowHasAny(40, 40, "CS"));
    EXPECT_FALSE(map->WindowHasAny(40, 40, "W"));  // column 0 lies left of the window
    EXPECT_TRUE(map->WindowHasAny(0, 40, "W"));
    EXPECT_TRUE(map->BoxHasAny(0, 0, "S"));
    // The box at (40,40) covers columns and rows 4 to 7, which misses the stone at (3,3).
    EXPECT_FALSE(map->BoxHasAny(40, 40, "S"));
    // An empty letter string matches nothing.
    EXPECT_FALSE(map->WindowHasAny(40, 40, ""));
}

TEST_F(LevelMapQuery, LetterTestsAgreeWithTheTextOnAScatteredMap) {
    const std::string letters = "0xWSCMPLKBE";
    // Every seventh square, counted in row order, gets the next letter of the cycle.
    for (int i = 0; i < 250 * 250; i += 7)
        Mark(i % 250, i / 250, letters[(i / 7) % letters.size()]);
    uint32_t state = 12345;
    // A fixed-seed generator, so every run draws the same rectangles.
    const auto next = [&state](int span) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(span));
    };
    const MapLetterSet wanted("WSCLKBE");
    for (int trial = 0; trial < 3000; ++trial) {
        // Corners run from -300 to 2699 and sizes from -10 to 109, so rectangles cross every edge
        // and some are empty.
        const auto x = static_cast<int16_t>(next(3000) - 300);
        const auto y = static_cast<int16_t>(next(3000) - 300);
        const auto w = static_cast<int16_t>(next(120) - 10);
        const auto h = static_cast<int16_t>(next(120) - 10);
        const bool force = next(2) == 1;
        const std::string text = map->GetMapPxString(x, y, w, h, force);
        EXPECT_EQ(map->RectHasAny(x, y, w, h, force, wanted),
                  text.find_first_of("WSCLKBE") != std::string::npos)
            << x << "," << y << "," << w << "," << h;
    }
}

// The actors' two shapes, with letter sets of their own, against the text of
// the same query: a box or window anywhere on or around the map.
TEST_F(LevelMapQuery, BoxAndWindowTestsAgreeWithTheirTextQueries) {
    const std::string letters = "0xWSCMPLKBEN";
    uint32_t state = 2024;
    const auto next = [&state](int span) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(span));
    };
    for (int i = 0; i < 4000; ++i) {
        Mark(next(250), next(250), letters[static_cast<std::size_t>(next(12))]);
    }
    for (int trial = 0; trial < 4000; ++trial) {
        std::string wanted;
        for (char letter : letters) {
            if (next(4) == 0) wanted.push_back(letter);
        }
        const MapLetterSet set(wanted);
        // Corners on multiples of 10 like the actors', and now and then off them.
        const int step = next(5) == 0 ? 1 : 10;
        // Draws values from -100 to 2599, rounded toward zero to a multiple of the step.
        const auto x = static_cast<int16_t>((next(2700) - 100) / step * step);
        const auto y = static_cast<int16_t>((next(2700) - 100) / step * step);
        // These are the two queries that BoxHasAny and WindowHasAny at (x, y) must agree with: 40
        // x 40 from the corner, and 80 x 80 forced from 40 pixels up and left of it.
        const std::string box = map->GetMapPxString(x, y, 40, 40, false);
        const std::string window = map->GetMapPxString(static_cast<int16_t>(x - 40),
                                                       static_cast<int16_t>(y - 40), 80, 80, true);
        const auto holds = [&wanted](const std::string& text) {
            return !wanted.empty() && text.find_first_of(wanted) != std::string::npos;
        };
        EXPECT_EQ(map->BoxHasAny(x, y, set), holds(box)) << x << "," << y << " " << wanted;
        EXPECT_EQ(map->WindowHasAny(x, y, set), holds(window)) << x << "," << y << " " << wanted;
    }
}

TEST_F(LevelMapQuery, WritesWithWildCoordinatesStayInsideTheMap) {
    const struct {
        const char* name;
        int16_t x, y, w, h;
    } writes[] = {
        {"all negative", -32768, -32768, -32768, -32768},
        {"all largest", 32767, 32767, 32767, 32767},
        {"past the corner", 2495, 2495, 100, 100},
        {"negative start, huge size", -32768, -32768, 32767, 32767},
        {"right of the map", 2500, 0, 40, 40},
        {"below the map", 0, 2500, 40, 40},
    };
    for (const auto& w : writes) {
        map->SetMapPxValue(w.x, w.y, w.w, w.h, "W");
        map->SetMapPxValueOnePoint(w.x, w.y, "W");
        map->SetMapFileSq(w.x, w.y, "W");
    }
    // No write grew or cut a row: all 250 rows keep 250 squares.
    for (int row = 0; row < 250; ++row) ASSERT_EQ(map->MapRow(row).size(), 250u);
    EXPECT_TRUE(map->MapRow(250).empty());
    EXPECT_EQ(map->MapRow(251), "");
    EXPECT_EQ(map->MapRow(-1), "");
    // Only the squares the rectangles really reach were written.
    EXPECT_EQ(map->MapRow(249)[249], 'W');  // past the corner
    EXPECT_EQ(map->MapRow(0)[0], 'W');      // negative start raised to square 0
    // (100,100) is untouched. The negative-start rectangle ends at pixel -2, which truncates into
    // square 0 only, as with the matching entry in kShapes.
    EXPECT_EQ(map->MapRow(100)[100], '0');
    // File squares off the grid read as '\0'.
    EXPECT_EQ(map->GetMapFileSq(63, 0), '\0');
    EXPECT_EQ(map->GetMapFileSq(-1, 0), '\0');
}

TEST_F(LevelMapQuery, WritesPutTheFirstCharacterOnly) {
    map->SetMapPxValue(41, 45, 40, 40, "Sxyz");
    // The write covers pixels 41 to 80 and 45 to 84, so columns and rows 4 to 8; the query over
    // pixels 40 to 89 reads those same 5 x 5 = 25 squares.
    EXPECT_EQ(map->GetMapPxString(40, 40, 50, 50, false), std::string(25, 'S'));
    map->SetMapPxValue(0, 0, 40, 40, "");  // nothing to write
    EXPECT_EQ(map->MapRow(0)[0], '0');
    map->SetMapPxValueOnePoint(-7, 19, "P");
    // -7 truncates toward zero into column 0, and 19 falls in row 1.
    EXPECT_EQ(map->MapRow(1)[0], 'P');
    map->SetMapFileSq(2, 3, "C");
    // File square (2,3) starts at map column 2 x 4 = 8 and row 3 x 4 = 12.
    EXPECT_EQ(map->MapRow(12)[8], 'C');
    EXPECT_EQ(map->GetMapFileSq(2, 3), 'C');
}

}  // namespace
}  // namespace tunnex
