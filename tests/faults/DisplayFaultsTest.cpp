// The display lost in the middle of a round: the window goes to the background
// and comes back, as when the player switches to another program and returns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LibraryClsDirectX.h"
#include "PlayFixture.h"

namespace tunnex::play {
namespace {

// A scripted world that tells the test about each window-event poll and each
// keyboard read the game makes.
class WatchedWorld : public ScriptedWorld {
  public:
    std::function<void(int)> onTakeEvents, onReadKeyboard;
    int takes = 0, reads = 0;

    void TakeEvents(std::vector<WindowEvent>& out) override {
        if (onTakeEvents) onTakeEvents(++takes);
        ScriptedWorld::TakeEvents(out);
    }
    void ReadKeyboard(KeyTable& keys) override {
        if (onReadKeyboard) onReadKeyboard(++reads);
        ScriptedWorld::ReadKeyboard(keys);
    }
};

class DisplayLost : public PlayFixture {
  protected:
    void SetUp() override {
        PlayFixture::SetUp();
        SetOutsideWorld(watched);
        // The platform's own keyboard, from a game window of the dummy video
        // driver: focus loss takes it away until focus returns.
        ASSERT_TRUE(OpenGameWindow({"Tunnex", false}));
        ASSERT_TRUE(input.Init(640, 480, -1));
        gGlobals->objDID = input.objDID;
        ASSERT_EQ(input.objDID->Acquire(), kOk);
    }
    void TearDown() override {
        PlayFixture::TearDown();
        CloseGameWindow();
    }

    std::shared_ptr<WatchedWorld> watched = std::make_shared<WatchedWorld>();
    LibraryClsDirectX input;
};

// The screen is marked before the window goes away; nothing is drawn while it is
// away. Once it is back the whole round is drawn again: playfield and status bar.
TEST_F(DisplayLost, FocusLostAndRegainedMidRoundRepaintsTheWholeScreen) {
    std::vector<std::string> grid = testing::FilledGrid(20, 15, 'x');
    grid[14][19] = 'P';
    WriteRounds({{1, grid}});
    gGlobals->iGameSpeedUser = 3;

    int lostAt = 0, gainedAt = 0, readsAfterGain = 0;
    std::vector<PixelValue> seen;
    watched->onReadKeyboard = [&](int read) {
        if (read == 3) {
            PaintScreen(kMarkColour);
            watched->events.push_back({WindowEvent::Kind::FocusLost});
        }
        if (gainedAt == 0 || ++readsAfterGain < 2) return;
        for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 439}, {0, 440}, {639, 479}})
            seen.push_back(Screen().GetPixel(x, y));
        fQuit = true;
    };
    watched->onTakeEvents = [&](int take) {
        if (lostAt == 0 && !watched->events.empty()) lostAt = take;
        if (lostAt != 0 && gainedAt == 0 && take == lostAt + 4) {
            gainedAt = take;
            watched->events.push_back({WindowEvent::Kind::FocusGained});
        }
    };
    gGlobals->gGame->OneGame(1);

    ASSERT_NE(gainedAt, 0) << "the window never came back";
    EXPECT_EQ(seen, (std::vector<PixelValue>{kClayColour, kClayColour, kClayColour, kBarColour,
                                             kBarColour}));
}

}  // namespace
}  // namespace tunnex::play
