// A scripted outside world driven by its clock: keys are held over spans of
// scripted time, window events and checks fall due at given ticks, and every
// yield to the window system lets one millisecond pass, so a polling loop always
// moves on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KeyCodes.h"
#include "OutsideWorld.h"

namespace tunnex::testfiles {

class TimedWorld : public ScriptedWorld {
  public:
    struct Hold {
        uint32_t from, to;  // the key is down for from <= now < to
        uint8_t key;
    };
    struct Due {
        uint32_t at;
        std::function<void()> action;
    };

    // Holds `key` for `ms` milliseconds from `at`.
    void Press(uint8_t key, uint32_t at, uint32_t ms = 100) { holds.push_back({at, at + ms, key}); }
    // Delivers `event` at the first yield at or after `at`.
    void Event(uint32_t at, WindowEvent event) {
        dues.push_back({at, [this, event] { events.push_back(event); }});
    }
    void Click(uint32_t at, float x, float y, bool dbl = false) {
        Event(at, {WindowEvent::Kind::MouseDown, x, y});
        Event(at, {dbl ? WindowEvent::Kind::DblClick : WindowEvent::Kind::Click});
    }
    // Runs `check` at the first yield at or after `at`.
    void At(uint32_t at, std::function<void()> check) { dues.push_back({at, std::move(check)}); }

    void ReadKeyboard(KeyTable& keys) override {
        ++keyboardReads;
        keys = KeyTable{};
        for (const Hold& h : holds) {
            if (now >= h.from && now < h.to) keys[h.key] = kKeyDownBit;
        }
    }
    void TakeEvents(std::vector<WindowEvent>& out) override {
        now += 1;
        // Due items in the order given; an action may add more.
        for (size_t i = 0; i < dues.size();) {
            if (now >= dues[i].at) {
                auto action = std::move(dues[i].action);
                dues.erase(dues.begin() + static_cast<std::ptrdiff_t>(i));
                action();
            } else {
                ++i;
            }
        }
        // A test that went wrong must not hang: the window closes at the limit.
        if (now >= closeAt && !closed) {
            closed = true;
            events.push_back({WindowEvent::Kind::Close});
        }
        ScriptedWorld::TakeEvents(out);
    }

    std::vector<Hold> holds;
    std::vector<Due> dues;
    uint32_t closeAt = 600000;
    bool closed = false;
};

}  // namespace tunnex::testfiles
