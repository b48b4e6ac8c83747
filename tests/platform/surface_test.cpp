/*
 * Checks the offscreen display's surfaces: colour fills, copies with Blt and BltFast with and
 * without a colour key, scaled and overlapping copies, the refusal of rectangles outside a
 * surface, filled circles, and BMP loading. Each test gets a fresh display from the fixture,
 * builds small surfaces with Make and checks single pixels through GetPixel. Bitmaps written by
 * the BmpWriter helpers, along with the game's own images, are loaded both at once and on first
 * use, and their colours are compared with what SDL's reader and converter give. Failed loads, and
 * loads that go bad later, are checked for their error code, their size and the target they leave
 * behind.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BmpWriter.h"
#include "PlatformFixture.h"

namespace tunnex::test {
namespace {

constexpr PixelValue kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

class SurfaceTest : public PlatformTest {
  protected:
    SurfaceRef Make(int w, int h, PixelValue fill) {
        // A null rectangle fills the whole new surface.
        SurfaceRef s;
        EXPECT_EQ(display->CreateSurface(w, h, s), kOk);
        s->BltColorFill(nullptr, fill);
        return s;
    }
    // A 2 x 1 source: black, red.
    SurfaceRef BlackRed(int64_t key) {
        SurfaceRef s = Make(2, 1, kBlack);
        // Rectangles are left, top, right, bottom with the far edges excluded, so this one covers
        // only pixel 1.
        Rect right{1, 0, 2, 1};
        s->BltColorFill(&right, kRed);
        s->SetColorKey(key);
        return s;
    }
    DisplayRef display = CreateOffscreenDisplay();
};

TEST_F(SurfaceTest, ColourKeyDecidesWhichPixelsAreCopied) {
    struct Case {
        const char* name;
        int64_t key;
        bool fast;
        uint32_t flags;
        // The expected colour at destination (1,1), where the black source pixel lands; the red
        // one at (2,1) is always copied.
        PixelValue left;  // where the source is black
    } cases[] = {
        {"key 0 leaves out pure black", 0, false, kBltKeySrc | kBltDoNotWait, kGreen},
        {"no key copies every pixel", -1, false, kBltKeySrc | kBltDoNotWait, kBlack},
        {"key without the flag copies all", 0, false, kBltDoNotWait, kBlack},
        {"fast copy with the source key", 0, true, kBltFastSrcColorKey, kGreen},
        {"fast copy without the key", 0, true, kBltFastNoColorKey, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceRef dst = Make(4, 2, kGreen);
        SurfaceRef src = BlackRed(c.key);
        // The same 2 by 1 size as the source, so there is no scaling.
        Rect to{1, 1, 3, 2};
        ErrorNumber e = c.fast ? dst->BltFast(1, 1, src.get(), nullptr, c.flags)
                               : dst->Blt(&to, src.get(), nullptr, c.flags);
        ASSERT_EQ(e, kOk);
        EXPECT_EQ(dst->GetPixel(1, 1), c.left);
        EXPECT_EQ(dst->GetPixel(2, 1), kRed);
        // Pixels outside the target rectangle keep the green fill.
        EXPECT_EQ(dst->GetPixel(0, 1), kGreen);
        EXPECT_EQ(dst->GetPixel(1, 0), kGreen);
    }
}

// Rows wider than a few pixels are copied several pixels at a time: every
// pixel of a long odd-width row, and only those inside the rectangle, must
// follow the key.
TEST_F(SurfaceTest, KeyedCopyOfLongRowsSkipsExactlyTheKeyedPixels) {
    // Every third column starting at x 0, 13 of the 37, is blue and keyed.
    constexpr int kW = 37, kH = 3;
    SurfaceRef src = Make(kW, kH, kRed);
    for (int x = 0; x < kW; x += 3) {
        Rect column{x, 0, x + 1, kH};
        src->BltColorFill(&column, kBlue);  // the key
    }
    src->SetColorKey(kBlue);
    SurfaceRef dst = Make(kW + 2, kH + 2, kGreen);
    ASSERT_EQ(dst->BltFast(1, 1, src.get(), nullptr, kBltFastSrcColorKey), kOk);
    for (int y = 0; y < kH + 2; ++y) {
        for (int x = 0; x < kW + 2; ++x) {
            const bool inside = x >= 1 && x <= kW && y >= 1 && y <= kH;
            // Destination x maps to source column x - 1, which is keyed when it is a multiple of
            // 3.
            const PixelValue expected = inside && (x - 1) % 3 != 0 ? kRed : kGreen;
            ASSERT_EQ(dst->GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(SurfaceTest, ScaledCopyKeepsTheKey) {
    SurfaceRef dst = Make(4, 2, kGreen);
    SurfaceRef src = BlackRed(0);
    Rect to{0, 0, 4, 2};
    // The 2 by 1 source doubles to 4 by 2: black, keyed by 0, covers columns 0 and 1, and red
    // covers columns 2 and 3.
    ASSERT_EQ(dst->Blt(&to, src.get(), nullptr, kBltKeySrc), kOk);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dst->GetPixel(0, y), kGreen);
        EXPECT_EQ(dst->GetPixel(1, y), kGreen);
        EXPECT_EQ(dst->GetPixel(2, y), kRed);
        EXPECT_EQ(dst->GetPixel(3, y), kRed);
    }
}

TEST_F(SurfaceTest, RectanglesOutsideASurfaceAreRefused) {
    SurfaceRef dst = Make(4, 4, kGreen);
    SurfaceRef src = Make(2, 2, kRed);
    // outsideDst reaches x 5 of a 4-wide surface, outsideSrc reaches x 3 of a 2-wide one, empty
    // has no width, and negative starts left of 0.
    Rect outsideDst{3, 3, 5, 5}, outsideSrc{1, 1, 3, 3}, empty{1, 1, 1, 2}, negative{-1, 0, 1, 2};
    EXPECT_EQ(dst->Blt(&outsideDst, src.get(), nullptr, 0), kErrInvalidParams);
    EXPECT_EQ(dst->Blt(nullptr, src.get(), &outsideSrc, 0), kErrInvalidParams);
    EXPECT_EQ(dst->Blt(&empty, src.get(), nullptr, 0), kErrInvalidParams);
    EXPECT_EQ(dst->BltFast(-1, 0, src.get(), nullptr, 0), kErrInvalidParams);
    // A 2-wide source placed at x 3 would end at x 5.
    EXPECT_EQ(dst->BltFast(3, 0, src.get(), nullptr, 0), kErrInvalidParams);
    EXPECT_EQ(dst->BltColorFill(&negative, kRed), kErrInvalidParams);
    // Refused calls leave the destination untouched.
    EXPECT_EQ(dst->GetPixel(3, 3), kGreen);
    EXPECT_EQ(dst->GetPixel(0, 0), kGreen);
}

TEST_F(SurfaceTest, CopyOntoItselfReadsTheSourceFirst) {
    SurfaceRef s = Make(4, 1, kBlack);
    const PixelValue colours[] = {0x000001, 0x000002, 0x000003, 0x000004};
    for (int x = 0; x < 4; ++x) {
        Rect r{x, 0, x + 1, 1};
        s->BltColorFill(&r, colours[x]);
    }
    Rect from{0, 0, 3, 1}, to{1, 0, 4, 1};
    // Copying pixel by pixel from left to right in place would spread 1 over the whole row;
    // reading the source first gives 1, 1, 2, 3.
    ASSERT_EQ(s->Blt(&to, s.get(), &from, 0), kOk);
    EXPECT_EQ(s->GetPixel(0, 0), 1u);
    EXPECT_EQ(s->GetPixel(1, 0), 1u);
    EXPECT_EQ(s->GetPixel(2, 0), 2u);
    EXPECT_EQ(s->GetPixel(3, 0), 3u);
}

TEST_F(SurfaceTest, FilledCircleIsRoundAndClipped) {
    SurfaceRef s = Make(20, 20, kBlack);
    s->DrawFilledCircle(10, 10, 4, kBlue);
    EXPECT_EQ(s->GetPixel(10, 10), kBlue);
    // With radius 4, (14,10) and (10,6) lie exactly on the edge and are filled, while (15,10) is 5
    // away and (14,14) about 5.66.
    EXPECT_EQ(s->GetPixel(14, 10), kBlue);
    EXPECT_EQ(s->GetPixel(10, 6), kBlue);
    EXPECT_EQ(s->GetPixel(15, 10), kBlack);
    EXPECT_EQ(s->GetPixel(14, 14), kBlack);  // the corner of the square stays out
    s->DrawFilledCircle(0, 19, 5, kRed);     // partly outside: clipped, no harm
    EXPECT_EQ(s->GetPixel(0, 19), kRed);
    EXPECT_EQ(s->GetPixel(19, 0), kBlack);
}

TEST_F(SurfaceTest, PalettisedBitmapLoadsAs32BitAndScales) {
    // 4 x 2: black, blue, white, blue / white, black, blue, white
    WriteBmp8(PathIn("pal.bmp"), 4, 2, {0x000000, 0x0000FF, 0xFFFFFF}, {0, 1, 2, 1, 2, 0, 1, 2});
    SurfaceRef s;
    // With a key of 0, black becomes transparent in keyed copies.
    ASSERT_EQ(display->CreateSurfaceFromFile(PathIn("pal.bmp"), 4, 2, 0, s), kOk);
    EXPECT_EQ(s->Width(), 4);
    EXPECT_TRUE(s->HasColorKey());
    EXPECT_EQ(s->GetPixel(0, 0), kBlack);
    EXPECT_EQ(s->GetPixel(1, 0), kBlue);
    EXPECT_EQ(s->GetPixel(2, 0), 0xFFFFFFu);
    EXPECT_EQ(s->GetPixel(1, 1), kBlack);

    // A scaled, keyed copy from it works (8-bit sources could not do this).
    SurfaceRef dst = Make(8, 4, kGreen);
    // With no rectangles, the whole 4 by 2 picture fills the 8 by 4 target and each source pixel
    // becomes 2 by 2; (0,0) and (2,3) come from keyed black pixels, and (3,1) from the blue pixel
    // at (1,0).
    ASSERT_EQ(dst->Blt(nullptr, s.get(), nullptr, kBltKeySrc), kOk);
    EXPECT_EQ(dst->GetPixel(0, 0), kGreen);
    EXPECT_EQ(dst->GetPixel(3, 1), kBlue);
    EXPECT_EQ(dst->GetPixel(2, 3), kGreen);

    // Loading at another size scales the picture to it.
    SurfaceRef big;
    ASSERT_EQ(display->CreateSurfaceFromFile(PathIn("pal.bmp"), 8, 4, -1, big), kOk);
    EXPECT_EQ(big->Width(), 8);
    EXPECT_EQ(big->Height(), 4);
    EXPECT_FALSE(big->HasColorKey());
    // (5,1) comes from source pixel (2,0), which is white.
    EXPECT_EQ(big->GetPixel(5, 1), 0xFFFFFFu);
}

// The colours SDL's own reader and converter give, row by row from the top.
std::vector<uint32_t> SdlsPixels(const std::string& path, int& w, int& h) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) return {};
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    w = picture->w;
    h = picture->h;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < w; ++x) pixels.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(picture);
    return pixels;
}

// A 24-bit picture stored from the top row down (a negative height).
void WriteTopDownBmp24(const std::string& path, int w, int h) {
    // Rows pad to four bytes: width 5 needs 15 bytes, stored as 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    std::vector<uint8_t> out;
    testfiles::PutBmpHeaders(out, w, -h, 24, 0, static_cast<uint32_t>(rowBytes * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < rowBytes; ++x)
            out.push_back(static_cast<uint8_t>(x < w * 3 ? y * 40 + x : 0));
    }
    testfiles::WriteBytes(path, out);
}

TEST_F(SurfaceTest, PicturesLoadWithTheColoursOfSdlsReader) {
    const std::filesystem::path images =
        std::filesystem::path(TUNNEX_CONFIGURED_SOURCE_DIR) / "data" / "images";
    std::vector<std::string> files;
    // Every file in the folder is taken, with no filter on its extension.
    for (const auto& entry : std::filesystem::directory_iterator(images)) {
        files.push_back(entry.path().string());
    }
    ASSERT_GE(files.size(), 30u);
    // Rows that need padding, both row orders, and a palettised picture.
    WriteBmp24(PathIn("odd.bmp"), 3, 2,
               {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0xFFFEFD});
    WriteTopDownBmp24(PathIn("topdown.bmp"), 5, 3);
    WriteBmp8(PathIn("pal.bmp"), 4, 2, {0x000000, 0x0000FF, 0xFFFFFF}, {0, 1, 2, 1, 2, 0, 1, 2});
    for (const char* name : {"odd.bmp", "topdown.bmp", "pal.bmp"}) files.push_back(PathIn(name));

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        int w = 0, h = 0;
        const std::vector<uint32_t> expected = SdlsPixels(file, w, h);
        ASSERT_FALSE(expected.empty());
        SurfaceRef now, later;
        // Both the immediate load and the load deferred to first use, at the file's own size and
        // with no key, must match SDL pixel for pixel.
        ASSERT_EQ(display->CreateSurfaceFromFile(file, w, h, -1, now), kOk);
        ASSERT_EQ(display->CreateSurfaceFromFileOnFirstUse(file, w, h, -1, later), kOk);
        for (const SurfaceRef& s : {now, later}) {
            std::vector<uint32_t> seen;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) seen.push_back(s->GetPixel(x, y));
            }
            EXPECT_EQ(seen, expected);
        }
    }
}

TEST_F(SurfaceTest, WholeCopiesOfPicturesNotReadYetGiveTheSourcesPicture) {
    WriteBmp24(PathIn("red.bmp"), 2, 2, std::vector<uint32_t>(4, kRed));
    WriteBmp24(PathIn("blue.bmp"), 2, 2, std::vector<uint32_t>(4, kBlue));
    auto load = [&](const char* name) {
        SurfaceRef s;
        EXPECT_EQ(display->CreateSurfaceFromFileOnFirstUse(PathIn(name), 2, 2, -1, s), kOk);
        return s;
    };
    const Rect left{0, 0, 1, 2};
    struct Case {
        const char* what;
        bool readTargetFirst;
        const Rect* part;
        PixelValue left, right;
    } cases[] = {{"whole, target unread", false, nullptr, kBlue, kBlue},
                 {"whole, target read", true, nullptr, kBlue, kBlue},
                 {"part, target unread", false, &left, kBlue, kRed}};
    // Copying a whole unread picture must give the source's pixels whether or not the target has
    // been read; a partial copy of the left column leaves the target's right column red.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurfaceRef target = load("red.bmp");
        if (c.readTargetFirst) {
            EXPECT_EQ(target->GetPixel(0, 0), kRed);
        }
        ASSERT_EQ(target->BltFast(0, 0, load("blue.bmp").get(), c.part, kBltFastNoColorKey), kOk);
        EXPECT_EQ(target->GetPixel(0, 1), c.left);
        EXPECT_EQ(target->GetPixel(1, 1), c.right);
    }
}

TEST_F(SurfaceTest, APictureGoneBadBeforeItsFirstUseIsBlackOfItsSize) {
    WriteBmp24(PathIn("later.bmp"), 2, 2, std::vector<uint32_t>(4, kRed));
    SurfaceRef s;
    ASSERT_EQ(display->CreateSurfaceFromFileOnFirstUse(PathIn("later.bmp"), 4, 4, 0, s), kOk);
    // Truncating the file to the 54-byte header plus 4 bytes after the surface was made leaves it
    // unreadable at first use.
    std::filesystem::resize_file(PathIn("later.bmp"), 54 + 4);
    // The surface keeps the requested 4 by 4 size even though the file held 2 by 2.
    EXPECT_EQ(s->Width(), 4);
    EXPECT_EQ(s->Height(), 4);
    SurfaceRef dst = Make(4, 4, kGreen);
    EXPECT_EQ(dst->Blt(nullptr, s.get(), nullptr, 0), kOk);
    // The unreadable picture copies as black.
    EXPECT_EQ(dst->GetPixel(3, 3), kBlack);
}

TEST_F(SurfaceTest, FailedLoadsNameTheirCauseAndLeaveTheTarget) {
    SurfaceRef kept = Make(1, 1, kRed);
    SurfaceRef target = kept;
    EXPECT_EQ(display->CreateSurfaceFromFile(PathIn("missing.bmp"), 4, 4, 0, target),
              kErrFileNotFound);
    WriteFile("broken.bmp", "not a bitmap at all");
    EXPECT_EQ(display->CreateSurfaceFromFile(PathIn("broken.bmp"), 4, 4, 0, target), kErrFail);
    // A picture whose rows end early.
    WriteBmp24(PathIn("short.bmp"), 4, 4, std::vector<uint32_t>(16, kRed));
    // 54 header bytes plus three of the four 12-byte rows; 4 pixels at 3 bytes each need no
    // padding.
    std::filesystem::resize_file(PathIn("short.bmp"), 54 + 3 * 12);
    EXPECT_EQ(display->CreateSurfaceFromFile(PathIn("short.bmp"), 4, 4, 0, target), kErrFail);
    // None of the three failures replaced the target.
    EXPECT_EQ(target, kept);
}

}  // namespace
}  // namespace tunnex::test
