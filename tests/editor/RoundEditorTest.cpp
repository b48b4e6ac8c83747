// The editor driven headless: scripted keys and mouse polls, the game's own
// playfield for a try, and files in a temporary folder.
#include <string>
#include <vector>

#include "KeyCodes.h"
#include "PlayFixture.h"
#include "RoundEditor.h"

namespace tunnex::editor {
namespace {

namespace fs = std::filesystem;
using play::PlayFixture;

// Each test edits mine.txt in the fixture's temporary folder. SetUp only builds the path, so Open
// below must succeed when the file does not exist yet.
class Editor : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        file = (folder.path() / "mine.txt").string();
    }

    // Replaces any earlier editor and sets the texture header to t.bmp, which the drawing tests
    // read their clay colour from.
    RoundEditor& Open() {
        editor = std::make_unique<RoundEditor>(file);
        std::string error;
        EXPECT_TRUE(editor->Open(error)) << error;
        editor->Document().SetHeader("texture", "t.bmp");
        return *editor;
    }

    // Runs one editor frame with only the given key held and the given mouse state. It returns
    // Step's result, which is false once the editor closes.
    bool Poll(const MouseState& mouse, uint8_t key = 0) {
        KeyTable keys{};
        if (key != 0) keys[key] = kKeyDownBit;
        return editor->Step(keys, mouse);
    }
    // Presses the key on one frame and releases it on the next, so the editor sees a key going
    // down. It returns true only if the editor kept running through both frames.
    bool Tap(uint8_t key) {
        const bool on = Poll(mouse, key);
        return Poll(mouse) && on;
    }
    // The mouse over file square (x, y) of the view.
    void Over(int x, int y) {
        // The point is 20 pixels right of and below the square's top-left corner. Squares are
        // counted in the view, so after scrolling (0,0) is a different file square.
        mouse.x = x * kCell + 20;
        mouse.y = y * kCell + 20;
        mouse.inside = true;
    }
    // The button goes down on one frame and up on the next.
    void Click(int x, int y, bool right = false) {
        Over(x, y);
        (right ? mouse.right : mouse.left) = true;
        Poll(mouse);
        mouse.left = mouse.right = false;
        Poll(mouse);
    }
    // Three frames: press at the start square, move to the end square, then release there.
    void Drag(int x0, int y0, int x1, int y1, bool right = false) {
        Over(x0, y0);
        (right ? mouse.right : mouse.left) = true;
        Poll(mouse);
        Over(x1, y1);
        Poll(mouse);
        mouse.left = mouse.right = false;
        Poll(mouse);
    }
    void Pick(char letter) {
        // Fields are in the order x, y, inside, left, right. The click lands 5 pixels into the bar
        // cell whose index is the letter's position in kPaletteLetters.
        mouse = {static_cast<int32_t>(kPaletteLetters.find(letter)) * kCell + 5, kBarTop + 5, true,
                 true, false};
        Poll(mouse);
        mouse.left = false;
        Poll(mouse);
    }

    std::string file;
    std::unique_ptr<RoundEditor> editor;
    MouseState mouse;
};

TEST_F(Editor, TheLeftButtonDrawsTheChosenLetterAndTheRightOneClay) {
    RoundEditor& ed = Open();
    Pick('0');
    EXPECT_EQ(ed.Selected(), '0');
    Over(2, 3);
    mouse.left = true;
    Poll(mouse);
    Over(3, 3);
    Poll(mouse);
    Over(6, 3);  // a fast move: the squares between are painted too
    Poll(mouse);
    mouse.left = false;
    Poll(mouse);
    // Columns 2 to 6 become '0', including 4 and 5, which the fast move skipped.
    EXPECT_EQ(ed.Document().Grid()[3], "xx00000xxxxxxxxx");
    Click(4, 3, true);
    EXPECT_EQ(ed.Document().Grid()[3], "xx00x00xxxxxxxxx");
    // The whole drag was one step, the right click another.
    Tap(kKeyZ);
    EXPECT_EQ(ed.Document().Grid()[3], "xx00000xxxxxxxxx");
    Tap(kKeyZ);
    EXPECT_EQ(ed.Document().Grid()[3], std::string(16, 'x'));
    Tap(kKeyY);
    EXPECT_EQ(ed.Document().Grid()[3], "xx00000xxxxxxxxx");
}

TEST_F(Editor, DrawnSquaresShowTheGamesSprites) {
    Open();
    // kKey1 plus a palette index selects that letter from the keyboard.
    Tap(kKey1 + static_cast<uint8_t>(kPaletteLetters.find('C')));
    Click(5, 4);
    EXPECT_EQ(Screen().GetPixel(5 * kCell + 20, 4 * kCell + 20), play::kCoinColour);
    // The palette shows the same picture in the bar.
    const int coinCell = static_cast<int>(kPaletteLetters.find('C'));
    EXPECT_EQ(Screen().GetPixel(coinCell * kCell + 20, kBarTop + 20), play::kCoinColour);
    // Clay comes from the round's texture.
    EXPECT_EQ(Screen().GetPixel(1 * kCell + 20, 8 * kCell + 20), play::kClayColour);
}

TEST_F(Editor, FillModeFillsTheDraggedRectangle) {
    RoundEditor& ed = Open();
    Pick('W');
    Tap(kKeyF);
    ASSERT_TRUE(ed.FillMode());
    // The corners are given in reverse order, yet x 3 to 6 and y 2 to 5 are filled.
    Drag(6, 5, 3, 2);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(ed.Document().At(x, y), x >= 3 && x <= 6 && y >= 2 && y <= 5 ? 'W' : 'x');
        }
    }
    // The right-button fill is one step, so one Z brings back the 'W' at (4,3).
    Drag(4, 3, 5, 4, true);  // the right button fills with clay
    EXPECT_EQ(ed.Document().At(4, 3), 'x');
    EXPECT_EQ(ed.Document().At(3, 3), 'W');
    Tap(kKeyZ);
    EXPECT_EQ(ed.Document().At(4, 3), 'W');
}

TEST_F(Editor, SizeKeysStopAtTheLimits) {
    RoundEditor& ed = Open();
    // [ and - shrink the width and height, and both are refused at 16 by 11. ] and = stop at 62 by
    // 52, the same frame limit RoundDocument enforces.
    Tap(kKeyLeftBracket);
    Tap(kKeyMinus);
    EXPECT_EQ(ed.Document().Width(), 16);
    EXPECT_EQ(ed.Document().Height(), 11);
    EXPECT_EQ(ed.Message(), "a round is at least one screen");
    for (int i = 0; i < 60; ++i) Tap(kKeyRightBracket);
    EXPECT_EQ(ed.Document().Width(), 62);
    for (int i = 0; i < 60; ++i) Tap(kKeyEquals);
    EXPECT_EQ(ed.Document().Height(), 52);  // the time allowance allows no more
    EXPECT_EQ(ed.Message(), "the round cannot grow any more");
}

TEST_F(Editor, ArrowsAndTheMouseAtTheEdgeScrollWithinTheRound) {
    RoundEditor& ed = Open();
    ed.Document().Resize(20, 13);
    for (int i = 0; i < 10; ++i) {
        // World time moves on by 200 between presses. Ten presses still stop at 4, because 20
        // columns less a 16-column screen leave 4.
        world->now += 200;
        Poll(MouseState{}, kKeyRight);
    }
    EXPECT_EQ(ed.ScrollX(), 4);
    // The mouse just above the bar scrolls down, stopping at 2, because 13 rows less 11 leave 2.
    MouseState edge{320, kBarTop - 2, true, false, false};
    for (int i = 0; i < 10; ++i) {
        world->now += 200;
        Poll(edge);
    }
    EXPECT_EQ(ed.ScrollY(), 2);
    // Drawing lands on the scrolled square.
    Click(0, 0);
    EXPECT_EQ(ed.Document().At(4, 2), ed.Selected());
}

TEST_F(Editor, TheCheckListShowsTheProblems) {
    RoundEditor& ed = Open();
    // A new round at once lists "no player start".
    ASSERT_EQ(ed.Problems().size(), 1u);
    EXPECT_EQ(ed.Problems()[0].brief, "no player start");
    Pick('P');
    Click(1, 1);
    Pick('M');
    Tap(kKeyF);
    // In fill mode this drag puts monsters at (2,1) and (3,1), and each is listed. "nothing to
    // win" comes first.
    Drag(2, 1, 3, 1);  // a monster beside the start
    Tap(kKeyC);
    EXPECT_TRUE(ed.CheckShown());
    std::vector<std::string> briefs;
    for (const auto& p : ed.Problems()) briefs.push_back(p.brief);
    EXPECT_EQ(briefs, (std::vector<std::string>{"nothing to win", "monster too near the start",
                                                "monster too near the start"}));
    // The squares of the problems are marked on the view.
    EXPECT_EQ(Screen().GetPixel(2 * kCell + 1, 1 * kCell + 20), 0x00FF3020u);
}

TEST_F(Editor, SavingWritesTheRoundAndLoadingGivesItBack) {
    RoundEditor& ed = Open();
    Pick('P');
    Click(1, 1);
    Pick('C');
    Click(4, 1);
    ASSERT_TRUE(ed.Problems().empty());
    // S saves when the check list is empty. A second editor opened on the file gets the same text,
    // and the file on disk holds exactly that text.
    Tap(kKeyS);
    EXPECT_EQ(ed.Message(), "round saved");
    EXPECT_FALSE(ed.Document().Modified());
    RoundEditor again(file);
    std::string error;
    ASSERT_TRUE(again.Open(error)) << error;
    EXPECT_EQ(again.Document().Text(), ed.Document().Text());
    EXPECT_EQ(testfiles::ReadAll(file), ed.Document().Text());
}

TEST_F(Editor, AFailingRoundIsSavedOnlyWhenThePlayerSaysSo) {
    RoundEditor& ed = Open();
    // The round has no start, so its check fails and S asks before saving. On No, the emptied file
    // stays empty and the document stays Modified.
    testfiles::WriteAll(file, "");
    // The watched keyboard answers the question with Escape: No.
    Tap(kKeyS);
    EXPECT_EQ(ed.Message(), "not saved");
    EXPECT_EQ(testfiles::ReadAll(file), "");
    EXPECT_TRUE(ed.Document().Modified());
}

TEST_F(Editor, EscapeWithUnsavedChangesAsksFirst) {
    RoundEditor& ed = Open();
    ed.Document().Paint(3, 3, 'C');
    // Step returns true while the editor keeps running. After MarkSaved, Escape closes at once and
    // Poll returns false.
    EXPECT_TRUE(Tap(kKeyEscape));  // answered No: the editor goes on
    ed.Document().MarkSaved();
    EXPECT_FALSE(Poll(mouse, kKeyEscape));
}

TEST_F(Editor, ABadFileIsRefusedWithItsReason) {
    // The map has no EndMap, so Open fails with an error that names it.
    testfiles::WriteAll(file, "Round1\nMap\nxxxx\n");
    RoundEditor ed(file);
    std::string error;
    EXPECT_FALSE(ed.Open(error));
    EXPECT_NE(error.find("EndMap"), std::string::npos);
}

TEST_F(Editor, ADamagedFileOpensWithItsProblemsListed) {
    // The second row is padded with '0' to the first row's 16. The round is only 2 rows high, and
    // the shown check list holds the size problem alone.
    testfiles::WriteAll(file, "Round1\nMap\nxxxxxxxxxxxxxxxx\nxPxxQ\nEndMap\n");
    RoundEditor ed(file);
    std::string error;
    ASSERT_TRUE(ed.Open(error)) << error;
    EXPECT_TRUE(ed.CheckShown());
    std::vector<std::string> briefs;
    for (const auto& p : ed.Problems()) briefs.push_back(p.brief);
    EXPECT_EQ(briefs, (std::vector<std::string>{"size out of bounds"}));
    EXPECT_EQ(ed.Document().Grid()[1], "xPxxQ00000000000");
    EXPECT_TRUE(ed.Document().Modified());
}

TEST_F(Editor, ATryThatWinsReturnsToTheEditorWhereItWas) {
    RoundEditor& ed = Open();
    // Return starts a try with Right held, and the try is won by taking the coin at (2,0).
    // Afterwards the round text and the vertical scroll are as they were before.
    ed.Document().Resize(24, 14);
    Pick('P');
    Click(0, 0);
    Pick('C');
    Click(2, 0);
    for (int i = 0; i < 5; ++i) {
        world->now += 200;
        Poll(MouseState{}, kKeyDown);
    }
    const std::string before = ed.Document().Text();
    const int scrollY = ed.ScrollY();
    ASSERT_GT(scrollY, 0);
    keyboard->held[kKeyRight] = kKeyDownBit;
    EXPECT_TRUE(Tap(kKeyReturn));
    keyboard->held = {};
    EXPECT_EQ(ed.Message(), "round won");
    EXPECT_EQ(ed.Document().Text(), before);
    EXPECT_EQ(ed.ScrollY(), scrollY);
    // The try used the game's own rules and files: the coin was taken, and the
    // shipped level file and the high scores are as they were.
    EXPECT_GT(gGlobals->gGame->Points(), 0);
    // The global level file still names the fixture's levels.lvm, and no high-score file is
    // written.
    EXPECT_EQ(gGlobals->gLevelFile, (folder.path() / "levels.lvm").string());
    EXPECT_FALSE(fs::exists(folder.path() / "hiscore.dat"));
}

TEST_F(Editor, ATryThatLosesEveryLifeEntersNoHighScore) {
    RoundEditor& ed = Open();
    Pick('P');
    Click(0, 0);
    Pick('C');
    Click(9, 9);
    keyboard->held[kKeyE] = kKeyDownBit;  // gives up a life in every frame
    // Try returns false when every life is lost. Afterwards a score of 9 in round 1 still
    // qualifies, since nothing was entered.
    EXPECT_FALSE(ed.Try());
    keyboard->held = {};
    EXPECT_EQ(ed.Message(), "try over");
    EXPECT_EQ(gGlobals->gGame->Lives(), 0);
    EXPECT_FALSE(fs::exists(folder.path() / "hiscore.dat"));
    EXPECT_TRUE(gGlobals->gHiscores.Qualified(1, 9));  // the table is still empty
}

TEST_F(Editor, ATryNeedsAStart) {
    RoundEditor& ed = Open();
    // With no 'P' in the round, Try fails at once with a message.
    EXPECT_FALSE(ed.Try());
    EXPECT_EQ(ed.Message(), "a try needs the player start");
}

}  // namespace
}  // namespace tunnex::editor
