/*
 * Tests bitmap text placement, typed-letter reading and device reads. Drawn turns each blit
 * recorded on a FakeSurface into its position and a 1-based cell number, so whole lines of text
 * compare as plain values. The DeviceReads fixture installs a ScriptedWorld as the outside world
 * for each test and removes it afterwards, so that WaitMs moves a scripted clock. FakeDevice
 * scripts whether reads and acquires succeed and counts the acquires.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fakes.h"
#include "MeDirectX.h"
#include "OutsideWorld.h"

namespace tunnex {
namespace {

using fakes::FakeDevice;
using fakes::FakeDisplay;
using fakes::FakeSurface;

struct DrawnCharacter {
    int32_t left, top, cell;
    bool operator==(const DrawnCharacter&) const = default;
};

// The cell is srcRect.left / cellWidth + 1. For example, in the 378-wide, 27-cell letters picture,
// cells are 14 wide, so a source left of 252 gives cell 19.
std::vector<DrawnCharacter> Drawn(const FakeSurface& target, int32_t cellWidth) {
    std::vector<DrawnCharacter> out;
    for (const auto& b : target.blts)
        out.push_back({b.dst.left, b.dst.top, b.srcRect.left / cellWidth + 1});
    return out;
}

TEST(BitmapText, PlacesEveryCharacterByAlignmentAndFont) {
    auto display = std::make_shared<FakeDisplay>();
    LibraryClsBitmap letters;
    ASSERT_TRUE(letters.Load(display, "letters.bmp", 378, 17, 0, 27, 1));
    LibraryClsBitmap digits;
    ASSERT_TRUE(digits.Load(display, "numbers.bmp", 160, 25, 0, 10, 1));
    struct Case {
        const char* name;
        const char* text;
        Rect rect;
        LibraryClsBitmap* font;
        int32_t alignment;
        std::vector<DrawnCharacter> expected;
    };
    // Characters step by one cell width (14 for letters, 16 for digits) and are drawn only while
    // their left edge is not past rect.right. For example, ABCDEFG in a 30-wide box stops after x
    // = 28, because the next would start at 42. When centred, the 140-wide "ABCDEFGHIJ" starts at
    // 100 + (100 - 140) / 2 = 80. "AB" in a 29-wide box starts at 0.5, which goes to the even 0.
    const std::vector<Case> cases = {
        {"lower case, left",
         "round",
         {100, 10, 400, 40},
         &letters,
         kAlignLeft,
         {{100, 16, 19}, {114, 16, 16}, {128, 16, 22}, {142, 16, 15}, {156, 16, 5}}},
        {"digits, right",
         "345",
         {280, 447, 440, 472},
         &digits,
         kAlignRight,
         {{408, 448, 4}, {424, 448, 5}, {440, 448, 6}}},  // centre 459.5 -> 460
        {"a full stop is blank",
         "A.B",
         {0, 0, 200, 17},
         &letters,
         kAlignLeft,
         {{0, 0, 2}, {14, 0, 1}, {28, 0, 3}}},
        {"a leading digit picks the digit layout",
         "7 ab",
         {0, 0, 200, 25},
         &digits,
         kAlignLeft,
         {{0, 0, 8}, {16, 0, 1}}},
        {"left: stops past the right edge",
         "ABCDEFG",
         {0, 0, 30, 17},
         &letters,
         kAlignLeft,
         {{0, 0, 2}, {14, 0, 3}, {28, 0, 4}}},
        {"centre: half pixels go to even",
         "AB",
         {0, 0, 29, 17},
         &letters,
         kAlignCentre,
         {{0, 0, 2}, {14, 0, 3}}},
        {"centre: wider than the box starts left of it",
         "ABCDEFGHIJ",
         {100, 0, 200, 17},
         &letters,
         kAlignCentre,
         {{80, 0, 2},
          {94, 0, 3},
          {108, 0, 4},
          {122, 0, 5},
          {136, 0, 6},
          {150, 0, 7},
          {164, 0, 8},
          {178, 0, 9},
          {192, 0, 10}}},
        {"empty text", "", {0, 0, 100, 17}, &letters, kAlignLeft, {}},
    };
    for (const Case& c : cases) {
        FakeSurface target(640, 480);
        DrawBitmapText(c.text, c.rect, &target, *c.font, c.alignment);
        EXPECT_EQ(Drawn(target, c.font->Width()), c.expected) << c.name;
    }

    // A centred text so long that its first characters start beyond 16-bit positions:
    // those are left out, none of them wraps round onto the screen.
    FakeSurface target(640, 480);
    // The 5000 letters are 70000 wide, so centred on the 640-wide screen they start at 320 - 35000
    // = -34680. Characters left of -32768 are skipped; the first kept one is 137 cells on, at
    // -34680 + 1918 = -32762.
    DrawBitmapText(std::string(5000, 'A'), ScreenRect(), &target, letters, kAlignCentre);
    ASSERT_FALSE(target.blts.empty());
    for (const auto& b : target.blts) EXPECT_LE(b.dst.left, 640);
    EXPECT_EQ(target.blts.front().dst.left, -32762);
}

TEST(TypedLetter, FirstLetterDownInTableOrder) {
    struct Case {
        std::vector<uint8_t> down;
        const char* expected;
    };
    const Case cases[] = {
        {{}, ""},    {{30}, "A"},     {{48, 30}, "A"},
        {{57}, " "}, {{44, 57}, "Z"}, {{42, 54}, ""},  // shift keys alone
    };
    for (const Case& c : cases) {
        KeyTable keys{};
        // A key counts as down only when bit 0x80 is set, which 0x7F below does not have.
        for (uint8_t code : c.down) keys[code] = 0x80;
        EXPECT_EQ(ReadTypedLetter(keys), c.expected);
    }
    KeyTable notDown{};
    notDown[30] = 0x7F;  // only bit 7 counts
    EXPECT_EQ(ReadTypedLetter(notDown), "");
}

class DeviceReads : public ::testing::Test {
  protected:
    void SetUp() override { SetOutsideWorld(world); }
    void TearDown() override { SetOutsideWorld(nullptr); }
    std::shared_ptr<ScriptedWorld> world = std::make_shared<ScriptedWorld>();
};

TEST_F(DeviceReads, ReadsKeyboardAndJoystick) {
    FakeDevice keyboard, joystick;
    keyboard.keys[205] = 0x80;
    joystick.joystick.lX = 100;
    InputState state;
    state.fRestored = true;
    // A successful read copies the keys and joystick and clears fRestored. A null joystick is
    // allowed, and then only the keyboard is read.
    EXPECT_TRUE(ReadDevices(&keyboard, &joystick, state));
    EXPECT_EQ(state.keys[205], 0x80);
    EXPECT_EQ(state.joystick.lX, 100);
    EXPECT_FALSE(state.fRestored);
    EXPECT_TRUE(ReadDevices(&keyboard, nullptr, state));  // no joystick: keyboard only
}

TEST_F(DeviceReads, ALostKeyboardIsAcquiredAgainAndKeepsTheOldKeys) {
    FakeDevice keyboard;
    keyboard.readWorks = false;
    keyboard.keys[1] = 0x80;
    InputState state;
    state.keys[57] = 0x80;
    // The failed read returns false and keeps the old keys, without copying the device's key 1.
    // The reacquire here succeeds, so fRestored is set.
    EXPECT_FALSE(ReadDevices(&keyboard, nullptr, state));
    EXPECT_TRUE(state.fRestored);
    EXPECT_EQ(state.keys[57], 0x80);
    EXPECT_EQ(state.keys[1], 0);

    keyboard.readWorks = false;
    keyboard.acquireWorks = false;  // still behind another program
    // When the reacquire fails too, fRestored stays false; a null keyboard also reads as false.
    EXPECT_FALSE(ReadDevices(&keyboard, nullptr, state));
    EXPECT_FALSE(state.fRestored);
    EXPECT_FALSE(ReadDevices(nullptr, nullptr, state));
}

TEST_F(DeviceReads, AFailedJoystickReadKeepsItsStateAndAcquiresIt) {
    FakeDevice joystick;
    joystick.readWorks = false;
    joystick.joystick.lY = -100;
    InputState state;
    state.joystick.lY = 42;
    // A failed read keeps the previous joystick state and tries one Acquire. That Acquire makes
    // the fake readable again, so the next read copies -100.
    ReadJoystick(&joystick, state);
    EXPECT_EQ(state.joystick.lY, 42);
    EXPECT_EQ(joystick.acquires, 1);
    ReadJoystick(&joystick, state);  // acquired now
    EXPECT_EQ(state.joystick.lY, -100);
    EXPECT_FALSE(AcquireDevice(nullptr));
}

TEST_F(DeviceReads, WaitMsKeepsItsTimeAcrossTheTickWrap) {
    // The clock starts 256 ticks before the 32-bit wrap, so adding 512 wraps round. The unsigned
    // difference is still exactly 512, and waits of zero or less leave the clock unchanged.
    world->now = 0xFFFFFF00u;
    WaitMs(512);
    EXPECT_EQ(world->now - 0xFFFFFF00u, 512u);
    const uint32_t before = world->now;
    WaitMs(0);
    WaitMs(-5);
    EXPECT_EQ(world->now, before);
}

}  // namespace
}  // namespace tunnex
