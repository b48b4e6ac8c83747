// Everything the game reads from the outside world passes through one object:
// the tick counter, sleeping, window events, the keyboard and joystick, message
// box answers and the browser. The real one reads SDL; tests install a scripted
// one, and a recorder (Recording.h) can wrap either.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Platform.h"

namespace tunnex {

struct WindowEvent {
    enum class Kind { Close, MouseDown, Click, DblClick, FocusLost, FocusGained } kind;
    float x = 0, y = 0;  // game pixels, for MouseDown
};

class OutsideWorld {
  public:
    virtual ~OutsideWorld() = default;
    virtual uint32_t Tick() = 0;
    // A tick reading of when the game started running: the process's start for
    // the first window of a process, which the start-up waits count from.
    virtual uint32_t StartTick() { return Tick(); }
    virtual void SleepUntil(uint32_t deadline) = 0;
    // Pending window events, oldest first (cleared by the call).
    virtual void TakeEvents(std::vector<WindowEvent>& out) = 0;
    // The keyboard and joystick as they are now (one call per poll).
    virtual void ReadKeyboard(KeyTable& keys) = 0;
    virtual bool ReadJoystick(JoystickState& state) = 0;  // false: no joystick attached
    // Whether a joystick is attached now (asked once, by the input set-up).
    virtual bool JoystickAttached() = 0;
    virtual MessageBoxAnswer MessageBox(const std::string& text, const std::string& title,
                                        MessageBoxButtons buttons) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
    // The pointer and its buttons (only the editor asks; a world without a
    // mouse answers that it is nowhere).
    virtual MouseState Mouse() { return {}; }
};

// Installs the world the platform reads (nullptr: back to the real one).
void SetOutsideWorld(std::shared_ptr<OutsideWorld> world);
// The machine's own world (SDL and the clock), whatever is installed: a recorder
// wraps it.
OutsideWorld& RealOutsideWorld();

// A world under a test's control.
class ScriptedWorld : public OutsideWorld {
  public:
    uint32_t now = 0;                         // the clock; SleepUntil moves it forward
    uint32_t autoAdvancePerTick = 0;          // each Tick() reading adds this much
    uint32_t startedAgo = 0;                  // StartTick() is this long before now
    std::deque<KeyTable> keyPolls;            // one per keyboard read, taken from the front
    KeyTable keysAfterScript{};               // read once keyPolls is empty
    std::deque<JoystickState> joystickPolls;  // one per joystick read; the last one stays
    bool joystickAttached = false;
    std::deque<WindowEvent> events;        // delivered at the next TakeEvents
    std::deque<MessageBoxAnswer> answers;  // one per box shown; empty: Ok / No
    struct Box {
        std::string text, title;
        MessageBoxButtons buttons;
    };
    std::vector<Box> boxesShown;
    std::vector<std::string> urlsOpened;
    uint32_t keyboardReads = 0;  // how often the game read the keyboard

    uint32_t Tick() override;
    uint32_t StartTick() override { return Tick() - startedAgo; }
    void SleepUntil(uint32_t deadline) override;
    void TakeEvents(std::vector<WindowEvent>& out) override;
    void ReadKeyboard(KeyTable& keys) override;
    bool ReadJoystick(JoystickState& state) override;
    bool JoystickAttached() override { return joystickAttached; }
    MessageBoxAnswer MessageBox(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons) override;
    bool OpenUrl(const std::string& url) override;
    MouseState mouse;  // what Mouse() answers
    MouseState Mouse() override { return mouse; }
};

}  // namespace tunnex
