// The sprite that everything movable or animated in a round is built on: the
// player, every monster, stone, coin and bonus. It holds a 40 x 40 box in map
// pixels, a direction and a speed, an animated picture cut from a sprite sheet,
// a life status with a dying animation, the view origin and an optional clip
// rectangle. It knows nothing of the level grid: its owner decides what a step
// may do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform.h"

namespace tunnex {

// Direction codes. As an argument of PrecountGo, -1 stands for the sprite's own.
constexpr int32_t kDirRight = 0;
constexpr int32_t kDirUp = 1;
constexpr int32_t kDirLeft = 2;
constexpr int32_t kDirDown = 3;
constexpr int32_t kDirNone = 4;
constexpr int32_t kDirOwn = -1;

// Status codes.
constexpr int32_t kStatusAlive = 0;
constexpr int32_t kStatusDying = 1;
constexpr int32_t kStatusDead = 2;

class MeClsPlayer {
  public:
    void Init(std::string_view plrtype, int16_t screenx, int16_t screeny, int16_t Width,
              int16_t heigth, int32_t Direction, int16_t MoveSpeed, int16_t frames,
              bool fGraphicDirections, int16_t interval, SurfaceRef surface, SurfaceRef mainsurface,
              SurfaceRef bksurface, SurfaceRef deadSurface = nullptr, int16_t deadFrames = 0);

    // The position one step ahead, written into x and y; the sprite does not
    // change. A direction outside 0 to 3 leaves x and y as they were passed.
    void PrecountGo(int16_t& x, int16_t& y, int32_t Direction = kDirOwn, int16_t Speed = -1) const;
    // One step by the sprite's own direction and speed when x or y is -1,
    // otherwise a jump to (x, y).
    void Go(int16_t x = -1, int16_t y = -1);
    // Draws the sprite once; lTimer -1 reads the tick counter.
    void Draw(bool fDrawOnlyIfPosChanged = false, int32_t lTimer = -1,
              bool fDrawToBackSurface = false);
    // Sets and enables the clip rectangle, in view pixels.
    void SetClipper(int16_t x, int16_t y, int16_t Width, int16_t Height);
    // The map pixel at the top-left corner of the view.
    void SetSegment(int16_t x, int16_t y);

    const std::string& plrtype() const { return mPlrtype; }
    int16_t screenx() const { return mScreenX; }
    void screenx(int16_t v) { mScreenX = v; }
    int16_t screeny() const { return mScreenY; }
    void screeny(int16_t v) { mScreenY = v; }
    int16_t w() const { return mW; }
    void w(int16_t v) { mW = v; }
    int16_t h() const { return mH; }
    void h(int16_t v) { mH = v; }
    int16_t frames() const { return mFrames; }
    void frames(int16_t v) { mFrames = v; }
    int16_t interval() const { return mInterval; }
    void interval(int16_t v) { mInterval = v; }
    int16_t MoveSpeed() const { return mMoveSpeed; }
    void MoveSpeed(int16_t v) { mMoveSpeed = v; }
    int32_t Direction() const { return mDirection; }
    void Direction(int32_t v) { mDirection = v; }
    int32_t Status() const { return mStatus; }
    // Writing dying starts the dying clock.
    void Status(int32_t v);

    // Read-only views for the playfield and tests.
    bool fPosChanged() const { return mPosChanged; }
    int16_t DeadCount() const { return mDeadCountValue; }
    int16_t SegmentX() const { return mSegX; }
    int16_t SegmentY() const { return mSegY; }

    // The animation frame (sheet row) the walking animation shows at tick t.
    int32_t AnimationFrame(int32_t t) const;

  private:
    void ClipToRect(Rect& dst, Rect& src) const;

    std::string mPlrtype;
    int16_t mScreenX = 0, mScreenY = 0;
    int16_t mSegX = 0, mSegY = 0;
    int16_t mW = 40, mH = 40;
    int16_t mFrames = 1;
    SurfaceRef mSurface;
    int16_t mInterval = 50;
    int32_t mDirection = kDirNone;
    int32_t mStatus = kStatusAlive;
    bool mGraphicDirections = false;
    SurfaceRef mDeadSurface;
    int16_t mDeadFrames = 0;
    int16_t mDeadCountValue = 0;
    SurfaceRef mMainSurface;
    SurfaceRef mBkSurface;
    int32_t mTimeBase = 0;
    int16_t mMoveSpeed = 0;
    bool mPosChanged = true;
    int32_t mClipLeft = 0, mClipTop = 0, mClipRight = 0, mClipBottom = 0;
    bool mClip = false;
};

}  // namespace tunnex
