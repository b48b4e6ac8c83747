// The real outside world (SDL and the system clock), the scripted one used by
// tests, and the clock, wait, box and browser entry points that read through it.
#include "OutsideWorld.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "Recording.h"
#include "SdlPlatform.h"

namespace tunnex {
namespace sdl {

MessageBoxAnswer ShowSdlMessageBox(const std::string& text, const std::string& title,
                                   MessageBoxButtons buttons);  // Dialogs.cpp

namespace {

// A polling loop yields again and again without waiting in between. From the
// third such yield on, a yield with nothing pending waits up to this long for
// the next event, so the loop sleeps instead of spinning; an event ends the
// wait at once, so keys and clicks are never late. The first yields after a
// wait never wait: a frame loop (one or two yields, then its own wait) keeps
// its deadline.
constexpr int kIdleWaitMs = 100;
constexpr int kYieldsBeforeIdleWait = 2;

// The millisecond tick: a 64-bit monotonic clock truncated to 32 bits, so it
// wraps like the system's tick counter.
uint32_t RealTick() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

// How long ago the process started, by the system's record of its start (kept in
// steps of 10 ms); 0 when that cannot be read.
uint32_t MsSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (f == nullptr) return 0;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The fields after the command name, which may itself hold spaces: state is
    // the 3rd field of the line, the start time the 22nd.
    const char* fields = read ? std::strrchr(line, ')') : nullptr;
    unsigned long long startTicks = 0;
    if (fields == nullptr || std::sscanf(fields + 1,
                                         " %*c"
                                         " %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s"
                                         " %*s %*s %*s %*s %*s %llu",
                                         &startTicks) != 1)
        return 0;
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const uint64_t nowMs =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    const uint64_t startMs = startTicks * 1000u / static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    // Only a start moments ago is believed; anything else counts from now.
    return nowMs >= startMs && nowMs - startMs < 10000u ? static_cast<uint32_t>(nowMs - startMs)
                                                        : 0;
}

void SleepMicroseconds(int64_t us) {
    timespec ts{static_cast<time_t>(us / 1000000), static_cast<long>((us % 1000000) * 1000)};
    nanosleep(&ts, nullptr);
}

// Sleeps until about 2 ms before the deadline, then finishes with short sleeps.
void RealSleepUntil(uint32_t deadline) {
    for (;;) {
        auto left = static_cast<int32_t>(deadline - RealTick());
        if (left <= 0) return;
        SleepMicroseconds(left > 2 ? int64_t(left - 2) * 1000 : 200);
    }
}

bool InsideGamePicture(int x, int y) {
    const VideoState& v = Video();
    return x >= 0 && y >= 0 && x < v.width && y < v.height;
}

class RealWorld final : public OutsideWorld {
  public:
    uint32_t Tick() override { return RealTick(); }
    uint32_t StartTick() override { return startTick_.value_or(RealTick()); }
    // The process's first window counts from the process's start: the libraries'
    // loading and the set-up overlap the start-up's waits.
    void NoteWindowOpening() {
        startTick_ = RealTick() - (firstWindow_ ? MsSinceProcessStart() : 0);
        firstWindow_ = false;
    }
    void SleepUntil(uint32_t deadline) override {
        yieldsWithoutWait_ = 0;
        RealSleepUntil(deadline);
    }
    void NoteWait() { yieldsWithoutWait_ = 0; }

    void TakeEvents(std::vector<WindowEvent>& out) override {
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
        SDL_Event e;
        bool any = false;
        while (SDL_PollEvent(&e)) {
            any = true;
            Handle(e, out);
        }
        if (any) return;
        // Counted only up to the limit: a menu left open for weeks never overflows it.
        if (yieldsWithoutWait_ < kYieldsBeforeIdleWait) {
            ++yieldsWithoutWait_;
            return;
        }
        if (WaitForEvent(e)) {
            Handle(e, out);
            while (SDL_PollEvent(&e)) Handle(e, out);
        }
    }

    // A key pressed and let go again between two reads (a quick tap, or one made
    // while the game waited without yielding) is seen down by the next read, so
    // that no tap is ever lost; its release takes effect after that read.
    void ReadKeyboard(KeyTable& keys) override {
        keys = keys_;
        for (size_t code = 0; code < keys_.size(); ++code) {
            if (releaseAfterRead_[code]) keys_[code] = 0;
        }
        unread_.fill(false);
        releaseAfterRead_.fill(false);
    }
    bool ReadJoystick(JoystickState& state) override { return ReadFirstJoystick(state); }
    bool JoystickAttached() override { return OpenFirstJoystick(); }
    // Like a key, a click that went down and up between two reads is seen down
    // by the next read.
    MouseState Mouse() override {
        const MouseState state = mouse_;
        left_.Read(mouse_.left);
        right_.Read(mouse_.right);
        return state;
    }
    MessageBoxAnswer MessageBox(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons) override {
        return ShowSdlMessageBox(text, title, buttons);
    }
    bool OpenUrl(const std::string& url) override { return SpawnBrowser(url); }

    void ReleaseKeys() {
        keys_.fill(0);
        unread_.fill(false);
        releaseAfterRead_.fill(false);
    }

    // Takes what is pending without waiting; true when a key went down (Alt+Enter
    // aside) or the window is being closed. The events go nowhere else.
    bool PollForViewer() {
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
        bool stop = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_KEYDOWN && e.key.repeat == 0) stop = true;
            Handle(e, viewerEvents_);
        }
        for (const WindowEvent& event : viewerEvents_)
            stop = stop || event.kind == WindowEvent::Kind::Close;
        viewerEvents_.clear();
        if (stop) ReleaseKeys();
        return stop;
    }

  private:
    void Handle(const SDL_Event& e, std::vector<WindowEvent>& out) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back({WindowEvent::Kind::Close});
                break;
            case SDL_WINDOWEVENT:
                HandleWindow(e.window, out);
                break;
            case SDL_KEYDOWN:
                HandleKeyDown(e.key);
                break;
            case SDL_KEYUP:
                ReleaseKey(e.key.keysym.scancode);
                break;
            // The renderer has already mapped the position through the scaling
            // and the letterbox into game pixels; clicks on the black bars miss.
            case SDL_MOUSEMOTION:
                NoteMouse(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                NoteMouse(e.button.x, e.button.y);
                NoteButton(e.button.button, true);
                if (!InsideGamePicture(e.button.x, e.button.y)) break;
                out.push_back({WindowEvent::Kind::MouseDown, float(e.button.x), float(e.button.y)});
                if (e.button.button == SDL_BUTTON_LEFT && e.button.clicks % 2 == 0) {
                    out.push_back({WindowEvent::Kind::DblClick});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                NoteButton(e.button.button, false);
                if (e.button.button == SDL_BUTTON_LEFT && e.button.clicks % 2 == 1 &&
                    InsideGamePicture(e.button.x, e.button.y)) {
                    out.push_back({WindowEvent::Kind::Click});
                }
                break;
            case SDL_JOYDEVICEREMOVED:
                OnJoystickRemoved(e.jdevice.which);
                break;
            case SDL_RENDER_DEVICE_RESET:
                RecreateScreenTexture();
                break;
            case SDL_RENDER_TARGETS_RESET:
                MarkPrimaryDirty();
                break;
            default:
                break;
        }
    }

    void HandleWindow(const SDL_WindowEvent& w, std::vector<WindowEvent>& out) {
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                ReleaseKeys();
                mouse_.left = mouse_.right = false;
                left_ = right_ = ButtonLatch{};
                out.push_back({WindowEvent::Kind::FocusLost});
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out.push_back({WindowEvent::Kind::FocusGained});
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                MarkPrimaryDirty();
                break;
            default:
                break;
        }
    }

    void NoteMouse(int x, int y) {
        mouse_.x = x;
        mouse_.y = y;
        mouse_.inside = InsideGamePicture(x, y);
    }
    void NoteButton(uint8_t button, bool down) {
        if (button == SDL_BUTTON_LEFT) left_.Note(mouse_.left, down);
        if (button == SDL_BUTTON_RIGHT) right_.Note(mouse_.right, down);
    }

    void HandleKeyDown(const SDL_KeyboardEvent& k) {
        bool enter =
            k.keysym.scancode == SDL_SCANCODE_RETURN || k.keysym.scancode == SDL_SCANCODE_KP_ENTER;
        if (enter && (k.keysym.mod & KMOD_ALT) != 0) {
            // Alt+Enter belongs to the window; the game never sees the Return.
            if (k.repeat == 0) ToggleFullscreen();
            return;
        }
        SetKey(k.keysym.scancode, kKeyDownBit);
    }

    void SetKey(SDL_Scancode scancode, uint8_t value) {
        uint8_t code = GameKeyFromScancode(scancode);
        if (code == 0) return;
        if (value != 0) {
            if (keys_[code] == 0) unread_[code] = true;
            releaseAfterRead_[code] = false;  // pressed again before the read saw it go
        }
        keys_[code] = value;
    }

    void ReleaseKey(SDL_Scancode scancode) {
        uint8_t code = GameKeyFromScancode(scancode);
        if (code == 0) return;
        if (unread_[code]) {
            releaseAfterRead_[code] = true;
        } else {
            keys_[code] = 0;
        }
    }

    // Drivers that cannot sleep until an event arrives (no display behind them)
    // would poll every millisecond; there nothing can arrive from outside anyway.
    static bool WaitForEvent(SDL_Event& e) {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver != nullptr ? driver : "";
        if (name != "dummy" && name != "offscreen")
            return SDL_WaitEventTimeout(&e, kIdleWaitMs) != 0;
        SleepMicroseconds(int64_t(kIdleWaitMs) * 1000);
        return SDL_PollEvent(&e) != 0;
    }

    KeyTable keys_{};
    // A button's press not yet read, and its release to apply after that read.
    struct ButtonLatch {
        bool unread = false;
        bool releaseAfterRead = false;
        void Note(bool& held, bool down) {
            if (down) {
                held = unread = true;
                releaseAfterRead = false;
            } else if (unread) {
                releaseAfterRead = true;
            } else {
                held = false;
            }
        }
        void Read(bool& held) {
            if (releaseAfterRead) held = false;
            unread = releaseAfterRead = false;
        }
    };
    MouseState mouse_;
    ButtonLatch left_;
    ButtonLatch right_;
    std::array<bool, std::tuple_size_v<KeyTable>> unread_{};            // down, not yet read
    std::array<bool, std::tuple_size_v<KeyTable>> releaseAfterRead_{};  // let go before a read
    int yieldsWithoutWait_ = 0;
    std::optional<uint32_t> startTick_;
    bool firstWindow_ = true;
    std::vector<WindowEvent> viewerEvents_;
};

RealWorld& TheRealWorld() {
    static RealWorld world;
    return world;
}

std::shared_ptr<OutsideWorld>& Installed() {
    static std::shared_ptr<OutsideWorld> installed;
    return installed;
}

}  // namespace

OutsideWorld& World() {
    const auto& installed = Installed();
    return installed ? *installed : TheRealWorld();
}

void ReleaseAllKeys() {
    TheRealWorld().ReleaseKeys();
}

void NoteWait() {
    TheRealWorld().NoteWait();
}

void NoteWindowOpening() {
    TheRealWorld().NoteWindowOpening();
}
}  // namespace sdl

void SetOutsideWorld(std::shared_ptr<OutsideWorld> world) {
    sdl::Installed() = std::move(world);
}

OutsideWorld& RealOutsideWorld() {
    return sdl::TheRealWorld();
}

bool RealViewerWantsStop() {
    return sdl::TheRealWorld().PollForViewer();
}

// ---- The scripted world --------------------------------------------------------

uint32_t ScriptedWorld::Tick() {
    uint32_t reading = now;
    now += autoAdvancePerTick;
    return reading;
}

void ScriptedWorld::SleepUntil(uint32_t deadline) {
    if (!TickReached(now, deadline)) now = deadline;
}

void ScriptedWorld::TakeEvents(std::vector<WindowEvent>& out) {
    while (!events.empty()) {
        out.push_back(events.front());
        events.pop_front();
    }
}

void ScriptedWorld::ReadKeyboard(KeyTable& keys) {
    ++keyboardReads;
    if (keyPolls.empty()) {
        keys = keysAfterScript;
        return;
    }
    keys = keyPolls.front();
    keyPolls.pop_front();
}

bool ScriptedWorld::ReadJoystick(JoystickState& state) {
    if (!joystickAttached) return false;
    if (!joystickPolls.empty()) {
        state = joystickPolls.front();
        if (joystickPolls.size() > 1) joystickPolls.pop_front();
    }
    return true;
}

MessageBoxAnswer ScriptedWorld::MessageBox(const std::string& text, const std::string& title,
                                           MessageBoxButtons buttons) {
    boxesShown.push_back({text, title, buttons});
    MessageBoxAnswer answer =
        buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
    if (!answers.empty()) {
        if (buttons == MessageBoxButtons::YesNo) answer = answers.front();
        answers.pop_front();
    }
    return answer;
}

bool ScriptedWorld::OpenUrl(const std::string& url) {
    urlsOpened.push_back(url);
    return true;
}

// ---- Clock, wait, boxes, browser -------------------------------------------------

uint32_t TickCount() {
    return sdl::World().Tick();
}

uint32_t StartTickCount() {
    return sdl::World().StartTick();
}

void WaitUntilTick(uint32_t deadline) {
    sdl::PresentIfDirty();
    sdl::NoteWait();
    OutsideWorld& world = sdl::World();
    if (TickReached(world.Tick(), deadline)) return;
    world.SleepUntil(deadline);
}

MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons) {
    sdl::PresentIfDirty();
    return sdl::World().MessageBox(text, title, buttons);
}

MouseState ReadMouse() {
    return sdl::World().Mouse();
}

bool OpenUrlInBrowser(const std::string& url) {
    return sdl::World().OpenUrl(url);
}

}  // namespace tunnex
