// Off-screen and primary surfaces: 32-bit software pixels with a single-value
// source colour key, and the lost/restore signal driven by the window's focus.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "SdlPlatform.h"

namespace tunnex::sdl {
namespace {

constexpr PixelValue kRgbMask = 0x00FFFFFF;

SDL_Rect WholeOf(const SDL_Surface* s) {
    return SDL_Rect{0, 0, s->w, s->h};
}

SDL_Rect ToSdl(const Rect& r) {
    return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A copy's rectangle must be non-empty and lie wholly inside its surface.
bool Inside(const SDL_Rect& r, const SDL_Surface* s) {
    return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= s->w && r.y + r.h <= s->h;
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

// The game's pictures are uncompressed 24-bit BMP files: they are read a row at
// a time straight into their 32-bit form, with no whole copy of the file's
// pixels beside it. The pixels are those SDL's reader and converter give.
// Null for any other kind of file, or one that cannot be read so.
SDL_Surface* LoadBmp24(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    uint8_t header[54];
    if (!file || std::fread(header, 1, sizeof header, file.get()) != sizeof header) return nullptr;
    const uint32_t pixelsAt = Le32(header + 10);
    const uint32_t infoSize = Le32(header + 14);
    const auto width = static_cast<int32_t>(Le32(header + 18));
    const auto height = static_cast<int32_t>(Le32(header + 22));
    const uint32_t planesAndDepth = Le32(header + 26);
    const uint32_t compression = Le32(header + 30);
    constexpr int32_t kLargest = 16384;
    if (header[0] != 'B' || header[1] != 'M' || infoSize != 40 ||
        planesAndDepth != (24u << 16 | 1) || compression != 0 || width <= 0 || width > kLargest ||
        height == 0 || height > kLargest || height < -kLargest || pixelsAt < sizeof header ||
        std::fseek(file.get(), static_cast<long>(pixelsAt), SEEK_SET) != 0)
        return nullptr;
    return ReadRows24(file.get(), width, height < 0 ? -height : height, height > 0);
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
    : pixels_(pixels), isPrimary_(isPrimary), restoredGeneration_(Video().surfaceLossGeneration) {
    SDL_SetSurfaceBlendMode(pixels_, SDL_BLENDMODE_NONE);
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

ErrorNumber SdlSurface::Copy(SdlSurface* src, SDL_Rect from, SDL_Rect to, bool keyed) {
    SDL_Surface* source = src->pixels_;
    if (from.w == to.w && from.h == to.h && IsXrgb(source) && IsXrgb(pixels_)) {
        // Overlapping rows copy through the scratch picture, as below.
        if (src == this && Overlap(from, to)) {
            SDL_Surface* scratch = Scratch(from.w, from.h);
            if (scratch == nullptr) return kErrFail;
            const SDL_Rect at{0, 0, from.w, from.h};
            CopyXrgb(source, from, scratch, at, false, 0);
            source = scratch;
            from = at;
        }
        CopyXrgb(source, from, pixels_, to, keyed, src->key_);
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
    int rc = (from.w == to.w && from.h == to.h) ? SDL_BlitSurface(source, &from, pixels_, &to)
                                                : SDL_BlitScaled(source, &from, pixels_, &to);
    if (source != src->pixels_) SDL_SetColorKey(source, SDL_FALSE, 0);
    Touched();
    return rc == 0 ? kOk : kErrFail;
}

ErrorNumber SdlSurface::Blt(const Rect* dstRect, Surface* src, const Rect* srcRect,
                            uint32_t flags) {
    auto* source = dynamic_cast<SdlSurface*>(src);
    if (source == nullptr) return kErrInvalidParams;
    if (isLost() || source->isLost()) return kErrSurfaceLost;
    SDL_Rect from = srcRect ? ToSdl(*srcRect) : WholeOf(source->pixels_);
    SDL_Rect to = dstRect ? ToSdl(*dstRect) : WholeOf(pixels_);
    if (!Inside(from, source->pixels_) || !Inside(to, pixels_)) return kErrInvalidParams;
    return Copy(source, from, to, (flags & kBltKeySrc) != 0 && source->hasKey_);
}

ErrorNumber SdlSurface::BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                                uint32_t flags) {
    auto* source = dynamic_cast<SdlSurface*>(src);
    if (source == nullptr) return kErrInvalidParams;
    if (isLost() || source->isLost()) return kErrSurfaceLost;
    SDL_Rect from = srcRect ? ToSdl(*srcRect) : WholeOf(source->pixels_);
    SDL_Rect to{x, y, from.w, from.h};
    if (!Inside(from, source->pixels_) || !Inside(to, pixels_)) return kErrInvalidParams;
    return Copy(source, from, to, (flags & kBltFastSrcColorKey) != 0 && source->hasKey_);
}

ErrorNumber SdlSurface::BltColorFill(const Rect* dstRect, PixelValue color) {
    if (isLost()) return kErrSurfaceLost;
    SDL_Rect to = dstRect ? ToSdl(*dstRect) : WholeOf(pixels_);
    if (!Inside(to, pixels_)) return kErrInvalidParams;
    int rc = SDL_FillRect(pixels_, &to, color & kRgbMask);
    Touched();
    return rc == 0 ? kOk : kErrFail;
}

void SdlSurface::DrawFilledCircle(int32_t x, int32_t y, int32_t r, PixelValue color) {
    if (isLost() || r < 0) return;
    for (int32_t dy = -r; dy <= r; ++dy) {
        auto half = static_cast<int32_t>(std::floor(std::sqrt(double(r) * r - double(dy) * dy)));
        // SDL_FillRect clips the span to the surface.
        SDL_Rect span{x - half, y + dy, 2 * half + 1, 1};
        SDL_FillRect(pixels_, &span, color & kRgbMask);
    }
    Touched();
}

PixelValue SdlSurface::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= pixels_->w || y >= pixels_->h) return 0;
    const auto* row = static_cast<const uint8_t*>(pixels_->pixels) + y * pixels_->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x] & kRgbMask;
}

bool SdlSurface::SaveBmp(const std::string& path) const {
    return SDL_SaveBMP(pixels_, path.c_str()) == 0;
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

ErrorNumber SdlDisplay::CreateSurfaceFromFile(const std::string& path, int32_t width,
                                              int32_t height, int64_t colorKey, SurfaceRef& out) {
    if (width <= 0 || height <= 0) return kErrInvalidParams;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? kErrFileNotFound : kErrFail;
    }
    SDL_Surface* picture = LoadBmp24(path);
    if (picture == nullptr) {
        SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
        if (loaded == nullptr) return kErrFail;
        // Palettised pictures become 32-bit here: scaled copies cannot read 8-bit.
        picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
        SDL_FreeSurface(loaded);
        if (picture == nullptr) return kErrFail;
    }
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(picture, SDL_FALSE, 0);
    if (picture->w != width || picture->h != height) {
        SDL_Surface* sized = NewPixels(width, height);
        if (sized == nullptr || SDL_BlitScaled(picture, nullptr, sized, nullptr) != 0) {
            SDL_FreeSurface(sized);
            SDL_FreeSurface(picture);
            return kErrFail;
        }
        SDL_FreeSurface(picture);
        picture = sized;
    }
    auto surface = std::make_shared<SdlSurface>(picture, false);
    surface->SetColorKey(colorKey);
    out = std::move(surface);
    return kOk;
}

}  // namespace tunnex::sdl
