// Start-up to the first menu frame, in the process: the whole window load (options,
// display, sounds, sprite sheets, fonts, the menu tune, high scores, menus), the
// start timer's tick and the drawing of the main menu, up to the moment the menu
// is on screen and polls the keyboard. The start timer's 50 ms run on a scripted
// clock and are not in the figure; neither is the shut-down after the frame.
// Headless: SDL's dummy video and audio drivers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Form1.h"
#include "OutsideWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers like a machine nobody touches, and closes the window once the main
// menu has been shown and reads the keyboard for the first time.
class UntilFirstMenuFrame final : public tunnex::OutsideWorld {
  public:
    UntilFirstMenuFrame() { script_.autoAdvancePerTick = 1; }
    Clock::time_point shown;

    uint32_t Tick() override { return script_.Tick(); }
    void SleepUntil(uint32_t deadline) override { script_.SleepUntil(deadline); }
    void TakeEvents(std::vector<tunnex::WindowEvent>& out) override {
        if (shown != Clock::time_point{}) out.push_back({tunnex::WindowEvent::Kind::Close});
    }
    void ReadKeyboard(tunnex::KeyTable& keys) override {
        if (shown == Clock::time_point{}) shown = Clock::now();
        script_.ReadKeyboard(keys);
    }
    bool ReadJoystick(tunnex::JoystickState& state) override { return script_.ReadJoystick(state); }
    bool JoystickAttached() override { return false; }
    tunnex::MessageBoxAnswer MessageBox(const std::string& text, const std::string& title,
                                        tunnex::MessageBoxButtons buttons) override {
        return script_.MessageBox(text, title, buttons);
    }
    bool OpenUrl(const std::string&) override { return false; }

  private:
    tunnex::ScriptedWorld script_;
};

void StartupToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_shared<UntilFirstMenuFrame>();
        tunnex::SetOutsideWorld(world);
        const Clock::time_point started = Clock::now();
        const int status = tunnex::RunTunnex(false);
        tunnex::SetOutsideWorld(nullptr);
        if (status != 0 || world->shown == Clock::time_point{}) {
            state.SkipWithError("the game did not reach its main menu");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(world->shown - started).count());
    }
}
BENCHMARK(StartupToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
