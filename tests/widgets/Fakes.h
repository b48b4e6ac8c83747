// Stand-ins for the display and the input devices that record what the widgets
// ask of them.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform.h"

namespace tunnex::fakes {

// One recorded Blt: the destination (the whole target when the caller passed none), the source
// surface pointer as given, the source rectangle and the flags.
struct BltCall {
    Rect dst;
    Surface* src;
    Rect srcRect;
    uint32_t flags;
};

// A surface of fixed size that draws nothing and instead appends each accepted Blt and colour fill
// to the public vectors. Tests set lost to make blits from it fail; restore clears it and counts
// the calls.
class FakeSurface : public Surface {
  public:
    FakeSurface(int32_t w, int32_t h) : w_(w), h_(h) {}
    int32_t Width() const override { return w_; }
    int32_t Height() const override { return h_; }
    int32_t isLost() const override { return lost ? 1 : 0; }
    ErrorNumber restore() override {
        ++restores;
        lost = false;
        return kOk;
    }
    void SetColorKey(int64_t key) override { colorKey = key; }
    // -1 marks "no key", so any other value, 0 included, counts as a set colour key.
    bool HasColorKey() const override { return colorKey != -1; }
    ErrorNumber Blt(const Rect* dstRect, Surface* src, const Rect* srcRect,
                    uint32_t flags) override {
        // Only FakeSurface sources are accepted; any other source type casts to null and is
        // refused with kErrInvalidParams.
        auto* source = dynamic_cast<FakeSurface*>(src);
        // The lost check runs before the bounds check, so a lost source reports kErrSurfaceLost
        // even when its rectangle is also bad.
        if (source != nullptr && source->lost) return kErrSurfaceLost;
        // The source rectangle must be given and lie inside the source; right and bottom may equal
        // width and height. For example, on a 300x82 source, {0, 41, 300, 82} passes.
        if (source == nullptr || srcRect == nullptr || srcRect->left < 0 || srcRect->top < 0 ||
            srcRect->right > source->w_ || srcRect->bottom > source->h_) {
            return kErrInvalidParams;
        }
        // Only successful blits are recorded, so a refused call leaves blts unchanged.
        blts.push_back({dstRect != nullptr ? *dstRect : Rect{0, 0, w_, h_}, src, *srcRect, flags});
        return kOk;
    }
    // Unlike Blt and BltColorFill, these calls succeed without recording anything.
    ErrorNumber BltFast(int32_t, int32_t, Surface*, const Rect*, uint32_t) override { return kOk; }
    ErrorNumber BltColorFill(const Rect* dstRect, PixelValue color) override {
        fills.push_back({dstRect != nullptr ? *dstRect : Rect{0, 0, w_, h_}, color});
        return kOk;
    }
    void DrawFilledCircle(int32_t, int32_t, int32_t, PixelValue) override {}
    PixelValue GetPixel(int32_t, int32_t) const override { return 0; }
    bool SaveBmp(const std::string&) const override { return false; }

    bool lost = false;
    int restores = 0;
    int64_t colorKey = -1;
    std::vector<BltCall> blts;
    std::vector<std::pair<Rect, PixelValue>> fills;

  private:
    int32_t w_, h_;
};

// A display with no primary surface. Plain surfaces it creates are not kept, but surfaces loaded
// from files are kept in created so a test can inspect them.
class FakeDisplay : public Display {
  public:
    SurfaceRef Primary() override { return nullptr; }
    ErrorNumber CreateSurface(int32_t w, int32_t h, SurfaceRef& out) override {
        out = std::make_shared<FakeSurface>(w, h);
        return kOk;
    }
    ErrorNumber CreateSurfaceFromFile(const std::string& path, int32_t w, int32_t h,
                                      int64_t colorKey, SurfaceRef& out) override {
        // The path is logged before the missing check, so loads also lists requests that failed.
        loads.push_back(path);
        // A path the test put in missing fails with kErrFileNotFound and leaves out untouched.
        if (missing.count(path) != 0) return kErrFileNotFound;
        auto surface = std::make_shared<FakeSurface>(w, h);
        // The loader's colour key is passed through, so HasColorKey on the result reflects what
        // the caller asked for.
        surface->colorKey = colorKey;
        created.push_back(surface);
        out = surface;
        return kOk;
    }
    int16_t PixelDepth() const override { return 32; }

    std::vector<std::string> loads;
    std::set<std::string> missing;
    std::vector<std::shared_ptr<FakeSurface>> created;  // kept alive for the test to inspect
};

// A device that answers as scripted and counts what it was asked.
class FakeDevice : public InputDevice {
  public:
    // Each call is counted. A successful acquire makes reads work again; a failed one leaves
    // readWorks as it was.
    ErrorNumber Acquire() override {
        ++acquires;
        if (acquireWorks) readWorks = true;
        return acquireWorks ? kOk : kErrInputLost;
    }
    ErrorNumber Unacquire() override { return kOk; }
    ErrorNumber Poll() override { return readWorks ? kOk : kErrNotAcquired; }
    ErrorNumber GetDeviceStateKeyboard(KeyTable& out) override {
        // A failed keyboard read reports kErrInputLost while a failed joystick read reports
        // kErrNotAcquired, so callers meet both codes.
        if (!readWorks) return kErrInputLost;
        out = keys;
        return kOk;
    }
    ErrorNumber GetDeviceStateJoystick(JoystickState& out) override {
        if (!readWorks) return kErrNotAcquired;
        out = joystick;
        return kOk;
    }

    bool readWorks = true;
    bool acquireWorks = true;
    int acquires = 0;
    KeyTable keys{};
    JoystickState joystick{};
};

}  // namespace tunnex::fakes
