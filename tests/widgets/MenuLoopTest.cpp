// The menu's own choice loop, driven by scripted keys, clicks and clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fakes.h"
#include "KeyCodes.h"
#include "MeClsMenu.h"
#include "TimedWorld.h"

namespace tunnex {
namespace {

using fakes::FakeDevice;
using fakes::FakeDisplay;
using fakes::FakeSurface;
using testfiles::TimedWorld;

// A keyboard that reads the scripted world, as the real one does.
class WorldKeyboard : public FakeDevice {
  public:
    explicit WorldKeyboard(std::shared_ptr<TimedWorld> world) : world_(std::move(world)) {}
    ErrorNumber GetDeviceStateKeyboard(KeyTable& out) override {
        if (!readWorks) return kErrInputLost;
        world_->ReadKeyboard(out);
        return kOk;
    }

  private:
    std::shared_ptr<TimedWorld> world_;
};

class RecordingSound : public SoundBuffer {
  public:
    explicit RecordingSound(std::shared_ptr<TimedWorld> world) : world_(std::move(world)) {}
    ErrorNumber Play() override {
        ++plays;
        ticks.push_back(world_->now);
        return kOk;
    }
    int plays = 0;
    std::vector<uint32_t> ticks;

  private:
    std::shared_ptr<TimedWorld> world_;
};

// The game's two menus in small: main (New game, Options, Exit game) and options
// (Sound on, Music off, Game speed 4 of 5, Back). The menu opens at tick 400.
class MenuLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        SetOutsideWorld(world);
        ASSERT_TRUE(bg.Load(display, "menubg.bmp", 640, 137));
        ASSERT_TRUE(bar.Load(display, "menubar.bmp", 300, 82, -1, 1, 2));
        ASSERT_TRUE(letters.Load(display, "letters.bmp", 378, 17, 0, 27, 1));
        ASSERT_TRUE(check.Load(display, "check.bmp", 26, 26));
        ASSERT_TRUE(slider.Load(display, "slider.bmp", 125, 170, -1, 1, 5));
        options.AddItem("Sound", kMenuChecker, nullptr, false, 101, true);
        options.AddItem("Music", kMenuChecker, nullptr, false, 102, false);
        options.AddItem("Game speed", kMenuSlider, nullptr, false, 301, true, 4, 5);
        options.AddItem("Back", kMenuPlain, nullptr, true);
        main.AddItem("New game");
        main.AddItem("Options", kMenuPlain, &options);
        main.AddItem("Exit game", kMenuPlain, nullptr, true);
        for (MeClsMenu* menu : {&main, &options}) {
            menu->Init(keyboard, 0, screen, &bg, &bar, &letters, &check, &slider, moveSound,
                       selectSound);
        }
        MenuServices services;
        services.restoreAllSurfaces = [] {};
        services.playSound = [](const SoundBufferRef& b) {
            if (b) b->Play();
        };
        services.quitRequested = [this] { return quit; };
        services.applyMenuOptions = [this] { ++applied; };
        SetMenuServices(services);
    }
    void TearDown() override {
        SetMenuServices({});
        SetOutsideWorld(nullptr);
    }

    std::shared_ptr<TimedWorld> world = std::make_shared<TimedWorld>();
    std::shared_ptr<WorldKeyboard> keyboard = std::make_shared<WorldKeyboard>(world);
    std::shared_ptr<RecordingSound> moveSound = std::make_shared<RecordingSound>(world);
    std::shared_ptr<RecordingSound> selectSound = std::make_shared<RecordingSound>(world);
    std::shared_ptr<FakeDisplay> display = std::make_shared<FakeDisplay>();
    std::shared_ptr<FakeSurface> screen = std::make_shared<FakeSurface>(640, 480);
    LibraryClsBitmap bg, bar, letters, check, slider;
    MeClsMenu main, options;
    bool quit = false;
    int applied = 0;
};

TEST_F(MenuLoop, UpAndDownWrapAroundAndReturnChooses) {
    world->Press(kKeyUp, 500);  // from item 1 to the last
    world->At(650, [&] { EXPECT_EQ(main.Active(), 3); });
    world->Press(kKeyDown, 800);  // from the last to item 1
    world->Press(kKeyUp, 1100);   // both together: up and down again
    world->Press(kKeyDown, 1100);
    world->At(1250, [&] { EXPECT_EQ(main.Active(), 1); });
    world->Press(kKeyReturn, 1400);
    EXPECT_EQ(main.Go(), "NEW GAME");
    EXPECT_EQ(moveSound->plays, 4);
    EXPECT_EQ(selectSound->plays, 1);
    EXPECT_FALSE(main.IsRunning());
    EXPECT_GT(applied, 0);
}

TEST_F(MenuLoop, EscapeAndExitItemsAnswerEmpty) {
    world->Press(kKeyEscape, 500);
    EXPECT_EQ(main.Go(), "");
    world->Press(kKeyUp, world->now + 500);
    world->Press(kKeyReturn, world->now + 800);
    EXPECT_EQ(main.Go(), "");  // "Exit game"
    EXPECT_EQ(selectSound->plays, 1);
}

TEST_F(MenuLoop, AKeyHeldWhenTheMenuOpensWaitsAndThenRepeatsFiveTimesASecond) {
    world->Press(kKeyDown, 0, 1000);
    world->Press(kKeyEscape, 1200);
    main.Go();
    // Nothing moves in the first 400 ms; then one step every 200 ms (and the
    // millisecond of a yield) while the key is held.
    EXPECT_EQ(moveSound->ticks, (std::vector<uint32_t>{402, 603, 804}));
}

TEST_F(MenuLoop, SlidersStayWithinTheirBoundsAndOtherItemsIgnoreLeftRight) {
    uint32_t t = 500;
    auto press = [&](uint8_t key) {
        world->Press(key, t);
        t += 300;
    };
    press(kKeyDown);
    press(kKeyDown);  // Game speed, level 4 of 5
    press(kKeyRight);
    press(kKeyRight);  // stays at 5
    world->At(t, [&] { EXPECT_EQ(options.GetSliderState(301), 5); });
    for (int i = 0; i < 6; ++i) press(kKeyLeft);  // down to 1 and no lower
    world->At(t, [&] { EXPECT_EQ(options.GetSliderState(301), 1); });
    world->Press(kKeyLeft, t);  // both together: one level up
    press(kKeyRight);
    press(kKeyReturn);  // Return on a slider: the select sound only
    world->At(t, [&] {
        EXPECT_EQ(options.GetSliderState(301), 2);
        EXPECT_EQ(options.Active(), 3);
    });
    press(kKeyUp);
    press(kKeyUp);  // Sound, a checker
    const uint32_t sideways = t;
    press(kKeyRight);  // nothing changes, yet the key costs its 200 ms
    world->At(t, [&] {
        EXPECT_TRUE(options.GetCheckerState(101));
        EXPECT_EQ(options.Active(), 1);
    });
    press(kKeyEscape);
    uint32_t movesBefore = 0;
    world->At(sideways - 1, [&] { movesBefore = static_cast<uint32_t>(moveSound->plays); });
    EXPECT_EQ(options.Go(), "");
    EXPECT_EQ(static_cast<uint32_t>(moveSound->plays), movesBefore);  // no move after Right
    EXPECT_EQ(selectSound->plays, 1);
}

TEST_F(MenuLoop, ReturnOnACheckerTogglesItsMarkAtOnce) {
    const Rect music = options.GetItemRect(2);
    world->Press(kKeyDown, 500);
    world->At(780, [&] {
        screen->blts.clear();
        screen->fills.clear();
    });
    world->Press(kKeyReturn, 800);  // Music on: the check mark is drawn
    world->At(1050, [&] {
        EXPECT_TRUE(options.GetCheckerState(102));
        int marks = 0;
        for (const auto& b : screen->blts) marks += b.src == check.GetSurface();
        EXPECT_EQ(marks, 1);
        screen->fills.clear();
    });
    world->Press(kKeyReturn, 1100);  // off again: its box is erased to colour 0
    world->At(1350, [&] {
        EXPECT_FALSE(options.GetCheckerState(102));
        bool erased = false;
        for (const auto& [rect, colour] : screen->fills)
            erased |= rect.left == 537 && rect.top == music.top && colour == 0;
        EXPECT_TRUE(erased);
    });
    world->Press(kKeyEscape, 1400);
    EXPECT_EQ(options.Go(), "");
    EXPECT_EQ(selectSound->plays, 2);
}

TEST_F(MenuLoop, EscapeInASubmenuReturnsToTheParentWithItsEntryHighlighted) {
    world->Press(kKeyDown, 500);
    world->Press(kKeyReturn, 800);  // opens Options
    world->At(1500, [&] {
        EXPECT_TRUE(options.IsRunning());
        EXPECT_FALSE(main.IsRunning());
        EXPECT_TRUE(main.ProcessMouseClick(10, 10));  // the running submenu takes it
    });
    world->Press(kKeyEscape, 1600);
    world->At(2000, [&] {
        EXPECT_TRUE(main.IsRunning());
        EXPECT_FALSE(options.IsRunning());
        EXPECT_EQ(main.Active(), 2);
        // The parent drew itself again with its Options bar highlighted.
        const Rect item2 = main.GetItemRect(2);
        bool highlighted = false;
        for (const auto& b : screen->blts) {
            highlighted |=
                b.src == bar.GetSurface() && b.srcRect.top == 41 && b.dst.top == item2.top;
        }
        EXPECT_TRUE(highlighted);
    });
    world->Press(kKeyUp, 2100);
    world->Press(kKeyReturn, 2400);
    EXPECT_EQ(main.Go(), "NEW GAME");
}

TEST_F(MenuLoop, ClicksHighlightAndDoubleClicksChoose) {
    const Rect first = main.GetItemRect(1);
    const Rect second = main.GetItemRect(2);
    world->At(500, [&] {
        // On the border of items 1 and 2 both are hit; the lower ends highlighted.
        EXPECT_TRUE(main.ProcessMouseClick(300, static_cast<float>(first.bottom)));
        EXPECT_EQ(second.top, first.bottom);
        EXPECT_EQ(main.Active(), 2);
        // Outside every item: taken, nothing changes.
        EXPECT_TRUE(main.ProcessMouseClick(5, 5));
        EXPECT_TRUE(main.ProcessMouseClick(5, 5, true));
        EXPECT_EQ(main.Active(), 2);
        // The right and left edges belong to the bar.
        EXPECT_TRUE(main.ProcessMouseClick(static_cast<float>(first.right), first.top + 1.0f));
        EXPECT_EQ(main.Active(), 1);
    });
    world->At(600, [&] {
        EXPECT_TRUE(main.ProcessMouseClick(300, first.top + 5.0f, true));  // chooses item 1
    });
    EXPECT_EQ(main.Go(), "NEW GAME");
    EXPECT_EQ(selectSound->plays, 1);
    EXPECT_FALSE(main.ProcessMouseClick(300, first.top + 5.0f));  // no menu runs now
}

TEST_F(MenuLoop, ADoubleClickOnTheBorderOfTwoCheckersTogglesOnce) {
    const Rect sound = options.GetItemRect(1);
    world->At(500, [&] {
        options.ProcessMouseClick(300, sound.top + 5.0f);
        options.ProcessMouseClick(300, static_cast<float>(sound.bottom), true);
        EXPECT_FALSE(options.GetCheckerState(101));
        EXPECT_FALSE(options.GetCheckerState(102));
    });
    world->At(600, [&] {
        const Rect speed = options.GetItemRect(3);
        options.ProcessMouseClick(300, speed.top + 5.0f);
        options.ProcessMouseClick(300, speed.top + 5.0f, true);  // a slider: only the sound
        EXPECT_EQ(options.GetSliderState(301), 4);
    });
    world->Press(kKeyEscape, 700);
    EXPECT_EQ(options.Go(), "");
    EXPECT_EQ(selectSound->plays, 2);
}

TEST_F(MenuLoop, AClosingWindowEndsTheMenuAndItsSubmenu) {
    world->Press(kKeyDown, 500);
    world->Press(kKeyReturn, 800);
    world->At(1500, [&] { quit = true; });
    EXPECT_EQ(main.Go(), "");
    EXPECT_FALSE(main.IsRunning());
    EXPECT_FALSE(options.IsRunning());
}

TEST_F(MenuLoop, ALostKeyboardIsAcquiredAgainAndTheMenuRedrawn) {
    world->At(500, [&] {
        keyboard->readWorks = false;
        keyboard->acquireWorks = false;  // another program holds the keyboard
    });
    world->At(600, [&] {
        screen->fills.clear();
        keyboard->acquireWorks = true;
    });
    world->At(700, [&] {
        // The whole menu was drawn again after the keyboard came back.
        ASSERT_FALSE(screen->fills.empty());
        EXPECT_EQ(screen->fills[0].first.bottom, 480);
    });
    world->Press(kKeyEscape, 800);
    EXPECT_EQ(main.Go(), "");
    EXPECT_GE(keyboard->acquires, 2);
}

}  // namespace
}  // namespace tunnex
