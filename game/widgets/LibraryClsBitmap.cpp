/*
 * Loads a picture file into a surface through the display and records its file, size, frame grid,
 * colour key and display, so CopyFrame can load it again quietly when the surface was lost. Frame
 * sizes come from dividing the picture by the grid, rounded half to even. Frames are numbered from
 * 1 and copied centred on a point, at their own size or at a given one.
 */
#include "LibraryClsBitmap.h"

#include <string>

#include "GameMath.h"
#include "LibraryErrorHandling.h"
#include "ProgramPaths.h"

namespace tunnex {
namespace {

// A grid of zero frames across or down cannot be cut.
constexpr ErrorNumber kErrDivisionByZero = 11;

// Rounds half to even: a 25-pixel height cut into 2 parts gives 12.5, which becomes 12.
int16_t FrameSize(int16_t whole, int16_t parts) {
    return static_cast<int16_t>(RoundHalfEven(static_cast<double>(whole) / parts));
}

Rect CentredRect(int32_t centerX, int32_t centerY, int32_t width, int32_t height) {
    Rect r;
    // Integer halves put an odd extra pixel on the right and bottom: width 25 centred on 100 gives
    // left 88, right 113.
    r.left = centerX - width / 2;
    r.top = centerY - height / 2;
    r.right = r.left + width;
    r.bottom = r.top + height;
    return r;
}

}  // namespace

bool LibraryClsBitmap::Load(const DisplayRef& dd7, const std::string& filename, int16_t Width,
                            int16_t Height, int16_t TransparentColor, int16_t partsX,
                            int16_t partsY, bool ShowError) {
    const std::string path = ResolveLoaderPath(filename);
    // Stays kErrFail when there is no display to load through.
    ErrorNumber error = kErrFail;
    if (dd7) {
        SurfaceRef loaded;
        error = dd7->CreateSurfaceFromFile(path, Width, Height, TransparentColor, loaded);
        if (error == kOk) {
            // The new surface, file name and grid are kept from here even when the grid check
            // below fails; colour key, frame height and display are set only on success.
            mSurface = std::move(loaded);
            mFileName = filename;
            mWidth = Width;
            mHeight = Height;
            mPartsX = partsX;
            mPartsY = partsY;
            // The frame width is kept even when the height cannot be cut.
            if (partsX != 0) mFrameWidth = FrameSize(Width, partsX);
            if (partsX == 0 || partsY == 0) {
                error = kErrDivisionByZero;
            } else {
                mFrameHeight = FrameSize(Height, partsY);
                mTransparentColor = TransparentColor;
                fTransparent = TransparentColor != -1;
                // Kept so that CopyFrame can call Load again with the same display.
                mDD = dd7;
                return true;
            }
        }
    }
    if (ShowError) {
        ReportError("MCLSBMP.L", "Cannot load bitmap " + path, std::to_string(error), false);
    }
    return false;
}

Rect LibraryClsBitmap::FrameRect(int16_t partX, int16_t partY) const {
    Rect r;
    // One-based frames: frame (3, 1) of the 16 x 25 number frames spans x 32 to 48 and y 0 to 25.
    r.left = (partX - 1) * mFrameWidth;
    r.top = (partY - 1) * mFrameHeight;
    r.right = partX * mFrameWidth;
    r.bottom = partY * mFrameHeight;
    return r;
}

void LibraryClsBitmap::Draw(Surface* surfaceDst, int16_t centerX, int16_t centerY, int16_t partX,
                            int16_t partY) {
    // DrawStretched differs only by passing its own width and height as the destination rectangle.
    CopyFrame(surfaceDst, CentredRect(centerX, centerY, mFrameWidth, mFrameHeight), partX, partY);
}

void LibraryClsBitmap::DrawStretched(Surface* surfaceDst, int16_t centerX, int16_t centerY,
                                     int16_t Width, int16_t Height, int16_t partX, int16_t partY) {
    CopyFrame(surfaceDst, CentredRect(centerX, centerY, Width, Height), partX, partY);
}

void LibraryClsBitmap::CopyFrame(Surface* surfaceDst, const Rect& dst, int16_t partX,
                                 int16_t partY) {
    // Nothing loaded yet, or no target: there is nothing to draw.
    if (surfaceDst == nullptr || !mSurface) return;
    const Rect src = FrameRect(partX, partY);
    // The source colour key is used only for pictures loaded with a transparent colour.
    const uint32_t flags = kBltDoNotWait | (fTransparent ? kBltKeySrc : 0u);
    const ErrorNumber result = surfaceDst->Blt(&dst, mSurface.get(), &src, flags);
    if (result == kOk) return;
    // A reload happens only when the copy failed for a lost surface and the surface really is
    // lost; other failures go straight to the second try.
    if (result == kErrSurfaceLost && mSurface->isLost() != 0) {
        // The surface's memory came back empty: fetch the picture again, quietly.
        mSurface->restore();
        // Quiet reload with the stored arguments; on success it swaps in a new surface.
        Load(mDD, mFileName, mWidth, mHeight, mTransparentColor, mPartsX, mPartsY, false);
    }
    // One more try, whatever it gives: a frame that cannot be copied is not drawn.
    surfaceDst->Blt(&dst, mSurface.get(), &src, flags);
}

}  // namespace tunnex
