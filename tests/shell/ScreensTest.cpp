// The full-screen screens and the main menu flow, played with scripted keys,
// clicks and clock on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Form1.h"
#include "KeyCodes.h"
#include "MainMenu.h"
#include "MeDirectX.h"
#include "ProgramPaths.h"
#include "Screens.h"
#include "TestFiles.h"
#include "TimedWorld.h"
#include "clsGame.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

namespace fs = std::filesystem;
using testfiles::TimedWorld;

// Colours of the test pictures, one per picture, so a pixel tells which is on screen.
constexpr PixelValue kHelpColour[] = {0x000010, 0x000020, 0x000030, 0x000040};
constexpr PixelValue kGoodbyeColour = 0x203040;
constexpr PixelValue kPlainBar = 0x101010;
constexpr PixelValue kHighlightedBar = 0x404040;

// The key of each letter A to Z.
constexpr uint8_t kLetterKey[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Reads the file as raw bytes, so CRLF endings come back unchanged for exact comparison.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteSolid(const fs::path& file, int width, int height, PixelValue colour) {
    testfiles::WriteBmp(file, width, height, [colour](int, int) { return colour; });
}

// A program folder with the screens' pictures; the dialog pictures are left out,
// which the screens accept without a report.
class Played : public ::testing::Test {
  protected:
    // Writes a complete program folder, then overwrites the help, goodbye and menu bar pictures
    // with plain colours. It then points the program at the folder and installs the timed world,
    // whose clock and scripted input the program reads.
    void SetUp() override {
        testfiles::WriteProgramFolder(folder.path());
        const fs::path images = folder.path() / "data/images";
        for (int page = 1; page <= 4; ++page)
            WriteSolid(images / ("help" + std::to_string(page) + ".bmp"), 640, 480,
                       kHelpColour[page - 1]);
        WriteSolid(images / "goodbye.bmp", 640, 480, kGoodbyeColour);
        // The bar picture is 82 rows high: the top 41 rows are plain and the bottom 41
        // highlighted. A pixel of a drawn bar therefore tells which half the menu used for that
        // item.
        testfiles::WriteBmp(images / "menubar.bmp", 300, 82,
                            [](int, int y) { return y < 41 ? kPlainBar : kHighlightedBar; });
        SetProgramFolder(folder.path().string());
        SetOutsideWorld(world);
    }
    // Uninstalls the world so the next test starts without this test's script.
    void TearDown() override { SetOutsideWorld(nullptr); }

    // Types `text` from `at`, one letter every 300 ms; the tick after the last letter.
    uint32_t Type(const std::string& text, uint32_t at) {
        for (char c : text) {
            // Only capitals and spaces are accepted: c - 'A' indexes the 26-entry key table.
            world->Press(c == ' ' ? kKeySpace : kLetterKey[c - 'A'], at);
            at += 300;
        }
        return at;
    }

    // Reads the main surface through gGlobals, so it works only while the program is started.
    static PixelValue Pixel(int x, int y) { return gGlobals->surfMain->GetPixel(x, y); }

    testfiles::TempFolder folder;
    // Shared so the test and the program, through SetOutsideWorld, drive the same clock and input.
    std::shared_ptr<TimedWorld> world = std::make_shared<TimedWorld>();
};

// The game loaded and waiting, with the screens called straight from the test.
class Screens : public Played {
  protected:
    // Starts the program on form and acquires its input device, so the screens called below read
    // the world's scripted keys.
    void SetUp() override {
        Played::SetUp();
        ASSERT_TRUE(StartTunnex(form, false));
        gGlobals->objDID->Acquire();
    }
    void TearDown() override {
        EndTunnex(form);
        Played::TearDown();
    }
    // The world's clock, which the screens advance while they wait.
    uint32_t Now() const { return world->now; }
    Form1 form;
};

// Each case scripts input from the tick the screen opens, then calls EnterText with a 15-letter
// limit. Clearing holds first ensures no key is still down from the previous case. A 1000 ms hold
// types at 0, 500, 650, 800 and 950 ms, which gives the five letters.
TEST_F(Screens, EnterTextTypesUpToItsLimitWithBackspaceAndEscape) {
    struct Case {
        const char* name;
        std::function<void(uint32_t)> script;  // from the tick the screen opened
        std::string expected;
    };
    const Case cases[] = {
        {"a key held a little long types once",
         [&](uint32_t t) {
             world->Press(kKeyA, t + 300, 350);
             world->Press(kKeyReturn, t + 1000);
         },
         "A"},
        {"a held key repeats after half a second, then every 150 ms",
         [&](uint32_t t) {
             world->Press(kKeyA, t + 300, 1000);
             world->Press(kKeyReturn, t + 1500);
         },
         "AAAAA"},
        {"a key pressed while another is held types at once, and the first does not type "
         "again",
         [&](uint32_t t) {
             world->Press(kKeyB, t + 300, 400);
             // A is pressed while B is still held (B is down from 300 to 700 ms), and A types at
             // once.
             world->Press(kKeyA, t + 500, 40);
             world->Press(kKeyReturn, t + 1000);
         },
         "BA"},
        {"a held Backspace repeats like a letter",
         [&](uint32_t t) {
             const uint32_t end = Type("ABCDEF", t + 300);
             // Backspace held 700 ms deletes at 0, 500 and 650 ms, which is three of the six
             // letters.
             world->Press(kKeyBackspace, end, 700);
             world->Press(kKeyReturn, end + 1000);
         },
         "ABC"},
        {"the 16th letter is ignored",
         [&](uint32_t t) {
             world->Press(kKeyB, t + 300, 3000);
             world->Press(kKeyReturn, t + 3500);
         },
         std::string(15, 'B')},
        {"Backspace removes the last letter, and does nothing on an empty text",
         [&](uint32_t t) {
             world->Press(kKeyBackspace, t + 300);
             const uint32_t end = Type("AB", t + 600);
             // The first Backspace found an empty text. This one removes B, and then C, a space
             // and D are typed.
             world->Press(kKeyBackspace, end);
             Type("C D", end + 300);
             world->Press(kKeyReturn, end + 1300);
         },
         "AC D"},
        {"Escape gives the empty text after letters",
         [&](uint32_t t) {
             Type("XY", t + 300);
             world->Press(kKeyEscape, t + 1000);
         },
         ""},
        {"a click outside OK is dropped, one on OK answers",
         [&](uint32_t t) {
             Type("Q", t + 300);
             // The click at (100,100) misses OK and is dropped; the click at (320,290) is on OK
             // and ends the entry with the typed text.
             world->Click(t + 700, 100, 100);
             world->Click(t + 800, 320, 290);
         },
         "Q"},
        {"closing the window gives the empty text",
         [&](uint32_t t) {
             Type("Z", t + 300);
             world->Event(t + 700, {WindowEvent::Kind::Close});
         },
         ""},
    };
    for (const Case& c : cases) {
        world->holds.clear();
        c.script(Now());
        // Each call runs until its script answers, so the clock carries on from where the previous
        // case ended.
        EXPECT_EQ(EnterText(".\\data\\images\\msg_hisc.bmp", 15), c.expected) << c.name;
    }
}

// Yes is selected first. Tab, the arrows and Down move the selection, and Return or Space takes
// it; Escape and closing the window both answer No. A click below the buttons is dropped, while a
// click on a button's corner counts as on the button.
TEST_F(Screens, ConfirmStartsOnYesAndSwitchesWithTabArrowsAndClicks) {
    struct Case {
        const char* name;
        std::function<void(uint32_t)> script;
        bool expected;
    };
    const Case cases[] = {
        {"Return at once is Yes", [&](uint32_t t) { world->Press(kKeyReturn, t + 500); }, true},
        {"Tab switches to No",
         [&](uint32_t t) {
             world->Press(kKeyTab, t + 500);
             world->Press(kKeyReturn, t + 900);
         },
         false},
        {"Right and Left switch back to Yes",
         [&](uint32_t t) {
             world->Press(kKeyRight, t + 500);
             world->Press(kKeyLeft, t + 900);
             world->Press(kKeySpace, t + 1300);
         },
         true},
        {"Down to No, then Space",
         [&](uint32_t t) {
             world->Press(kKeyDown, t + 500);
             world->Press(kKeySpace, t + 900);
         },
         false},
        {"Escape is No", [&](uint32_t t) { world->Press(kKeyEscape, t + 500); }, false},
        {"a click on No", [&](uint32_t t) { world->Click(t + 500, 446, 326); }, false},
        {"a click on Yes, on its corner",
         [&](uint32_t t) {
             world->Click(t + 500, 320, 400);  // below the buttons: dropped
             world->Click(t + 700, 194, 287);
         },
         true},
        {"closing the window",
         [&](uint32_t t) { world->Event(t + 500, {WindowEvent::Kind::Close}); }, false},
    };
    for (const Case& c : cases) {
        world->holds.clear();
        c.script(Now());
        EXPECT_EQ(Confirm(".\\data\\images\\msg_bk.bmp"), c.expected) << c.name;
    }
}

TEST_F(Screens, AMessageClosesOnAHeldReturnButNotOnAHeldArrow) {
    // A press at tick 0 whose length reaches past now models a key that was already down when the
    // screen opened.
    world->Press(kKeyReturn, 0, Now() + 100);  // still held from before
    const uint32_t opened = Now();
    ShowMessage(".\\data\\images\\msg_passis.bmp", "RXTQ");
    // A Return held from before closes the message within 10 ms. The held Right below does not
    // close it: the second message stays until the click on OK at 800 ms.
    EXPECT_LT(Now() - opened, 10u);

    world->holds.clear();
    world->Press(kKeyRight, 0, Now() + 500);
    world->Click(Now() + 600, 200, 200);  // outside OK: dropped
    world->Click(Now() + 800, 380, 326);  // OK's corner
    const uint32_t second = Now();
    ShowMessage(".\\data\\images\\msg_passis.bmp", "");
    EXPECT_GE(Now() - second, 800u);
}

// look schedules a read of pixel (5,5), and each page has its own colour, so shown records which
// page is up. Space, a click and Return each turn a page. After the screen is blacked out and
// focus leaves and returns, the look at 1500 ms still sees page 3, so the page was redrawn.
TEST_F(Screens, HelpPagesFollowSpaceEscapeAndClicksAndComeBackAfterASwitch) {
    std::vector<PixelValue> shown;
    auto look = [&](uint32_t at) { world->At(at, [&] { shown.push_back(Pixel(5, 5)); }); };
    const uint32_t t = Now();
    look(t + 100);
    world->Press(kKeySpace, t + 200);
    look(t + 600);
    world->Click(t + 700, 10, 10);  // a click turns the page like Space
    look(t + 1100);
    // Away to another program and back: the page is drawn again.
    world->At(t + 1150, [] {
        const Rect all = ScreenRect();
        gGlobals->surfMain->BltColorFill(&all, 0);
    });
    world->Event(t + 1200, {WindowEvent::Kind::FocusLost});
    world->Event(t + 1300, {WindowEvent::Kind::FocusGained});
    look(t + 1500);
    world->Press(kKeyReturn, t + 1600);
    look(t + 2000);
    world->Press(kKeySpace, t + 2100);  // Space on the last page ends the help
    ShowHelp();
    EXPECT_EQ(shown, (std::vector<PixelValue>{kHelpColour[0], kHelpColour[1], kHelpColour[2],
                                              kHelpColour[2], kHelpColour[3]}));
    EXPECT_EQ(gGlobals->gGlobalScreen, 0);

    shown.clear();
    look(Now() + 300);
    world->Press(kKeySpace, Now() + 400);
    world->Press(kKeyEscape, Now() + 800);  // Escape on page 2 ends at once
    look(Now() + 1300);
    ShowHelp();
    EXPECT_EQ(shown.size(), 1u);  // the look at page 2 came after the help had ended
    // Clears the world's remaining scheduled calls, including the look that never ran.
    world->dues.clear();
}

// Draws the list for 0, 4 and 12 entries and finds the last of ten row places that shows a name;
// with 12 entries that is row 9.
TEST_F(Screens, TheHighScoreScreenListsAtMostNineRows) {
    // Which of the ten row places hold a name: some non-black pixel at its left.
    auto rowsDrawn = [] {
        int rows = 0;
        for (int i = 1; i <= 10; ++i) {
            bool any = false;
            // Row i begins at 110 + 30·i and its letters 6 pixels lower; for row 1, y is scanned
            // from 146 to 162 over x from 50 to 63.
            const int top = 110 + 30 * i + 6;  // the letters' top in the row
            for (int y = top; y < top + 17 && !any; ++y)
                for (int x = 50; x < 64 && !any; ++x) any = Pixel(x, y) != 0;
            if (any) rows = i;
        }
        return rows;
    };
    for (const int entries : {0, 4, 12}) {
        world->holds.clear();
        // A fresh table each time, so entries from the previous count do not carry over.
        gGlobals->gHiscores = MeClsHiscore();
        // Rising scores: each new one goes first.
        for (int i = 1; i <= entries; ++i) gGlobals->gHiscores.AddHiscore(100 * i, "PLAYER");
        ASSERT_EQ(gGlobals->gHiscores.Count(), entries);
        int rows = -1;
        world->At(Now() + 50, [&] { rows = rowsDrawn(); });
        world->Press(kKeyEscape, Now() + 100);
        ShowHiscores();
        EXPECT_EQ(rows, std::min(entries, 9)) << entries << " entries";
    }
}

// A key already down as the screen opens does not close it, whether it is the Return that ended a
// name or a held Space. The fresh Space at 600 ms closes the screen within 10 ms of that press.
TEST_F(Screens, TheHighScoresAfterANameEntryStayUntilANewKeyPress) {
    struct Case {
        const char* name;
        uint8_t heldFromBefore;
    };
    for (const Case& c :
         {Case{"the Return that ended the name", kKeyReturn}, Case{"a Space held on", kKeySpace}}) {
        world->holds.clear();
        const uint32_t opened = Now();
        world->Press(c.heldFromBefore, 0, opened + 300);
        world->Press(kKeySpace, opened + 600);
        ShowHiscores();
        EXPECT_GE(Now() - opened, 600u) << c.name;
        EXPECT_LT(Now() - opened, 610u) << c.name;
    }
}

TEST_F(Screens, TheFarewellWaitsHalfASecondThenEndsOnSpace) {
    const uint32_t opened = Now();
    // Sampled at 100 ms, the screen must show the goodbye picture; only the Space pressed at 700
    // ms ends it.
    world->Press(kKeySpace, 0, opened + 300);  // still held from the question: no answer
    world->Press(kKeySpace, opened + 700);
    PixelValue seen = 0;
    world->At(opened + 100, [&] { seen = Pixel(320, 240); });
    ShowGoodbye();
    EXPECT_EQ(seen, kGoodbyeColour);
    EXPECT_GE(Now() - opened, 700u);
    EXPECT_LT(Now() - opened, 710u);
}

// Checks the shape of PasswordSeed, PasswordAddend and PasswordLetters. Then, for rounds 1 to 200,
// each password must be non-empty, under 15 letters, made only of PasswordLetters, unlike every
// other, and mapped back to its round by PasswordRound. PasswordRound ignores letter case and
// gives 0 for an empty or unknown word.
TEST(LevelPasswords, EveryRoundHasItsOwnShortPasswordThatFindsIt) {
    ASSERT_EQ(PasswordSeed.size(), 6u);
    for (char c : PasswordSeed) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)));
    EXPECT_GE(PasswordAddend, 1000000);
    EXPECT_LE(PasswordAddend, 9999999);
    ASSERT_EQ(PasswordLetters.size(), 10u);
    EXPECT_EQ(std::set<char>(PasswordLetters.begin(), PasswordLetters.end()).size(), 10u);
    std::set<std::string> seen;
    for (int16_t round = 1; round <= 200; ++round) {
        const std::string password = LevelPassword(PasswordSeed, round);
        EXPECT_FALSE(password.empty());
        EXPECT_LT(password.size(), 15u) << round;
        for (char c : password) EXPECT_NE(PasswordLetters.find(c), std::string::npos);
        EXPECT_TRUE(seen.insert(password).second) << "round " << round << " repeats " << password;
        EXPECT_EQ(PasswordRound(password), round);
    }
    std::string lower = LevelPassword(PasswordSeed, 7);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(PasswordRound(lower), 7);
    EXPECT_EQ(PasswordRound(""), 0);
    EXPECT_EQ(PasswordRound("NOSUCHWORD"), 0);
    // The digits of 77 x 79 x 1 + 82 x 82 + 5283917 = 5296724, lowest first, each
    // step dividing by ten to the nearest, halves to even: 5296724, 529672, 52967,
    // 5297, 530, 53, 5 -> letters of 4, 2, 7, 7, 0, 3, 5.
    EXPECT_EQ(LevelPassword(PasswordSeed, 1), "TRXXQKW");
}

// ---- The whole program, played from the main menu ------------------------------

// The main menu opens about 450 ms after start; items are 1 New game, 2 Level
// password, 3 High scores, 4 Options, 5 Help, 6 Exit game.
constexpr uint32_t kMenuReady = 1000;

// RunTunnex runs the whole program on the timed world. Escape on the menu asks the exit question
// and Return takes Yes, so the goodbye picture is up at 1300 ms. The Space at 1600 ms ends the
// program with status 0, fQuit set and the world's closed flag still false.
TEST_F(Played, EscapeYesAndSpaceEndTheProgramThroughTheFarewell) {
    bool farewell = false;
    world->Press(kKeyEscape, kMenuReady);
    world->Press(kKeyReturn, kMenuReady + 800);  // Yes is selected first
    world->At(kMenuReady + 1300, [&] { farewell = Pixel(320, 240) == kGoodbyeColour; });
    world->Press(kKeySpace, kMenuReady + 1600);
    EXPECT_EQ(RunTunnex(false), 0);
    EXPECT_TRUE(farewell);
    EXPECT_TRUE(fQuit);
    EXPECT_FALSE(world->closed);
    EXPECT_LT(world->now, kMenuReady + 2000);
}

// Up from the first item wraps to Exit game. Tab moves the answer to No, and the menu then runs
// again on screen 1 with item 1 active.
TEST_F(Played, NoToTheExitQuestionShowsTheMenuAgainFromItsFirstItem) {
    world->Press(kKeyUp, kMenuReady);  // from the first item to Exit game
    world->Press(kKeyReturn, kMenuReady + 300);
    world->Press(kKeyTab, kMenuReady + 1000);
    world->Press(kKeyReturn, kMenuReady + 1400);  // No
    world->At(kMenuReady + 2300, [] {
        EXPECT_TRUE(gGlobals->gMenuMain.IsRunning());
        EXPECT_EQ(gGlobals->gMenuMain.Active(), 1);
        EXPECT_EQ(gGlobals->gGlobalScreen, 1);
    });
    world->Event(kMenuReady + 2400, {WindowEvent::Kind::Close});
    EXPECT_EQ(RunTunnex(false), 0);
    EXPECT_LT(world->now, kMenuReady + 2500);
}

TEST_F(Played, AClickOnTheRunningMenuIsNeverSeenByGetClick) {
    // Item 3's height is 167 + 41 for each earlier item + 10, which is 259.
    const float item3 = 167 + 2 * 41 + 10;
    // The running menu takes this click itself and activates item 3, so the click slot stays empty
    // both during and after the run.
    world->Click(kMenuReady, 300, item3);
    bool seen = false;
    world->At(kMenuReady + 100, [&] {
        EXPECT_EQ(gGlobals->gMenuMain.Active(), 3);
        float x = 0, y = 0;
        bool dbl = false;
        seen = GetClick(x, y, dbl);
    });
    world->Event(kMenuReady + 200, {WindowEvent::Kind::Close});
    EXPECT_EQ(RunTunnex(false), 0);
    EXPECT_FALSE(seen);
    float x = 0, y = 0;
    bool dbl = false;
    EXPECT_FALSE(GetClick(x, y, dbl));
}

// The file has an unknown key and lacks three. Opening Options rewrites it with all five keys,
// drops the unknown one and keeps GameSpeed=2. Return on Sound switches it off and saves at once,
// and Right on Game speed raises 2 to 3 and saves again. No tunnex.ini.new is left behind.
TEST_F(Played, TheOptionsMenuChangesTheFileAtOnce) {
    const fs::path ini = folder.path() / "tunnex.ini";
    std::ofstream(ini) << "Joystick=0\r\nGameSpeed=2\r\nSomething=else\r\n";
    std::string afterFirstPoll, afterSound, afterSpeed;
    uint32_t t = kMenuReady;
    // Three Downs from New game reach Options, the fourth item.
    for (int i = 0; i < 3; ++i, t += 300) world->Press(kKeyDown, t);
    world->Press(kKeyReturn, t);  // Options
    world->At(t + 700, [&] { afterFirstPoll = ReadText(ini); });
    world->Press(kKeyReturn, t + 800);  // Sound off
    world->At(t + 1100, [&] { afterSound = ReadText(ini); });
    // Three Downs inside Options go from Sound to Game speed, the fourth item.
    for (int i = 0; i < 3; ++i) world->Press(kKeyDown, t + 1200 + 300 * i);
    world->Press(kKeyRight, t + 2100);  // Game speed 3
    world->At(t + 2400, [&] {
        afterSpeed = ReadText(ini);
        EXPECT_EQ(gGlobals->iGameSpeedUser, 3);
        EXPECT_FALSE(gGlobals->fPlaySound);
    });
    world->Event(t + 2500, {WindowEvent::Kind::Close});
    EXPECT_EQ(RunTunnex(false), 0);
    EXPECT_EQ(afterFirstPoll,
              "Sound=1\r\nMusic=1\r\nJoystick=0\r\nGameSpeed=2\r\nMusicPort=-1\r\n");
    EXPECT_EQ(afterSound, "Sound=0\r\nMusic=1\r\nJoystick=0\r\nGameSpeed=2\r\nMusicPort=-1\r\n");
    EXPECT_EQ(afterSpeed, "Sound=0\r\nMusic=1\r\nJoystick=0\r\nGameSpeed=3\r\nMusicPort=-1\r\n");
    EXPECT_EQ(ReadText(ini), afterSpeed);  // kept after the window was closed
    EXPECT_FALSE(fs::exists(folder.path() / "tunnex.ini.new"));
}

// Item 2 opens the password entry. QQQ finds no round, so no game starts and the menu keeps
// running. Round 12's password, typed through Type, does start a game.
TEST_F(Played, ATypedPasswordStartsAGameAndAWrongOneDoesNot) {
    bool gameAfterWrong = true, gameAfterRight = false;
    world->Press(kKeyDown, kMenuReady);
    world->Press(kKeyReturn, kMenuReady + 300);
    uint32_t t = Type("QQQ", kMenuReady + 1000);
    world->Press(kKeyReturn, t);
    world->At(t + 600, [&] {
        gameAfterWrong = gGlobals->gGame != nullptr;
        EXPECT_TRUE(gGlobals->gMenuMain.IsRunning());
    });
    world->Press(kKeyDown, t + 1000);
    world->Press(kKeyReturn, t + 1300);
    t = Type(LevelPassword(PasswordSeed, 12), t + 2000);
    world->Press(kKeyReturn, t);
    world->At(t + 600, [&] { gameAfterRight = gGlobals->gGame != nullptr; });
    world->Event(t + 700, {WindowEvent::Kind::Close});
    EXPECT_EQ(RunTunnex(false), 0);
    EXPECT_FALSE(gameAfterWrong);
    EXPECT_TRUE(gameAfterRight);
}

// With item 2's dialog open, the screen is blacked out and focus leaves and returns. The menu
// behind is then redrawn with item 2 still highlighted and item 1 plain; x = 180 lies beside the
// dialog.
TEST_F(Played, BackFromAnotherProgramTheMenuBehindADialogKeepsItsHighlight) {
    world->Press(kKeyDown, kMenuReady);
    world->Press(kKeyReturn, kMenuReady + 300);  // Level password: the entry opens
    world->At(kMenuReady + 1000, [] {
        const Rect all = ScreenRect();
        gGlobals->surfMain->BltColorFill(&all, 0);
    });
    world->Event(kMenuReady + 1100, {WindowEvent::Kind::FocusLost});
    world->Event(kMenuReady + 1200, {WindowEvent::Kind::FocusGained});
    PixelValue first = 0, second = 0;
    world->At(kMenuReady + 1500, [&] {
        first = Pixel(180, 190);   // item 1's bar, beside the dialog
        second = Pixel(180, 230);  // item 2's bar
    });
    world->Event(kMenuReady + 1600, {WindowEvent::Kind::Close});
    EXPECT_EQ(RunTunnex(false), 0);
    EXPECT_EQ(first, kPlainBar);
    EXPECT_EQ(second, kHighlightedBar);
}

// Closing the window while the exit question is up ends the program at once: there is no farewell
// wait, gGlobals is released, and the options file holds the defaults.
TEST_F(Played, ClosingTheWindowOnAScreenEndsWithoutTheQuestion) {
    world->Press(kKeyUp, kMenuReady);
    world->Press(kKeyReturn, kMenuReady + 300);  // Exit game: the question
    world->Event(kMenuReady + 1000, {WindowEvent::Kind::Close});
    EXPECT_EQ(RunTunnex(false), 0);
    EXPECT_LT(world->now, kMenuReady + 1100);  // no farewell and its wait
    EXPECT_EQ(gGlobals, nullptr);
    EXPECT_EQ(ReadText(folder.path() / "tunnex.ini"),
              "Sound=1\r\nMusic=1\r\nJoystick=0\r\nGameSpeed=3\r\nMusicPort=-1\r\n");
}

}  // namespace
}  // namespace tunnex
