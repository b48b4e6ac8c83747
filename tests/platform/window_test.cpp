#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>

#include "PlatformFixture.h"

namespace tunnex::test {
namespace {

class WindowTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(OpenGameWindow({"Tunnex", fullscreen}));
        ASSERT_TRUE(dx.Init(640, 480, -1));
    }
    bool fullscreen = false;
    LibraryClsDirectX dx;
};

TEST_F(WindowTest, WindowEventsReachTheHandlersInOrder) {
    std::vector<std::string> seen;
    WindowEvents handlers;
    handlers.mouseDown = [&](float x, float y) {
        seen.push_back("down " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    };
    handlers.click = [&] { seen.push_back("click"); };
    handlers.dblClick = [&] { seen.push_back("dblclick"); };
    handlers.queryUnload = [&] { seen.push_back("close"); };
    SetWindowEvents(handlers);
    world->events = {{WindowEvent::Kind::MouseDown, 10, 20},
                     {WindowEvent::Kind::Click},
                     {WindowEvent::Kind::MouseDown, 11, 21},
                     {WindowEvent::Kind::DblClick},
                     {WindowEvent::Kind::Close}};
    DoEvents();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down 10,20", "click", "down 11,21", "dblclick", "close"}));
    seen.clear();
    DoEvents();
    EXPECT_TRUE(seen.empty());
}

TEST_F(WindowTest, FocusLossLosesSurfacesAndKeyboardUntilRestored) {
    SurfaceRef sheet;
    ASSERT_EQ(dx.objDD7->CreateSurface(40, 40, sheet), kOk);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    KeyTable keys{};
    world->keysAfterScript[57] = 0x80;
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys[57], 0x80);

    world->events = {{WindowEvent::Kind::FocusLost}};
    DoEvents();
    EXPECT_NE(sheet->isLost(), 0);
    EXPECT_NE(dx.surfPrimary->isLost(), 0);
    EXPECT_EQ(dx.surfPrimary->Blt(nullptr, sheet.get(), nullptr, 0), kErrSurfaceLost);
    EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kErrInputLost);
    EXPECT_NE(dx.objDID->Acquire(), kOk);  // not in front: no input

    world->events = {{WindowEvent::Kind::FocusGained}};
    DoEvents();
    EXPECT_NE(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);

    // Lost until restored, then copies work again; a new surface is never lost.
    EXPECT_NE(sheet->isLost(), 0);
    EXPECT_EQ(dx.surfPrimary->restore(), kOk);
    EXPECT_EQ(sheet->restore(), kOk);
    EXPECT_EQ(sheet->isLost(), 0);
    EXPECT_EQ(dx.surfPrimary->Blt(nullptr, sheet.get(), nullptr, 0), kOk);
    SurfaceRef fresh;
    ASSERT_EQ(dx.objDD7->CreateSurface(4, 4, fresh), kOk);
    EXPECT_EQ(fresh->isLost(), 0);
}

TEST_F(WindowTest, KeyboardIsReadOnlyOnceAcquired) {
    KeyTable keys{};
    EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kErrNotAcquired);
    EXPECT_EQ(world->keyboardReads, 0u);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    KeyTable first{}, second{};
    first[200] = 0x80;
    second[208] = 0x80;
    world->keyPolls = {first, second};
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys, first);
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys, second);
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys, KeyTable{});
}

// The real world reads SDL's event queue: events pushed there stand for the user.
class RealWindowTest : public WindowTest {
  protected:
    RealWindowTest() { fullscreen = true; }  // letterboxed on the dummy desktop
    void SetUp() override {
        WindowTest::SetUp();
        SetOutsideWorld(nullptr);
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
        SDL_GetWindowSize(window, &width, &height);
        ASSERT_GT(width, 640);
        scale = std::max(1, std::min(width / 640, height / 480));
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void PushKey(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // A button event at game pixel (x, y), placed in window pixels.
    void PushButton(Uint32 type, int x, int y, Uint8 clicks, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = (width - 640 * scale) / 2 + x * scale;
        e.button.y = (height - 480 * scale) / 2 + y * scale;
        SDL_PushEvent(&e);
    }
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    KeyTable Keys() {
        KeyTable keys{};
        EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
        return keys;
    }
    SDL_Window* window = nullptr;
    int width = 0, height = 0, scale = 1;
};

TEST_F(RealWindowTest, KeysAreKeptFromKeyEvents) {
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    DoEvents();
    KeyTable keys = Keys();
    EXPECT_EQ(keys[205], 0x80);
    EXPECT_EQ(keys[57], 0x80);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    // Alt+Enter switches the window and never reaches the game as Return.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    DoEvents();
    keys = Keys();
    EXPECT_EQ(keys[205], 0);
    EXPECT_EQ(keys[57], 0x80);
    EXPECT_EQ(keys[28], 0);

    // A tap that went down and up between two reads is seen down by the next
    // read only, so that the game never misses it.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
    PushKey(SDL_KEYUP, SDL_SCANCODE_DOWN);
    DoEvents();
    EXPECT_EQ(Keys()[208], 0x80);
    EXPECT_EQ(Keys()[208], 0);
    // Pressed again before the read saw the first release: it stays down.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
    PushKey(SDL_KEYUP, SDL_SCANCODE_DOWN);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
    DoEvents();
    EXPECT_EQ(Keys()[208], 0x80);
    EXPECT_EQ(Keys()[208], 0x80);

    // Focus loss forgets held keys and takes the keyboard away once.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    DoEvents();
    EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kErrInputLost);
    EXPECT_NE(dx.surfPrimary->isLost(), 0);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    EXPECT_EQ(Keys()[57], 0);
}

TEST_F(RealWindowTest, ClicksAreMappedThroughTheScalingIntoGamePixels) {
    std::vector<std::string> seen;
    WindowEvents handlers;
    handlers.mouseDown = [&](float x, float y) {
        seen.push_back("down " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    };
    handlers.click = [&] { seen.push_back("click"); };
    handlers.dblClick = [&] { seen.push_back("dblclick"); };
    handlers.queryUnload = [&] { seen.push_back("close"); };
    SetWindowEvents(handlers);
    PushButton(SDL_MOUSEBUTTONDOWN, -5, 10, 1);  // on the black bar: not the game's
    PushButton(SDL_MOUSEBUTTONUP, -5, 10, 1);
    PushButton(SDL_MOUSEBUTTONDOWN, 320, 300, 1);
    PushButton(SDL_MOUSEBUTTONUP, 320, 300, 1);
    PushButton(SDL_MOUSEBUTTONDOWN, 639, 479, 2);
    PushButton(SDL_MOUSEBUTTONUP, 639, 479, 2);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    DoEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"down 320,300", "click", "down 639,479", "dblclick",
                                              "close"}));
}

// The editor polls the pointer: like a key, a click between two polls is seen once.
TEST_F(RealWindowTest, TheMouseIsPolledWithItsButtons) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = (width - 640 * scale) / 2 + 100 * scale;
    motion.motion.y = (height - 480 * scale) / 2 + 200 * scale;
    SDL_PushEvent(&motion);
    DoEvents();
    MouseState mouse = ReadMouse();
    EXPECT_TRUE(mouse.inside);
    EXPECT_EQ(mouse.x, 100);
    EXPECT_EQ(mouse.y, 200);
    EXPECT_FALSE(mouse.left || mouse.right);

    PushButton(SDL_MOUSEBUTTONDOWN, 120, 200, 1);
    PushButton(SDL_MOUSEBUTTONUP, 120, 200, 1);
    PushButton(SDL_MOUSEBUTTONDOWN, 120, 200, 1, SDL_BUTTON_RIGHT);
    DoEvents();
    mouse = ReadMouse();
    EXPECT_EQ(mouse.x, 120);
    EXPECT_TRUE(mouse.left);
    EXPECT_TRUE(mouse.right);
    mouse = ReadMouse();
    EXPECT_FALSE(mouse.left);
    EXPECT_TRUE(mouse.right);  // still held
    PushButton(SDL_MOUSEBUTTONUP, 120, 200, 1, SDL_BUTTON_RIGHT);
    DoEvents();
    EXPECT_FALSE(ReadMouse().right);
}

// The colour the window shows at window pixel (x, y), as read back from the renderer.
Uint32 ShownAt(SDL_Window* window, int x, int y) {
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    // Read in window pixels: the logical size would map the rectangle again.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    Uint32 pixel = 0;
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_XRGB8888, &pixel, 4);
    SDL_RenderSetLogicalSize(renderer, 640, 480);
    return pixel & 0xFFFFFF;
}

TEST_F(RealWindowTest, DrawingShowsAtTheNextYieldOrWaitScaledAndLetterboxed) {
    const int left = (width - 640 * scale) / 2, top = (height - 480 * scale) / 2;
    ASSERT_GT(left, 0);  // the dummy desktop is larger than the game
    ASSERT_GT(top, 0);
    dx.surfPrimary->BltColorFill(nullptr, 0xFF0000);
    DoEvents();
    EXPECT_EQ(ShownAt(window, left, top), 0xFF0000u);
    EXPECT_EQ(ShownAt(window, left + 640 * scale - 1, top + 480 * scale - 1), 0xFF0000u);
    EXPECT_EQ(ShownAt(window, left - 1, height / 2), 0u);
    EXPECT_EQ(ShownAt(window, width / 2, top - 1), 0u);

    // Drawn but not yet shown until the wait presents it.
    Rect corner{0, 0, 10, 10};
    dx.surfPrimary->BltColorFill(&corner, 0x0000FF);
    EXPECT_EQ(ShownAt(window, left, top), 0xFF0000u);
    WaitUntilTick(TickCount());
    EXPECT_EQ(ShownAt(window, left, top), 0x0000FFu);
}

// The primary surface lives in the screen texture: a renderer that lost its
// textures must neither lose the picture nor leave the surface drawing into
// freed memory.
TEST_F(RealWindowTest, TheScreenKeepsItsPictureWhenTheRendererLosesItsTextures) {
    const int left = (width - 640 * scale) / 2, top = (height - 480 * scale) / 2;
    const int right = left + 640 * scale - 1, bottom = top + 480 * scale - 1;
    Rect corner{0, 0, 10, 10};
    dx.surfPrimary->BltColorFill(nullptr, 0xFF0000);
    dx.surfPrimary->BltColorFill(&corner, 0x0000FF);
    DoEvents();
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    DoEvents();
    EXPECT_EQ(ShownAt(window, left, top), 0x0000FFu);
    EXPECT_EQ(ShownAt(window, right, bottom), 0xFF0000u);
    EXPECT_EQ(dx.surfPrimary->GetPixel(639, 479), 0xFF0000u);

    dx.surfPrimary->BltColorFill(&corner, 0x00FF00);
    DoEvents();
    EXPECT_EQ(ShownAt(window, left, top), 0x00FF00u);
    EXPECT_EQ(ShownAt(window, right, bottom), 0xFF0000u);
}

// A window of the game's own size under the software renderer: the primary
// surface is the window's picture, which a change of the window's size replaces.
class RealGameSizedWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        SetOutsideWorld(nullptr);
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
    }
    SDL_Window* window = nullptr;
};

TEST_F(RealGameSizedWindowTest, ThePictureSurvivesAResizeOfTheWindow) {
    Rect corner{0, 0, 10, 10};
    dx.surfPrimary->BltColorFill(nullptr, 0xFF0000);
    dx.surfPrimary->BltColorFill(&corner, 0x0000FF);
    DoEvents();
    EXPECT_EQ(ShownAt(window, 0, 0), 0x0000FFu);
    EXPECT_EQ(ShownAt(window, 639, 479), 0xFF0000u);

    // Twice as large: scaled by two from now on, without a redraw by the game.
    SDL_SetWindowSize(window, 1280, 960);
    DoEvents();
    EXPECT_EQ(ShownAt(window, 19, 19), 0x0000FFu);
    EXPECT_EQ(ShownAt(window, 20, 20), 0xFF0000u);
    EXPECT_EQ(ShownAt(window, 1279, 959), 0xFF0000u);
    EXPECT_EQ(dx.surfPrimary->GetPixel(639, 479), 0xFF0000u);

    dx.surfPrimary->BltColorFill(&corner, 0x00FF00);
    DoEvents();
    EXPECT_EQ(ShownAt(window, 19, 19), 0x00FF00u);
    EXPECT_EQ(ShownAt(window, 1279, 959), 0xFF0000u);
}

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

TEST_F(RealWindowTest, PollingLoopSleepsBetweenYields) {
    const uint32_t start = TickCount();
    const double cpuBefore = ProcessCpuMs();
    for (int i = 0; i < 32; ++i) DoEvents();
    // From the third yield on, each one waited for an event that never came.
    EXPECT_GE(TickCount() - start, 290u);
    EXPECT_LT(ProcessCpuMs() - cpuBefore, 100.0);
}

}  // namespace
}  // namespace tunnex::test
