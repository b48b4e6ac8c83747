// The small routines the front end shares: bitmap text, typed letters, the
// keyboard and joystick reads, and timed waits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "LibraryClsBitmap.h"
#include "Platform.h"

namespace tunnex {

// What one input poll fills.
struct InputState {
    KeyTable keys{};           // bit 7 (0x80) set: the key is down
    JoystickState joystick{};  // unchanged when no joystick is read
    bool fRestored = false;    // the keyboard was lost and has been acquired again
};

// The whole screen, (0, 0) to (640, 480).
Rect ScreenRect();

// Alignment codes of DrawBitmapText.
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignRight = 2;

// Writes one line of text into `rect` of `target` with a one-row font bitmap, in
// capitals, centred vertically. A text that begins with a digit uses the digit
// layout (cell 1 is "0"); any other the letter layout (cell 1 is the space, then
// "A" to "Z"). Right alignment starts the last character at the right edge.
void DrawBitmapText(std::string_view text, const Rect& rect, Surface* target,
                    LibraryClsBitmap& font, int32_t alignment);

// The left edge of character i (from 1) of an n-character text in cells of width w.
int32_t CharacterLeft(const Rect& rect, int32_t n, int32_t w, int32_t i, int32_t alignment);

// "A" to "Z" or " " for the first of those keys that is down (A first, Space last),
// or the empty text.
std::string ReadTypedLetter(const KeyTable& keys);
// The keys of those letters in the order tested, and the letter of each.
constexpr int kTypedLetterCount = 27;
uint8_t TypedLetterKey(int i);
char TypedLetter(int i);

// Yields to the window system, then reads the keyboard and the joystick into
// `state`. False when the keyboard could not be read; `fRestored` is then set if
// it could be acquired again. A failed read leaves the state's keys as they were.
bool ReadDevices(InputDevice* keyboard, InputDevice* joystick, InputState& state);
// Reads the joystick into `state.joystick`; on failure acquires it again instead.
void ReadJoystick(InputDevice* joystick, InputState& state);
// True when the device (possibly none) could be acquired.
bool AcquireDevice(InputDevice* device);

// Returns `ms` milliseconds after it was called, without yielding to the window
// system and without burning a core. 0 or less returns at once.
void WaitMs(int32_t ms);

}  // namespace tunnex
