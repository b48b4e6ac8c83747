// Writes small Windows BMP files for the tests: 8-bit palettised and 24-bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace tunnex::test {

using testfiles::PutLe;

// `pixels` holds palette indices (8-bit) row by row from the top.
inline void WriteBmp8(const std::string& path, int w, int h,
                      const std::vector<uint32_t>& paletteRgb, const std::vector<uint8_t>& pixels) {
    const int rowBytes = (w + 3) / 4 * 4;
    std::vector<uint8_t> out;
    testfiles::PutBmpHeaders(out, w, h, 8, 256, static_cast<uint32_t>(rowBytes * h));
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = i < int(paletteRgb.size()) ? paletteRgb[i] : 0;
        out.push_back(rgb & 0xFF);
        out.push_back((rgb >> 8) & 0xFF);
        out.push_back((rgb >> 16) & 0xFF);
        out.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < rowBytes; ++x) out.push_back(x < w ? pixels[y * w + x] : 0);
    }
    testfiles::WriteBytes(path, out);
}

// `pixels` holds 0xRRGGBB values row by row from the top.
inline void WriteBmp24(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
    testfiles::WriteBmp(path, w, h, [&](int x, int y) { return pixels[y * w + x]; });
}

}  // namespace tunnex::test
