/*
 * Draws text from font bitmaps, maps letter keys to characters and wraps the keyboard and joystick
 * reads and waits. DrawBitmapText places each character with CharacterLeft and picks its font
 * picture from the first character of the text. ReadDevices reads the joystick only after a good
 * keyboard read, and tries to acquire a device again whenever a read fails.
 */
#include "MeDirectX.h"

#include "GameMath.h"

namespace tunnex {
namespace {

constexpr unsigned char kKeyDown = 0x80;

// DirectInput key codes of the letters A to Z, then Space, in the order tested.
constexpr uint8_t kLetterKeys[kTypedLetterCount] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                    36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                    31, 20, 22, 47, 17, 45, 21, 44, 57};

unsigned char UpperCase(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Tested on the unnarrowed value, before the cast that would wrap it.
bool FitsInt16(double value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

}  // namespace

Rect ScreenRect() {
    return Rect{0, 0, 640, 480};
}

// Centring puts the whole run in the middle and then steps by w. With left 0, right 100, n 3 and w
// 10, the characters start at 35, 45 and 55. Right alignment gives right minus (n − i)·w.
int32_t CharacterLeft(const Rect& rect, int32_t n, int32_t w, int32_t i, int32_t alignment) {
    switch (alignment) {
        case kAlignCentre:
            return static_cast<int32_t>(
                RoundHalfEven((rect.left + rect.right - n * w) / 2.0 + (i - 1) * w));
        case kAlignRight:
            return rect.right - (n - i) * w;
        default:
            return rect.left + (i - 1) * w;
    }
}

void DrawBitmapText(std::string_view text, const Rect& rect, Surface* target,
                    LibraryClsBitmap& font, int32_t alignment) {
    if (text.empty()) return;
    const int32_t n = static_cast<int32_t>(text.size());
    const int32_t w = font.Width();
    const int32_t h = font.Height();
    const unsigned char first = UpperCase(static_cast<unsigned char>(text[0]));
    // The layout follows the first character only. With digits, '0' is picture 1. With letters,
    // the base is '@', so 'A' gives 1 + 1 = picture 2, and the space gives a negative value and so
    // picture 1. A letter inside a digit text lands far along, for example 'A' at picture 18.
    const int32_t base = (first >= '0' && first <= '9') ? '0' : 'A' - 1;
    const double top = RoundHalfEven((rect.top + rect.bottom - h) / 2.0);
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t x = CharacterLeft(rect, n, w, i, alignment);
        // Stops at the first character whose left edge is past the right edge; centred text wider
        // than the rect still starts left of it.
        if (x > rect.right) break;
        const int32_t code = UpperCase(static_cast<unsigned char>(text[i - 1]));
        const int32_t c = code - base;
        const int16_t cell = static_cast<int16_t>(c < 0 ? 1 : c + 1);
        // Draw takes the character's centre: its left edge plus half a cell.
        const double centreX = RoundHalfEven((2.0 * x + w) / 2.0);
        const double centreY = RoundHalfEven((2.0 * top + h) / 2.0);
        // A centre beyond 16 bits lies far off every surface; it must not wrap onto one.
        if (!FitsInt16(centreX) || !FitsInt16(centreY)) continue;
        font.Draw(target, static_cast<int16_t>(centreX), static_cast<int16_t>(centreY), cell, 1);
    }
}

uint8_t TypedLetterKey(int i) {
    return kLetterKeys[i];
}

char TypedLetter(int i) {
    return i < 26 ? static_cast<char>('A' + i) : ' ';
}

std::string ReadTypedLetter(const KeyTable& keys) {
    for (int letter = 0; letter < kTypedLetterCount; ++letter) {
        if ((keys[kLetterKeys[letter]] & kKeyDown) != 0) return std::string(1, TypedLetter(letter));
    }
    return std::string();
}

bool AcquireDevice(InputDevice* device) {
    return device != nullptr && device->Acquire() == kOk;
}

void ReadJoystick(InputDevice* joystick, InputState& state) {
    // On failure the joystick state is left unchanged.
    JoystickState read{};
    if (joystick != nullptr && joystick->Poll() == kOk &&
        joystick->GetDeviceStateJoystick(read) == kOk) {
        state.joystick = read;
        return;
    }
    AcquireDevice(joystick);
}

bool ReadDevices(InputDevice* keyboard, InputDevice* joystick, InputState& state) {
    state.fRestored = false;
    DoEvents();
    KeyTable keys{};
    if (keyboard != nullptr && keyboard->GetDeviceStateKeyboard(keys) == kOk) {
        state.keys = keys;
        ReadJoystick(joystick, state);
        return true;
    }
    // fRestored reports only that the device came back; the keys stay unread for this poll.
    if (AcquireDevice(keyboard)) state.fRestored = true;
    return false;
}

void WaitMs(int32_t ms) {
    if (ms <= 0) return;
    WaitUntilTick(TickCount() + static_cast<uint32_t>(ms));
}

}  // namespace tunnex
