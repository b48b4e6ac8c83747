/*
 * Tests RoundDocument, the editor's model of one round: a grid of letters plus header values.
 * Paints, rectangle fills and resizes are undoable steps, and the size is kept within the game's
 * limits. The round is saved to and loaded from text, and a check lists problems by square. A new
 * document is 16 by 11 clay ('x'). Each Paint, Fill or Resize that changes something is one step,
 * and a BeginStroke/EndStroke pair groups its paints into one step. Grid and RoundText build
 * expected grids and input text; RoundText always heads the round "Round3".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoundDocument.h"

namespace tunnex::editor {
namespace {

// Grid(16, 11, 'x') is 11 strings of 16 'x', the shape Grid() returns for a new document.
std::vector<std::string> Grid(int width, int height, char letter) {
    return std::vector<std::string>(static_cast<std::size_t>(height),
                                    std::string(static_cast<std::size_t>(width), letter));
}

// The default header gives a complete round with name, texture and music. Tests pass their own
// header lines to check how unknown lines are handled.
std::string RoundText(
    const std::vector<std::string>& grid,
    const std::string& header = "name=Test\ntexture=earth.bmp\nmusic=round1.mid\n") {
    std::string text = "Round3\n" + header + "Map\n";
    for (const std::string& line : grid) text += line + "\n";
    return text + "EndMap\n";
}

TEST(RoundDocument, ANewRoundIsOneScreenOfClay) {
    RoundDocument doc;
    EXPECT_EQ(doc.Grid(), Grid(16, 11, 'x'));
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(doc.CanUndo());
}

TEST(RoundDocument, AStrokeIsOneStepAndUndoRedoWalkTheSteps) {
    RoundDocument doc;
    // The six paints inside the stroke make one step and the lone 'P' makes a second. Two undos
    // therefore reach the blank grid, and a third returns false.
    doc.BeginStroke();
    for (int x = 2; x < 8; ++x) doc.Paint(x, 3, '0');
    doc.EndStroke();
    doc.Paint(1, 1, 'P');
    const auto painted = doc.Grid();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.At(1, 1), 'x');
    EXPECT_EQ(doc.At(5, 3), '0');
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Grid(), Grid(16, 11, 'x'));
    EXPECT_FALSE(doc.Undo());
    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Grid(), painted);
    EXPECT_FALSE(doc.Redo());
    // A new step after an undo drops what could have been redone.
    doc.Undo();
    doc.Paint(0, 0, 'W');
    EXPECT_FALSE(doc.CanRedo());
}

TEST(RoundDocument, MoreThanAHundredStepsCanBeUndone) {
    RoundDocument doc;
    // i/16 stays within 0 to 9, so the 150 paints land on 150 distinct clay squares. Each one is a
    // real change and its own step, so the history must hold at least 150 steps.
    for (int i = 0; i < 150; ++i) doc.Paint(i % 16, (i / 16) % 11, i % 2 == 0 ? 'C' : 'S');
    int undone = 0;
    while (doc.Undo()) ++undone;
    EXPECT_EQ(undone, 150);
    EXPECT_EQ(doc.Grid(), Grid(16, 11, 'x'));
}

TEST(RoundDocument, PaintingWhatIsThereOrOutsideIsNoStep) {
    RoundDocument doc;
    // Painting the letter already there, or at x = 16 or x = -1, returns false and records
    // nothing. An empty stroke adds no step either, so Modified stays false.
    EXPECT_FALSE(doc.Paint(0, 0, 'x'));
    EXPECT_FALSE(doc.Paint(16, 0, 'C'));
    EXPECT_FALSE(doc.Paint(-1, 3, 'C'));
    doc.BeginStroke();
    doc.EndStroke();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.Modified());
}

TEST(RoundDocument, FillTakesCornersInAnyOrderAndStaysInTheGrid) {
    RoundDocument doc;
    // The corners (14,9) and (12,20) give x 12 to 14 and y 9 to 20. The rows are clipped to 9 and
    // 10, since the grid has 11 rows.
    ASSERT_TRUE(doc.Fill(14, 9, 12, 20, 'W'));  // reaches below the grid
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 12 && x <= 14 && y >= 9;
            EXPECT_EQ(doc.At(x, y), inside ? 'W' : 'x') << x << "," << y;
        }
    }
    // The region is already all 'W', so Fill returns false. The single Undo then removes the first
    // fill in one go.
    EXPECT_FALSE(doc.Fill(12, 9, 14, 10, 'W'));  // nothing changes: no step
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Grid(), Grid(16, 11, 'x'));
}

TEST(RoundDocument, TheSizeStaysWithinTheGamesLimits) {
    struct Case {
        int width, height;
        bool fits;
    };
    // Both sizes must grow past 16 by 11, and neither may reach 63. Ten frames per square must
    // also stay within 32767: 62 x 52 gives 32240 and fits, while 62 x 53 gives 32860 and does
    // not. The check is symmetric, so 52 x 62 also fits.
    const Case cases[] = {
        {16, 11, false},  // the same size is no change
        {15, 11, false}, {16, 10, false}, {63, 20, false},
        {20, 63, false}, {62, 52, true},  // 10 x 62 x 52 = 32240 frames fit 16 bits
        {62, 53, false},                  // 32860 frames do not
        {52, 62, true},  {17, 12, true}};
    for (const Case& c : cases) {
        RoundDocument doc;
        EXPECT_EQ(doc.Resize(c.width, c.height), c.fits) << c.width << " x " << c.height;
        if (c.fits) {
            EXPECT_EQ(doc.Width(), c.width);
            EXPECT_EQ(doc.Height(), c.height);
        }
    }
}

TEST(RoundDocument, ResizeKeepsTheTopLeftAndAddsClay) {
    RoundDocument doc;
    // Growing to 18 by 12 keeps (15,10) and fills the new squares with clay. Shrinking back keeps
    // (3,3), and Undo restores the width of 18, so a resize is an undoable step.
    doc.Paint(15, 10, 'C');
    doc.Paint(3, 3, 'P');
    ASSERT_TRUE(doc.Resize(18, 12));
    EXPECT_EQ(doc.At(15, 10), 'C');
    EXPECT_EQ(doc.At(17, 11), 'x');
    ASSERT_TRUE(doc.Resize(16, 11));
    EXPECT_EQ(doc.At(3, 3), 'P');
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Width(), 18);
}

TEST(RoundDocument, SaveAndLoadGiveTheSameRound) {
    RoundDocument doc;
    // Header keys are matched without regard to case, as Header("TEXTURE") shows. A freshly loaded
    // document is not Modified, and its Text reproduces the saved text exactly.
    doc.SetHeader("name", "Deep Shaft");
    doc.SetHeader("texture", "ice.bmp");
    doc.Resize(20, 12);
    doc.Fill(1, 1, 6, 1, '0');
    doc.Paint(1, 1, 'P');
    doc.Paint(6, 1, 'C');
    doc.Paint(10, 5, 'N');
    RoundDocument again;
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(again.Load(doc.Text(), error, notes)) << error;
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(again.Grid(), doc.Grid());
    EXPECT_EQ(again.Header("name"), "Deep Shaft");
    EXPECT_EQ(again.Header("TEXTURE"), "ice.bmp");
    EXPECT_EQ(again.Text(), doc.Text());
    EXPECT_FALSE(again.Modified());
}

TEST(RoundDocument, LoadKeepsUnknownHeaderLinesAndTheRoundNumber) {
    const std::string text =
        RoundText(Grid(16, 11, 'x'), "name=A\nauthor=me\nnote without equals\n");
    RoundDocument doc;
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(doc.Load(text, error, notes));
    EXPECT_EQ(doc.RoundNumber(), 3);
    EXPECT_EQ(doc.Text(), text);
}

TEST(RoundDocument, LoadMendsRaggedLinesAndTakesCrLf) {
    // CRLF endings are accepted. The grid comes out 4 wide, the width of the first row: "xx" is
    // padded with '0' and "xxxxxx" is cut to four. Each mend adds one note and marks the document
    // Modified.
    std::string text = "Round1\r\nname=A\r\nMap\r\nxxxx\r\nxx\r\nxxxxxx\r\nEndMap\r\n";
    RoundDocument doc;
    std::string error;
    std::vector<std::string> notes;
    ASSERT_TRUE(doc.Load(text, error, notes)) << error;
    EXPECT_EQ(doc.Grid(), (std::vector<std::string>{"xxxx", "xx00", "xxxx"}));
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_TRUE(doc.Modified());

    // A line cut to the width could end in a CR, which a saved file would lose.
    text = "Round1\nMap\nxxxx\nxx\rxx\nx\txx\nEndMap\n";
    ASSERT_TRUE(doc.Load(text, error, notes)) << error;
    EXPECT_EQ(doc.Grid(), (std::vector<std::string>{"xxxx", "xx0x", "x0xx"}));
    RoundDocument again;
    ASSERT_TRUE(again.Load(doc.Text(), error, notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(again.Text(), doc.Text());
}

TEST(RoundDocument, LoadRefusesWhatIsNoRoundAndKeepsTheOldOne) {
    const std::string tooWide = RoundText(Grid(63, 11, 'x'));
    const std::string tooHigh = RoundText(Grid(16, 63, 'x'));
    const std::string huge = RoundText({std::string(70000, 'x')});
    // The refused inputs are: empty text, no Round head, no EndMap, an empty map, a checksum line
    // that does not hold, width 63, height 63, and a single 70000-character row.
    const std::string cases[] = {"",
                                 "Map\nxx\nEndMap\n",
                                 "Round1\nMap\nxx\n",
                                 "Round1\nMap\nEndMap\n",
                                 "Round1\nMap\nxx\nEndMap\nchecksum=5\n",
                                 tooWide,
                                 tooHigh,
                                 huge};
    for (const std::string& text : cases) {
        RoundDocument doc;
        doc.Paint(0, 0, 'P');
        const auto before = doc.Grid();
        std::string error;
        std::vector<std::string> notes;
        EXPECT_FALSE(doc.Load(text, error, notes)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
        // On refusal the earlier grid, with its 'P', is untouched, so Load changes nothing until
        // the whole text is accepted.
        EXPECT_EQ(doc.Grid(), before);
    }
}

TEST(RoundDocument, TheCheckListsEachProblemWithItsSquare) {
    RoundDocument doc;
    std::string error;
    std::vector<std::string> notes;
    auto grid = Grid(16, 11, 'x');
    // The monster at x = 3 is two squares from the start at x = 1. The coin at (7,6) is ringed by
    // 'W', and '?' sits at (14,7). Exactly these three problems are reported.
    grid[1] = "xP0M0xxxxxxxxxxx";  // a monster two squares from the start
    grid[5] = "xxxxxxWWWxxxxxxx";
    grid[6] = "xxxxxxWCWxxxxxxx";  // a coin walled in
    grid[7] = "xxxxxxWWWxxxxx?x";  // a letter the game does not know
    ASSERT_TRUE(doc.Load(RoundText(grid), error, notes));
    const auto problems = doc.Check();
    auto has = [&problems](const std::string& brief, int x, int y) {
        for (const auto& p : problems) {
            if (p.brief == brief && p.x == x && p.y == y) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("monster too near the start", 3, 1));
    EXPECT_TRUE(has("out of reach", 7, 6));
    EXPECT_TRUE(has("unknown letter", 14, 7));
    EXPECT_EQ(problems.size(), 3u);

    // A new round reports only "no player start". With a start it reports "nothing to win", and an
    // 'E' at (4,2) clears that too.
    RoundDocument empty;
    ASSERT_EQ(empty.Check().size(), 1u);
    EXPECT_EQ(empty.Check()[0].brief, "no player start");
    empty.Paint(2, 2, 'P');
    ASSERT_EQ(empty.Check().size(), 1u);
    EXPECT_EQ(empty.Check()[0].brief, "nothing to win");
    empty.Paint(4, 2, 'E');
    EXPECT_TRUE(empty.Check().empty());
}

}  // namespace
}  // namespace tunnex::editor
