// The game's window onto the machine: display surfaces, keyboard and joystick,
// sound effects and MIDI music, the millisecond clock, waits, message boxes and
// the web browser. Only this folder knows SDL; everything here is our own type.
//
// The shapes follow what the game asks of a display and audio layer: one 640 x 480
// primary surface drawn into directly, off-screen surfaces with a single-value
// source colour key, devices that report "lost" and must be acquired again, sound
// buffers played once, MIDI segments repeated, and error numbers instead of
// exceptions (0 is success).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tunnex {

// ---- Error numbers -----------------------------------------------------------
using ErrorNumber = int32_t;
constexpr ErrorNumber kOk = 0;
constexpr ErrorNumber kErrSurfaceLost = static_cast<int32_t>(0x887601C2u);
constexpr ErrorNumber kErrNoDirectDrawHw = -2005532109;  // no primary surface possible
constexpr ErrorNumber kErrNoDriver = -2005401480;        // sound device without a driver
constexpr ErrorNumber kErrFileNotFound = -2147024894;    // a file to load does not exist
constexpr ErrorNumber kErrFail = -2147467259;            // any other failure
constexpr ErrorNumber kErrInvalidParams = -2147024809;   // bad rectangle, size, port...
constexpr ErrorNumber kErrNotAcquired = -2147024884;     // input device not acquired
constexpr ErrorNumber kErrInputLost = -2147024866;       // input taken away (focus lost)
constexpr ErrorNumber kErrNoDevice = -2147221164;        // no such device (joystick, port)

// ---- Rectangles and colours --------------------------------------------------
// Right and bottom are exclusive.
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A pixel value of the display format, 0x00RRGGBB. 0 is black, the game's
// transparent colour.
using PixelValue = uint32_t;

// ---- Surfaces ----------------------------------------------------------------
// Blt flags.
constexpr uint32_t kBltKeySrc = 0x8000;        // leave out pixels of the source's colour key
constexpr uint32_t kBltDoNotWait = 0x8000000;  // accepted; copies never wait here
constexpr uint32_t kBltColorFill = 0x400;
// BltFast flags.
constexpr uint32_t kBltFastNoColorKey = 0x0;
constexpr uint32_t kBltFastSrcColorKey = 0x1;
constexpr uint32_t kBltFastWait = 0x10;

class Surface {
  public:
    virtual ~Surface() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;

    // Non-zero once the surface lost its memory (the window lost the focus or
    // the display was switched); restore() gives the memory back, not the picture.
    virtual int32_t isLost() const = 0;
    virtual ErrorNumber restore() = 0;

    // A picture whose reading was put off until its first use is read now, so
    // that no frame has to.
    virtual void ReadPictureNow() {}

    // Source colour key for copies from this surface; -1 removes it.
    virtual void SetColorKey(int64_t key) = 0;
    virtual bool HasColorKey() const = 0;

    // Copies `srcRect` of `src` (whole surface when null) into `dstRect` of this
    // surface (whole surface when null), scaling when the sizes differ. Rectangles
    // outside either surface are refused with kErrInvalidParams, as are source frames
    // outside the source.
    virtual ErrorNumber Blt(const Rect* dstRect, Surface* src, const Rect* srcRect,
                            uint32_t flags) = 0;
    // Unscaled copy with its top-left corner at (x, y); clipped rectangles are refused.
    virtual ErrorNumber BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                                uint32_t flags) = 0;
    virtual ErrorNumber BltColorFill(const Rect* dstRect, PixelValue color) = 0;
    // Filled circle in `color`, centre (x, y), radius r; clipped to the surface.
    virtual void DrawFilledCircle(int32_t x, int32_t y, int32_t r, PixelValue color) = 0;

    // For tests and screenshots.
    virtual PixelValue GetPixel(int32_t x, int32_t y) const = 0;
    virtual bool SaveBmp(const std::string& path) const = 0;
};
using SurfaceRef = std::shared_ptr<Surface>;

// The surface factory (the game's `objDD7`).
class Display {
  public:
    virtual ~Display() = default;
    // The visible 640 x 480 surface. Whatever is drawn into it is on screen no
    // later than the next DoEvents() or wait.
    virtual SurfaceRef Primary() = 0;
    virtual ErrorNumber CreateSurface(int32_t width, int32_t height, SurfaceRef& out) = 0;
    // Loads a Windows BMP into an off-screen surface of exactly width x height
    // (the picture is scaled to it if the file differs), colour key -1 for none.
    // `out` is left untouched on failure.
    virtual ErrorNumber CreateSurfaceFromFile(const std::string& path, int32_t width,
                                              int32_t height, int64_t colorKey,
                                              SurfaceRef& out) = 0;
    // The same, for a picture that may be read only where it is first drawn or
    // read: the file is checked now, its pixels may be read later.
    virtual ErrorNumber CreateSurfaceFromFileOnFirstUse(const std::string& path, int32_t width,
                                                        int32_t height, int64_t colorKey,
                                                        SurfaceRef& out) {
        return CreateSurfaceFromFile(path, width, height, colorKey, out);
    }
    // Bits per pixel of the display in use (32).
    virtual int16_t PixelDepth() const = 0;
};
using DisplayRef = std::shared_ptr<Display>;

// A surface factory that needs no window and has no primary surface (tools, tests).
DisplayRef CreateOffscreenDisplay();

// ---- Input -------------------------------------------------------------------
// 256 key bytes indexed by the game's key codes (see KeyCodes.h); bit 7 set = down.
using KeyTable = std::array<uint8_t, 256>;

struct JoystickState {
    int32_t lX = 0, lY = 0, lZ = 0;
    int32_t lRx = 0, lRy = 0, lRz = 0;
    std::array<int32_t, 2> rglSlider{};
    std::array<uint32_t, 4> rgdwPOV{};
    std::array<uint8_t, 32> rgbButtons{};
};

// One polled device: the keyboard, or a joystick (axes -100..100, dead zone 30 %).
// Reads fail with kErrNotAcquired / kErrInputLost until Acquire() succeeds;
// focus loss takes the input away (foreground, non-exclusive).
class InputDevice {
  public:
    virtual ~InputDevice() = default;
    virtual ErrorNumber Acquire() = 0;
    virtual ErrorNumber Unacquire() = 0;
    virtual ErrorNumber Poll() = 0;
    virtual ErrorNumber GetDeviceStateKeyboard(KeyTable& keys) = 0;
    virtual ErrorNumber GetDeviceStateJoystick(JoystickState& state) = 0;
};
using InputDeviceRef = std::shared_ptr<InputDevice>;

// ---- Sound and music ---------------------------------------------------------
class SoundBuffer {
  public:
    virtual ~SoundBuffer() = default;
    // Once, mixed with what plays. A request while this buffer still plays lets it
    // play on; after it ended, the next request starts it from the beginning.
    virtual ErrorNumber Play() = 0;
    // Starts the decoding of samples put off at load, so that a first Play does
    // not wait for it.
    virtual void DecodeNow() {}
};
using SoundBufferRef = std::shared_ptr<SoundBuffer>;

class MusicSegment {
  public:
    virtual ~MusicSegment() = default;
    virtual ErrorNumber SetStandardMidiFile() = 0;
    virtual ErrorNumber SetRepeats(
        int32_t repeats) = 0;  // plays again this often after the first pass
};
using MusicSegmentRef = std::shared_ptr<MusicSegment>;

class MusicLoader {
  public:
    virtual ~MusicLoader() = default;
    virtual ErrorNumber LoadSegment(const std::string& path, MusicSegmentRef& out) = 0;
};
using MusicLoaderRef = std::shared_ptr<MusicLoader>;

class MusicPerformance {
  public:
    virtual ~MusicPerformance() = default;
    // Starts the segment at once, replacing what played before.
    virtual ErrorNumber PlaySegment(MusicSegment* segment) = 0;
    // Stops all music at once.
    virtual ErrorNumber Stop() = 0;
};
using MusicPerformanceRef = std::shared_ptr<MusicPerformance>;

// ---- Clock, window events, boxes, browser -------------------------------------
// The millisecond tick counter; it wraps after 2^32 ms. Compare ticks only by
// differences: TickReached(now, deadline) is wrap-safe.
uint32_t TickCount();
inline bool TickReached(uint32_t now, uint32_t deadline) {
    return static_cast<int32_t>(now - deadline) >= 0;
}
// Returns when TickCount() has reached `deadline`, to the millisecond, without
// burning a core (sleeps until shortly before, then finishes precisely). Delivers
// no window events. A deadline already passed returns at once.
void WaitUntilTick(uint32_t deadline);
// The tick count at which the game started: the process's start (as the system
// reports it, to 10 ms) for its first window, a later window's opening otherwise.
// Read once per start, in place of a TickCount() reading.
uint32_t StartTickCount();

// What the window tells the game; the shell installs the handlers.
struct WindowEvents {
    std::function<void(float x, float y)> mouseDown;  // game pixels (0..639, 0..479)
    std::function<void()> click;
    std::function<void()> dblClick;
    std::function<void()> queryUnload;  // the user closes the window
};
void SetWindowEvents(WindowEvents events);

// The mouse as the window last reported it, in game pixels; the buttons are
// held while `left` or `right` is set. Read after a yield (DoEvents).
struct MouseState {
    int32_t x = 0, y = 0;
    bool inside = false;  // over the game's picture, not its black bars
    bool left = false;
    bool right = false;
};
MouseState ReadMouse();

// Yields to the window system: presents what was drawn, delivers pending window
// events through the handlers above (and Alt+Enter, focus changes). A polling loop
// never spins a core: from the third yield in a row without a wait between them,
// a yield with nothing pending waits up to 100 ms for the next event (an event ends
// the wait at once). The first two yields after a wait never wait, so a frame loop
// keeps its deadline.
void DoEvents();

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };
// Modal box with the error icon. Lines of `text` are separated by CR or CR LF.
MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons);

// Opens `url` in the user's web browser without waiting and without a shell.
bool OpenUrlInBrowser(const std::string& url);

}  // namespace tunnex
