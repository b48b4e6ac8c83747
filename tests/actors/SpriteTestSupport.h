// A surface that records the copies made onto it, and a clock the test holds.
#pragma once

#include <memory>
#include <vector>

#include "OutsideWorld.h"
#include "Platform.h"

namespace tunnex::testing_support {

struct BltCall {
    Rect dst;
    Rect src;
    const Surface* from;
    uint32_t flags;
};

class RecordingSurface : public Surface {
  public:
    RecordingSurface(int32_t width, int32_t height) : mWidth(width), mHeight(height) {}
    int32_t Width() const override { return mWidth; }
    int32_t Height() const override { return mHeight; }
    int32_t isLost() const override { return 0; }
    ErrorNumber restore() override { return kOk; }
    void SetColorKey(int64_t) override {}
    bool HasColorKey() const override { return true; }
    ErrorNumber Blt(const Rect* dstRect, Surface* src, const Rect* srcRect,
                    uint32_t flags) override {
        calls.push_back({*dstRect, *srcRect, src, flags});
        return kOk;
    }
    ErrorNumber BltFast(int32_t, int32_t, Surface*, const Rect*, uint32_t) override { return kOk; }
    ErrorNumber BltColorFill(const Rect*, PixelValue) override { return kOk; }
    void DrawFilledCircle(int32_t, int32_t, int32_t, PixelValue) override {}
    PixelValue GetPixel(int32_t, int32_t) const override { return 0; }
    bool SaveBmp(const std::string&) const override { return false; }

    std::vector<BltCall> calls;

  private:
    int32_t mWidth, mHeight;
};

// Installs a scripted world for the life of the object, so that the tick
// counter reads `world->now`.
class ScriptedClock {
  public:
    ScriptedClock() : world(std::make_shared<ScriptedWorld>()) { SetOutsideWorld(world); }
    ~ScriptedClock() { SetOutsideWorld(nullptr); }
    std::shared_ptr<ScriptedWorld> world;
};

}  // namespace tunnex::testing_support
