// Off-screen and primary surfaces: 32-bit software pixels with a single-value
// source colour key, and the lost/restore signal driven by the window's focus.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "SdlPlatform.h"

namespace tunnex::sdl {
namespace {

constexpr PixelValue kRgbMask = 0x00FFFFFF;

SDL_Rect WholeOf(const Surface& s) {
    return SDL_Rect{0, 0, s.Width(), s.Height()};
}

SDL_Rect ToSdl(const Rect& r) {
    return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A copy's rectangle must be non-empty and lie wholly inside its surface.
bool Inside(const SDL_Rect& r, const Surface& s) {
    return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= s.Width() &&
           r.y + r.h <= s.Height();
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b);
}

bool IsXrgb(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_XRGB8888 && !SDL_MUSTLOCK(s);
}

uint32_t* PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + x;
}

// Written with masks, not a branch, so that the compiler copies several pixels
// at a time.
void KeyedRow(const uint32_t* __restrict in, uint32_t* __restrict out, int width, uint32_t key) {
    for (int i = 0; i < width; ++i) {
        const uint32_t rgb = in[i] & kRgbMask;
        const uint32_t keep = rgb == key ? ~0u : 0u;
        out[i] = (out[i] & keep) | (rgb & ~keep);
    }
}

// An unscaled copy between two 32-bit pictures, done here rather than by SDL:
// a keyed SDL blit recomputes its blitter each time the key is switched on or
// off, which cost more than the copy itself for the small pictures of a frame.
// The result is the one SDL gives: keyed copies skip the key and clear the
// unused byte, plain copies take every pixel as it stands.
void CopyXrgb(SDL_Surface* source, const SDL_Rect& from, SDL_Surface* target, const SDL_Rect& to,
              bool keyed, uint32_t key) {
    const auto rowBytes = static_cast<size_t>(from.w) * sizeof(uint32_t);
    for (int row = 0; row < from.h; ++row) {
        const uint32_t* in = PixelAt(source, from.x, from.y + row);
        uint32_t* out = PixelAt(target, to.x, to.y + row);
        if (!keyed) {
            std::memmove(out, in, rowBytes);
            continue;
        }
        KeyedRow(in, out, from.w, key);
    }
}

// A copy from a surface onto itself goes through this scratch picture, so that
// overlapping rectangles copy as if the source had been read first.
SDL_Surface* Scratch(int32_t w, int32_t h) {
    static SDL_Surface* scratch = nullptr;
    if (scratch == nullptr || scratch->w < w || scratch->h < h) {
        SDL_FreeSurface(scratch);
        scratch = NewPixels(w, h);
    }
    return scratch;
}

uint32_t Le32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads the rows of a 24-bit picture from the file, from the bottom one up or
// the top one down, into a fresh 32-bit one.
SDL_Surface* ReadRows24(std::FILE* file, int32_t width, int32_t height, bool bottomUp) {
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (picture == nullptr) return nullptr;
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> row(rowBytes);
    for (int32_t i = 0; i < height; ++i) {
        if (std::fread(row.data(), 1, rowBytes, file) != rowBytes) {
            SDL_FreeSurface(picture);
            return nullptr;
        }
        uint32_t* out = PixelAt(picture, 0, bottomUp ? height - 1 - i : i);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* bgr = &row[static_cast<size_t>(x) * 3];
            out[x] = uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
        }
    }
    return picture;
}

// Where the rows of an uncompressed 24-bit BMP file start, and its size.
struct Bmp24 {
    uint32_t pixelsAt = 0;
    int32_t width = 0, height = 0;
    bool bottomUp = true;
};

// Whether the file is an uncompressed 24-bit BMP file with all its rows there.
bool ReadBmp24Header(std::FILE* file, Bmp24& bmp) {
    uint8_t header[54];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
    bmp.pixelsAt = Le32(header + 10);
    const uint32_t infoSize = Le32(header + 14);
    bmp.width = static_cast<int32_t>(Le32(header + 18));
    const auto height = static_cast<int32_t>(Le32(header + 22));
    const uint32_t planesAndDepth = Le32(header + 26);
    const uint32_t compression = Le32(header + 30);
    constexpr int32_t kLargest = 16384;
    if (header[0] != 'B' || header[1] != 'M' || infoSize != 40 ||
        planesAndDepth != (24u << 16 | 1) || compression != 0 || bmp.width <= 0 ||
        bmp.width > kLargest || height == 0 || height > kLargest || height < -kLargest ||
        bmp.pixelsAt < sizeof header)
        return false;
    bmp.bottomUp = height > 0;
    bmp.height = bmp.bottomUp ? height : -height;
    const auto rowBytes = (static_cast<long>(bmp.width) * 3 + 3) / 4 * 4;
    return std::fseek(file, 0, SEEK_END) == 0 &&
           std::ftell(file) >= static_cast<long>(bmp.pixelsAt) + rowBytes * bmp.height &&
           std::fseek(file, static_cast<long>(bmp.pixelsAt), SEEK_SET) == 0;
}

using FileRef = std::unique_ptr<std::FILE, FileCloser>;

FileRef OpenBmp24(const std::string& path, Bmp24& bmp) {
    FileRef file(std::fopen(path.c_str(), "rb"));
    if (file && !ReadBmp24Header(file.get(), bmp)) file.reset();
    return file;
}

// The game's pictures are uncompressed 24-bit BMP files: they are read a row at
// a time straight into their 32-bit form, with no whole copy of the file's
// pixels beside it. The pixels are those SDL's reader and converter give.
// Null for any other kind of file, or one that cannot be read so.
SDL_Surface* LoadBmp24(const std::string& path) {
    Bmp24 bmp;
    FileRef file = OpenBmp24(path, bmp);
    return file ? ReadRows24(file.get(), bmp.width, bmp.height, bmp.bottomUp) : nullptr;
}

// Any BMP file as a 32-bit picture of the size asked for (scaled to it).
SDL_Surface* LoadPicture(const std::string& path, int32_t width, int32_t height) {
    SDL_Surface* picture = LoadBmp24(path);
    if (picture == nullptr) {
        SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
        if (loaded == nullptr) return nullptr;
        // Palettised pictures become 32-bit here: scaled copies cannot read 8-bit.
        picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
        SDL_FreeSurface(loaded);
        if (picture == nullptr) return nullptr;
    }
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(picture, SDL_FALSE, 0);
    if (picture->w == width && picture->h == height) return picture;
    SDL_Surface* sized = NewPixels(width, height);
    if (sized != nullptr && SDL_BlitScaled(picture, nullptr, sized, nullptr) != 0) {
        SDL_FreeSurface(sized);
        sized = nullptr;
    }
    SDL_FreeSurface(picture);
    return sized;
}

}  // namespace

SDL_Surface* NewPixels(int32_t width, int32_t height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    if (s == nullptr) return nullptr;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_FillRect(s, nullptr, 0);
    return s;
}

SdlSurface::SdlSurface(SDL_Surface* pixels, bool isPrimary)
    : pixels_(pixels),
      width_(pixels->w),
      height_(pixels->h),
      isPrimary_(isPrimary),
      restoredGeneration_(Video().surfaceLossGeneration) {
    SDL_SetSurfaceBlendMode(pixels_, SDL_BLENDMODE_NONE);
}

SdlSurface::SdlSurface(std::string file, int32_t width, int32_t height)
    : pixels_(nullptr),
      file_(std::move(file)),
      width_(width),
      height_(height),
      isPrimary_(false),
      restoredGeneration_(Video().surfaceLossGeneration) {}

void SdlSurface::ReadFile() const {
    pixels_ = LoadPicture(file_, width_, height_);
    // Checked when the surface was made; should it fail now all the same, the
    // picture stays black rather than the game stopping in the middle of a round.
    if (pixels_ == nullptr) {
        std::fprintf(stderr, "tunnex: cannot read %s\n", file_.c_str());
        pixels_ = NewPixels(width_, height_);
    }
    if (pixels_ == nullptr) throw std::bad_alloc();
    file_.clear();
    file_.shrink_to_fit();
}

SdlSurface::~SdlSurface() {
    SDL_FreeSurface(pixels_);
}

int32_t SdlSurface::isLost() const {
    return restoredGeneration_ != Video().surfaceLossGeneration ? 1 : 0;
}

ErrorNumber SdlSurface::restore() {
    // The memory comes back; the picture is kept, though callers reload it anyway.
    restoredGeneration_ = Video().surfaceLossGeneration;
    Touched();
    return kOk;
}

void SdlSurface::SetColorKey(int64_t key) {
    hasKey_ = key >= 0;
    key_ = hasKey_ ? static_cast<uint32_t>(key) & kRgbMask : 0;
}

void SdlSurface::Touched() {
    if (isPrimary_) MarkPrimaryDirty();
}

// A whole picture not read yet, copied plainly onto a surface of its size that
// holds no picture yet either, is not read for it: the surface reads the same
// file where it is first used. (Sheets restored before every menu drawing are
// so not read until a round draws them.)
bool SdlSurface::TookUnreadPicture(const SdlSurface& src, const SDL_Rect& from, const SDL_Rect& to,
                                   bool keyed) {
    const SDL_Rect whole{0, 0, width_, height_};
    if (keyed || pixels_ != nullptr || src.pixels_ != nullptr || src.width_ != width_ ||
        src.height_ != height_ || !SDL_RectEquals(&from, &whole) || !SDL_RectEquals(&to, &whole))
        return false;
    file_ = src.file_;
    return true;
}

ErrorNumber SdlSurface::Copy(SdlSurface* src, SDL_Rect from, SDL_Rect to, bool keyed) {
    if (TookUnreadPicture(*src, from, to, keyed)) return kOk;
    SDL_Surface* source = src->Pixels();
    if (from.w == to.w && from.h == to.h && IsXrgb(source) && IsXrgb(Pixels())) {
        // Overlapping rows copy through the scratch picture, as below.
        if (src == this && Overlap(from, to)) {
            SDL_Surface* scratch = Scratch(from.w, from.h);
            if (scratch == nullptr) return kErrFail;
            const SDL_Rect at{0, 0, from.w, from.h};
            CopyXrgb(source, from, scratch, at, false, 0);
            source = scratch;
            from = at;
        }
        CopyXrgb(source, from, Pixels(), to, keyed, src->key_);
        Touched();
        return kOk;
    }
    if (src == this && Overlap(from, to)) {
        SDL_Surface* scratch = Scratch(from.w, from.h);
        if (scratch == nullptr) return kErrFail;
        SDL_SetColorKey(source, SDL_FALSE, 0);
        SDL_Rect at{0, 0, from.w, from.h};
        if (SDL_BlitSurface(source, &from, scratch, &at) != 0) return kErrFail;
        source = scratch;
        from = at;
    }
    SDL_SetColorKey(source, keyed ? SDL_TRUE : SDL_FALSE, src->key_);
    int rc = (from.w == to.w && from.h == to.h) ? SDL_BlitSurface(source, &from, Pixels(), &to)
                                                : SDL_BlitScaled(source, &from, Pixels(), &to);
    if (source != src->Pixels()) SDL_SetColorKey(source, SDL_FALSE, 0);
    Touched();
    return rc == 0 ? kOk : kErrFail;
}

ErrorNumber SdlSurface::Blt(const Rect* dstRect, Surface* src, const Rect* srcRect,
                            uint32_t flags) {
    auto* source = dynamic_cast<SdlSurface*>(src);
    if (source == nullptr) return kErrInvalidParams;
    if (isLost() || source->isLost()) return kErrSurfaceLost;
    SDL_Rect from = srcRect ? ToSdl(*srcRect) : WholeOf(*source);
    SDL_Rect to = dstRect ? ToSdl(*dstRect) : WholeOf(*this);
    if (!Inside(from, *source) || !Inside(to, *this)) return kErrInvalidParams;
    return Copy(source, from, to, (flags & kBltKeySrc) != 0 && source->hasKey_);
}

ErrorNumber SdlSurface::BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                                uint32_t flags) {
    auto* source = dynamic_cast<SdlSurface*>(src);
    if (source == nullptr) return kErrInvalidParams;
    if (isLost() || source->isLost()) return kErrSurfaceLost;
    SDL_Rect from = srcRect ? ToSdl(*srcRect) : WholeOf(*source);
    SDL_Rect to{x, y, from.w, from.h};
    if (!Inside(from, *source) || !Inside(to, *this)) return kErrInvalidParams;
    return Copy(source, from, to, (flags & kBltFastSrcColorKey) != 0 && source->hasKey_);
}

ErrorNumber SdlSurface::BltColorFill(const Rect* dstRect, PixelValue color) {
    if (isLost()) return kErrSurfaceLost;
    SDL_Rect to = dstRect ? ToSdl(*dstRect) : WholeOf(*this);
    if (!Inside(to, *this)) return kErrInvalidParams;
    int rc = SDL_FillRect(Pixels(), &to, color & kRgbMask);
    Touched();
    return rc == 0 ? kOk : kErrFail;
}

void SdlSurface::DrawFilledCircle(int32_t x, int32_t y, int32_t r, PixelValue color) {
    if (isLost() || r < 0) return;
    for (int32_t dy = -r; dy <= r; ++dy) {
        auto half = static_cast<int32_t>(std::floor(std::sqrt(double(r) * r - double(dy) * dy)));
        // SDL_FillRect clips the span to the surface.
        SDL_Rect span{x - half, y + dy, 2 * half + 1, 1};
        SDL_FillRect(Pixels(), &span, color & kRgbMask);
    }
    Touched();
}

PixelValue SdlSurface::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Pixels()->w || y >= Pixels()->h) return 0;
    const auto* row = static_cast<const uint8_t*>(Pixels()->pixels) + y * Pixels()->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & kRgbMask;
}

bool SdlSurface::SaveBmp(const std::string& path) const {
    return SDL_SaveBMP(Pixels(), path.c_str()) == 0;
}

// ---- The surface factory ---------------------------------------------------------

SurfaceRef SdlDisplay::Primary() {
    return Video().primary;
}

ErrorNumber SdlDisplay::CreateSurface(int32_t width, int32_t height, SurfaceRef& out) {
    if (width <= 0 || height <= 0) return kErrInvalidParams;
    SDL_Surface* pixels = NewPixels(width, height);
    if (pixels == nullptr) return kErrFail;
    out = std::make_shared<SdlSurface>(pixels, false);
    return kOk;
}

namespace {

ErrorNumber CheckFileThere(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return kOk;
    return (errno == ENOENT || errno == ENOTDIR) ? kErrFileNotFound : kErrFail;
}

ErrorNumber Keyed(std::shared_ptr<SdlSurface> surface, int64_t colorKey, SurfaceRef& out) {
    surface->SetColorKey(colorKey);
    out = std::move(surface);
    return kOk;
}

}  // namespace

ErrorNumber SdlDisplay::CreateSurfaceFromFile(const std::string& path, int32_t width,
                                              int32_t height, int64_t colorKey, SurfaceRef& out) {
    if (width <= 0 || height <= 0) return kErrInvalidParams;
    if (const ErrorNumber there = CheckFileThere(path); there != kOk) return there;
    SDL_Surface* picture = LoadPicture(path, width, height);
    if (picture == nullptr) return kErrFail;
    return Keyed(std::make_shared<SdlSurface>(picture, false), colorKey, out);
}

// A plain 24-bit picture, whole in its file, is read where it is first used: the
// sheets of a round then cost the menu neither time nor memory.
ErrorNumber SdlDisplay::CreateSurfaceFromFileOnFirstUse(const std::string& path, int32_t width,
                                                        int32_t height, int64_t colorKey,
                                                        SurfaceRef& out) {
    Bmp24 bmp;
    if (width <= 0 || height <= 0 || CheckFileThere(path) != kOk || !OpenBmp24(path, bmp))
        return CreateSurfaceFromFile(path, width, height, colorKey, out);
    return Keyed(std::make_shared<SdlSurface>(path, width, height), colorKey, out);
}

}  // namespace tunnex::sdl
