/*
 * Implements the sprite. Init resets every per-round field and starts the animation clock.
 * PrecountGo works out the next position and Go applies it. Draw picks a sheet cell from the
 * walking clock or from the dying counter, places it in view pixels on the screen or in map pixels
 * on the back surface, trims it to the clip rectangle and blits it. Status(kStatusDying) restarts
 * the clock that Draw's dying branch then advances once per interval.
 */
#include "MeClsPlayer.h"

#include <cmath>

namespace tunnex {

namespace {

// Ticks are cut to 32 bits. Every elapsed time below subtracts them as unsigned values, so a
// counter that wraps still gives a small difference.
int32_t CurrentTick() {
    return static_cast<int32_t>(TickCount());
}

// The nearest whole number, halves going to the even one.
int32_t RoundHalfEven(double value) {
    // Worked cases: 2.5 has below 2 and fraction 0.5, and 2 is even, so it stays 2; 3.5 goes to 4;
    // 2.6 goes to 3; -0.5 has below -1, which is odd, so it goes to 0.
    const double below = std::floor(value);
    const double fraction = value - below;
    double result = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) result += 1.0;
    return static_cast<int32_t>(result);
}

}  // namespace

void MeClsPlayer::Init(std::string_view plrtype, int16_t screenx, int16_t screeny, int16_t Width,
                       int16_t heigth, int32_t Direction, int16_t MoveSpeed, int16_t frames,
                       bool fGraphicDirections, int16_t interval, SurfaceRef surface,
                       SurfaceRef mainsurface, SurfaceRef bksurface, SurfaceRef deadSurface,
                       int16_t deadFrames) {
    // Clipping goes off and the dead counter restarts, but the clip rectangle keeps its old edges
    // until SetClipper. mPosChanged set true lets the first change-only Draw still paint.
    mSegX = 0;
    mSegY = 0;
    mPlrtype = plrtype;
    mW = Width;
    mH = heigth;
    mFrames = frames;
    mInterval = interval;
    mSurface = std::move(surface);
    mMainSurface = std::move(mainsurface);
    mBkSurface = std::move(bksurface);
    mScreenX = screenx;
    mScreenY = screeny;
    mTimeBase = CurrentTick();
    mDirection = Direction;
    mStatus = kStatusAlive;
    mMoveSpeed = MoveSpeed;
    mGraphicDirections = fGraphicDirections;
    mDeadFrames = deadFrames;
    mDeadSurface = std::move(deadSurface);
    mDeadCountValue = 0;
    mClip = false;
    mPosChanged = true;
}

void MeClsPlayer::PrecountGo(int16_t& x, int16_t& y, int32_t Direction, int16_t Speed) const {
    // kDirOwn and a speed of -1 select the sprite's own values.
    const int32_t d = Direction == kDirOwn ? mDirection : Direction;
    const int16_t s = Speed == -1 ? mMoveSpeed : Speed;
    switch (d) {
        case kDirRight:
            x = static_cast<int16_t>(mScreenX + s);
            y = mScreenY;
            break;
        case kDirUp:
            x = mScreenX;
            y = static_cast<int16_t>(mScreenY - s);
            break;
        case kDirLeft:
            x = static_cast<int16_t>(mScreenX - s);
            y = mScreenY;
            break;
        case kDirDown:
            x = mScreenX;
            y = static_cast<int16_t>(mScreenY + s);
            break;
        default:
            break;
    }
}

void MeClsPlayer::Go(int16_t x, int16_t y) {
    mPosChanged = true;
    if (x == -1 || y == -1) {
        int16_t nx = mScreenX;
        int16_t ny = mScreenY;
        // Default arguments step by the sprite's own direction and speed.
        PrecountGo(nx, ny);
        mScreenX = nx;
        mScreenY = ny;
    } else {
        mScreenX = x;
        mScreenY = y;
    }
}

void MeClsPlayer::SetClipper(int16_t x, int16_t y, int16_t Width, int16_t Height) {
    mClipLeft = x;
    mClipTop = y;
    // Computed in 32 bits, so x + Width past the int16 range does not wrap. Right and bottom are
    // exclusive: SetClipper(0, 0, 640, 440) gives 640 and 440.
    mClipRight = int32_t{x} + Width;
    mClipBottom = int32_t{y} + Height;
    mClip = true;
}

void MeClsPlayer::SetSegment(int16_t x, int16_t y) {
    mSegX = x;
    mSegY = y;
}

void MeClsPlayer::Status(int32_t v) {
    mStatus = v;
    // Only dying resets the clock. Going back to alive keeps the walking phase where it was.
    if (v == kStatusDying) mTimeBase = CurrentTick();
}

int32_t MeClsPlayer::AnimationFrame(int32_t t) const {
    // A sheet of one frame, or a sprite without an interval, has nothing to animate.
    if (mFrames < 2 || mInterval <= 0) return 0;
    // Example: interval 50, 6 frames, elapsed 175 gives 3.5, which rounds to 4, so frame 4.
    // Elapsed 325 gives 6.5, which rounds to 6, so frame 0. A t before mTimeBase gives a negative
    // frame, and Draw then paints nothing.
    const double elapsed = static_cast<double>(
        static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(mTimeBase)));
    return RoundHalfEven(elapsed / mInterval) % mFrames;
}

// Each edge of src moves by the same amount that dst is trimmed, so pixels still map one to one.
// Example: dst.right 660 against a clip of 640 takes 20 off src.right.
void MeClsPlayer::ClipToRect(Rect& dst, Rect& src) const {
    if (dst.bottom > mClipBottom) {
        src.bottom -= dst.bottom - mClipBottom;
        dst.bottom = mClipBottom;
    }
    if (dst.right > mClipRight) {
        src.right -= dst.right - mClipRight;
        dst.right = mClipRight;
    }
    if (dst.top < mClipTop) {
        src.top += mClipTop - dst.top;
        dst.top = mClipTop;
    }
    if (dst.left < mClipLeft) {
        src.left += mClipLeft - dst.left;
        dst.left = mClipLeft;
    }
}

void MeClsPlayer::Draw(bool fDrawOnlyIfPosChanged, int32_t lTimer, bool fDrawToBackSurface) {
    if (fDrawOnlyIfPosChanged && !mPosChanged) return;
    const int32_t t = lTimer == -1 ? CurrentTick() : lTimer;
    // The flag is cleared even when one of the checks below ends the call without drawing.
    mPosChanged = false;

    int32_t frame = 0;
    int32_t column = 0;
    Surface* picture = mSurface.get();
    bool toBack = fDrawToBackSurface;
    switch (mStatus) {
        case kStatusAlive:
            frame = AnimationFrame(t);
            // With per-direction graphics the direction picks the sheet column: kDirLeft with a
            // width of 40 starts at 80.
            column = mGraphicDirections ? mDirection * mW : 0;
            break;
        case kStatusDying:
            // Each time more than one interval has passed, the clock moves to t and the counter
            // rises by one. Frame is count - 1, so nothing shows until the first interval has
            // passed. The call whose count passes mDeadFrames sets dead, and later calls return at
            // once.
            if (static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(mTimeBase)) >
                mInterval) {
                mTimeBase = t;
                ++mDeadCountValue;
            }
            frame = mDeadCountValue - 1;
            if (mDeadCountValue > mDeadFrames) mStatus = kStatusDead;
            picture = mDeadSurface.get();
            // The dying animation always goes to the screen, at the view position.
            toBack = false;
            break;
        case kStatusDead:
            return;
        default:
            break;
    }

    Rect dst;
    Surface* target = toBack ? mBkSurface.get() : mMainSurface.get();
    if (toBack) {
        dst.left = mScreenX;
        dst.top = mScreenY;
    } else {
        // The screen takes view pixels, so the view origin is subtracted; the back surface takes
        // map pixels.
        dst.left = mScreenX - mSegX;
        dst.top = mScreenY - mSegY;
    }
    dst.right = dst.left + mW;
    dst.bottom = dst.top + mH;
    Rect src{column, frame * mH, column + mW, frame * mH + mH};
    if (mClip && !fDrawToBackSurface) ClipToRect(dst, src);

    // A rectangle outside the picture or emptied by the clipping draws nothing.
    if (!picture || !target || frame < 0) return;
    if (src.left >= src.right || src.top >= src.bottom) return;
    // A cell lying partly outside the sheet is skipped whole rather than cut.
    if (src.left < 0 || src.top < 0 || src.right > picture->Width() ||
        src.bottom > picture->Height())
        return;
    target->Blt(&dst, picture, &src, kBltKeySrc);
}

}  // namespace tunnex
