// The keys of one frame of play: which are down, and which went down since the
// frame before. The in-game keys act once per press, so a key held down (or
// seen down again by the first frame of a rebuilt round) does not act again.
#pragma once

#include <array>
#include <cstddef>

#include "KeyCodes.h"
#include "Platform.h"

namespace tunnex {

class FrameKeys {
  public:
    // Takes the key table this frame read.
    void Read(const KeyTable& now) {
        for (size_t code = 0; code < now.size(); ++code)
            mPressed[code] = IsDown(now[code]) && !IsDown(mDown[code]);
        mDown = now;
    }
    const KeyTable& Table() const { return mDown; }
    bool Down(int code) const { return IsDown(mDown[static_cast<size_t>(code)]); }
    // Down now and up in the frame before.
    bool Pressed(int code) const { return mPressed[static_cast<size_t>(code)]; }

  private:
    static bool IsDown(uint8_t key) { return (key & kKeyDownBit) != 0; }

    KeyTable mDown{};
    std::array<bool, std::tuple_size_v<KeyTable>> mPressed{};
};

}  // namespace tunnex
