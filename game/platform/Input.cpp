// The keyboard and joystick devices: polled, non-exclusive and foreground. A
// focus loss takes the input away; reads then fail until Acquire succeeds with
// the window in front again.
#include <cmath>
#include <cstdlib>

#include "SdlPlatform.h"

namespace tunnex::sdl {
namespace {

// Dead zone in 1/10000 of full deflection, and the range the game reads.
constexpr int32_t kDeadZone = 3000;
constexpr int32_t kAxisRange = 100;

class PolledDevice : public InputDevice {
  public:
    ErrorNumber Acquire() override {
        if (!Video().hasFocus) return kErrInputLost;
        acquired_ = true;
        generation_ = Video().inputLossGeneration;
        return kOk;
    }
    ErrorNumber Unacquire() override {
        acquired_ = false;
        return kOk;
    }

  protected:
    ErrorNumber CheckAcquired() {
        if (!acquired_) return kErrNotAcquired;
        if (generation_ != Video().inputLossGeneration) {
            acquired_ = false;
            return kErrInputLost;
        }
        return kOk;
    }
    void Drop() { acquired_ = false; }

  private:
    bool acquired_ = false;
    uint64_t generation_ = 0;
};

class KeyboardDevice final : public PolledDevice {
  public:
    ErrorNumber Poll() override { return CheckAcquired(); }
    ErrorNumber GetDeviceStateKeyboard(KeyTable& keys) override {
        ErrorNumber state = CheckAcquired();
        if (state != kOk) return state;
        World().ReadKeyboard(keys);
        return kOk;
    }
    ErrorNumber GetDeviceStateJoystick(JoystickState&) override { return kErrInvalidParams; }
};

class JoystickDevice final : public PolledDevice {
  public:
    ErrorNumber Poll() override { return CheckAcquired(); }
    ErrorNumber GetDeviceStateKeyboard(KeyTable&) override { return kErrInvalidParams; }
    ErrorNumber GetDeviceStateJoystick(JoystickState& state) override {
        ErrorNumber ready = CheckAcquired();
        if (ready != kOk) return ready;
        if (!World().ReadJoystick(state)) {
            Drop();  // unplugged: acquiring again looks for it anew
            return kErrInputLost;
        }
        return kOk;
    }
};

struct OpenJoystick {
    SDL_GameController* pad = nullptr;
    SDL_Joystick* stick = nullptr;  // the pad's joystick, or a plain one
};

OpenJoystick& Joy() {
    static OpenJoystick joy;
    return joy;
}

uint32_t HatToPov(Uint8 hat) {
    // Hundredths of a degree clockwise from north; centred reads 0xFFFFFFFF.
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return 0xFFFFFFFFu;
    }
}

void ReadPad(SDL_GameController* pad, JoystickState& s) {
    auto axis = [pad](SDL_GameControllerAxis a) {
        return ScaleAxis(SDL_GameControllerGetAxis(pad, a));
    };
    s.lX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    s.lY = axis(SDL_CONTROLLER_AXIS_LEFTY);
    s.lZ = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.lRx = axis(SDL_CONTROLLER_AXIS_RIGHTX);
    s.lRy = axis(SDL_CONTROLLER_AXIS_RIGHTY);
    s.lRz = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.rglSlider = {0, 0};
    s.rgdwPOV = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < int(s.rgbButtons.size()); ++b) {
        s.rgbButtons[b] = SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b)) ? 0x80 : 0;
    }
}

void ReadStick(SDL_Joystick* stick, JoystickState& s) {
    int32_t* axes[] = {&s.lX,  &s.lY,  &s.lZ,           &s.lRx,
                       &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
    const int count = SDL_JoystickNumAxes(stick);
    for (int a = 0; a < 8; ++a) *axes[a] = a < count ? ScaleAxis(SDL_JoystickGetAxis(stick, a)) : 0;
    const int hats = SDL_JoystickNumHats(stick);
    for (int h = 0; h < 4; ++h)
        s.rgdwPOV[h] = h < hats ? HatToPov(SDL_JoystickGetHat(stick, h)) : 0xFFFFFFFFu;
    const int buttons = SDL_JoystickNumButtons(stick);
    for (int b = 0; b < int(s.rgbButtons.size()); ++b) {
        s.rgbButtons[b] = (b < buttons && SDL_JoystickGetButton(stick, b)) ? 0x80 : 0;
    }
}

}  // namespace

int32_t ScaleAxis(int32_t raw) {
    // Full deflection is 32767 either way (-32768 counts as full too).
    const int32_t magnitude = std::min(std::abs(raw), 32767);
    const double fraction = magnitude / 32767.0;
    const double dead = kDeadZone / 10000.0;
    if (fraction <= dead) return 0;
    // Outside the dead zone the rest of the travel spans the whole range.
    const auto value =
        static_cast<int32_t>(std::lround((fraction - dead) / (1.0 - dead) * kAxisRange));
    return raw < 0 ? -value : value;
}

InputDeviceRef MakeKeyboardDevice() {
    return std::make_shared<KeyboardDevice>();
}
InputDeviceRef MakeJoystickDevice() {
    return std::make_shared<JoystickDevice>();
}

bool OpenFirstJoystick() {
    OpenJoystick& joy = Joy();
    if (joy.stick != nullptr && SDL_JoystickGetAttached(joy.stick)) return true;
    CloseJoystick();
    // The foreground rule is kept by the devices above (focus loss fails the
    // reads); SDL itself must not drop axis changes of an unfocused window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Started once: a read after an unplug comes here on every poll, and each
    // start would add a reference that SDL counts in a single byte.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 &&
        SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    if (SDL_NumJoysticks() <= 0) return false;
    if (SDL_IsGameController(0)) {
        joy.pad = SDL_GameControllerOpen(0);
        if (joy.pad != nullptr) joy.stick = SDL_GameControllerGetJoystick(joy.pad);
    }
    if (joy.stick == nullptr) joy.stick = SDL_JoystickOpen(0);
    return joy.stick != nullptr;
}

bool ReadFirstJoystick(JoystickState& state) {
    OpenJoystick& joy = Joy();
    if (joy.stick == nullptr && !OpenFirstJoystick()) return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joy.stick)) return false;
    if (joy.pad != nullptr) {
        ReadPad(joy.pad, state);
    } else {
        ReadStick(joy.stick, state);
    }
    return true;
}

void CloseJoystick() {
    OpenJoystick& joy = Joy();
    if (joy.pad != nullptr) {
        SDL_GameControllerClose(joy.pad);
    } else if (joy.stick != nullptr) {
        SDL_JoystickClose(joy.stick);
    }
    joy = OpenJoystick{};
}

void OnJoystickRemoved(int32_t instanceId) {
    OpenJoystick& joy = Joy();
    if (joy.stick != nullptr && SDL_JoystickInstanceID(joy.stick) == instanceId) CloseJoystick();
}

}  // namespace tunnex::sdl
