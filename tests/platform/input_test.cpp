/*
 * Checks the mapping from SDL key positions to the game's key codes, then checks joystick reading
 * through LibraryClsDirectX. For the joystick tests the scripted world is removed, so SDL's
 * joystick code runs on a virtual controller. JoystickTest attaches that controller, with 6 axes,
 * 4 buttons and no hats, before each test and detaches it afterwards. Tests that unplug it set
 * handle to null so TearDown does not close it again.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "KeyCodes.h"
#include "PlatformFixture.h"

namespace tunnex::test {
namespace {

TEST(KeyCodeTable, MapsKeyPositionsToTheGameCodes) {
    struct Case {
        SDL_Scancode scancode;
        uint8_t code;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},    {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
        {SDL_SCANCODE_RETURN, 28},   {SDL_SCANCODE_SPACE, 57},     {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_LEFT, 203},    {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_A, 30},        {SDL_SCANCODE_E, 18},         {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_Q, 16},        {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},        {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},   {SDL_SCANCODE_DELETE, 211},   {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_AUDIOPLAY, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameKeyFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    }
    // Scancodes out of range, below zero or past the table, give 0 like unmapped keys.
    EXPECT_EQ(GameKeyFromScancode(-1), 0);
    EXPECT_EQ(GameKeyFromScancode(100000), 0);
}

class JoystickTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        SetOutsideWorld(nullptr);  // the real joystick path
        // The joystick subsystem must be running before a virtual device can be attached.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr) SDL_JoystickClose(handle);
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        PlatformTest::TearDown();
    }
    int index = -1;
    SDL_Joystick* handle = nullptr;
};

TEST_F(JoystickTest, AxesReadFromMinus100To100WithA30PercentDeadZone) {
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, -1));
    ASSERT_TRUE(dx.fJoystickAvailable);
    ASSERT_NE(dx.objDIJoystick, nullptr);
    JoystickState state;
    EXPECT_NE(dx.objDIJoystick->GetDeviceStateJoystick(state), kOk);  // not acquired yet
    ASSERT_EQ(dx.objDIJoystick->Acquire(), kOk);

    struct Case {
        const char* name;
        int16_t raw;
        int32_t expected;
    } cases[] = {
        {"centre", 0, 0},
        {"inside the dead zone", 9000, 0},
        {"at the edge of the dead zone", -9830, 0},
        {"just outside", 11000, 5},
        {"half way", 16384, 29},
        {"half way back", -16384, -29},
        {"full right", 32767, 100},
        {"full left", -32768, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle, 0, c.raw), 0);
        // Axis 1 gets the opposite value so that lY is checked as the negated reading; −(−32768)
        // does not fit in int16_t, so 32767 is used instead.
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(
                      handle, 1, static_cast<int16_t>(c.raw == -32768 ? 32767 : -c.raw)),
                  0);
        // Poll refreshes the device before the state is read.
        ASSERT_EQ(dx.objDIJoystick->Poll(), kOk);
        ASSERT_EQ(dx.objDIJoystick->GetDeviceStateJoystick(state), kOk);
        EXPECT_EQ(state.lX, c.expected);
        EXPECT_EQ(state.lY, -c.expected);
    }
}

TEST_F(JoystickTest, UnpluggedJoystickFailsItsReads) {
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, -1));
    ASSERT_EQ(dx.objDIJoystick->Acquire(), kOk);
    SDL_JoystickClose(handle);
    handle = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // DoEvents lets the removal be noticed before the next read.
    DoEvents();
    JoystickState state;
    state.lX = 42;
    EXPECT_NE(dx.objDIJoystick->GetDeviceStateJoystick(state), kOk);
    // A failed read leaves the caller's state untouched.
    EXPECT_EQ(state.lX, 42);

    // The reader acquires and reads again at every poll while it is gone; the
    // joystick system is started once, not once per read.
    for (int poll = 0; poll < 20; ++poll) {
        ASSERT_EQ(dx.objDIJoystick->Acquire(), kOk);
        EXPECT_NE(dx.objDIJoystick->GetDeviceStateJoystick(state), kOk);
    }
    // SDL counts subsystem starts, so one quit bringing the count to zero shows the controller
    // system was started only once.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
}

TEST_F(JoystickTest, JoystickPluggedInAgainIsReadAfterAcquiring) {
    LibraryClsDirectX dx;
    ASSERT_TRUE(dx.Init(640, 480, -1));
    ASSERT_EQ(dx.objDIJoystick->Acquire(), kOk);
    SDL_JoystickClose(handle);
    handle = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    DoEvents();
    JoystickState state;
    EXPECT_NE(dx.objDIJoystick->GetDeviceStateJoystick(state), kOk);

    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    handle = SDL_JoystickOpen(index);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle, 0, 32767), 0);
    DoEvents();
    // Acquiring again after the controller is re-attached lets the reader find the new device;
    // full right reads 100.
    ASSERT_EQ(dx.objDIJoystick->Acquire(), kOk);
    ASSERT_EQ(dx.objDIJoystick->GetDeviceStateJoystick(state), kOk);
    EXPECT_EQ(state.lX, 100);
}

}  // namespace
}  // namespace tunnex::test
