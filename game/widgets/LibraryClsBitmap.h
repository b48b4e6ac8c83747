// A frame bitmap: a picture file in an off-screen surface, cut into a grid of
// equal frames numbered from 1, drawn one frame at a time centred on a point.
// It keeps what it needs to load itself again, so a surface lost while another
// program was in front repairs itself on the next draw.
#pragma once

#include <cstdint>
#include <string>

#include "Platform.h"

namespace tunnex {

class LibraryClsBitmap {
  public:
    // Loads `filename` (a name starting with "." is taken from the program's folder)
    // as a Width x Height picture cut into partsX x partsY frames. TransparentColor
    // -1 copies every pixel; any other value leaves out pixels of that value.
    // On failure answers false, reporting "MCLSBMP.L" first when ShowError is set.
    bool Load(const DisplayRef& dd7, const std::string& filename, int16_t Width, int16_t Height,
              int16_t TransparentColor = -1, int16_t partsX = 1, int16_t partsY = 1,
              bool ShowError = false);

    // Copies frame (partX, partY) at its own size, centred on (centerX, centerY).
    void Draw(Surface* surfaceDst, int16_t centerX, int16_t centerY, int16_t partX = 1,
              int16_t partY = 1);
    // Copies frame (partX, partY) scaled to Width x Height, centred on (centerX, centerY).
    void DrawStretched(Surface* surfaceDst, int16_t centerX, int16_t centerY, int16_t Width,
                       int16_t Height, int16_t partX = 1, int16_t partY = 1);

    // The size of one frame.
    int16_t Width() const { return mFrameWidth; }
    int16_t Height() const { return mFrameHeight; }

    // The source rectangle of frame (partX, partY).
    Rect FrameRect(int16_t partX, int16_t partY) const;

    const std::string& FileName() const { return mFileName; }
    Surface* GetSurface() const { return mSurface.get(); }

  private:
    void CopyFrame(Surface* surfaceDst, const Rect& dst, int16_t partX, int16_t partY);

    int16_t mWidth = 0;
    int16_t mHeight = 0;
    bool fTransparent = false;
    std::string mFileName;
    int16_t mTransparentColor = 0;
    SurfaceRef mSurface;
    int16_t mPartsX = 0;
    int16_t mPartsY = 0;
    int16_t mFrameWidth = 0;
    int16_t mFrameHeight = 0;
    DisplayRef mDD;
};

}  // namespace tunnex
