// Writes small Windows BMP files for the tests: 8-bit palettised and 24-bit.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tunnex::test {

inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// `pixels` holds palette indices (8-bit) row by row from the top.
inline void WriteBmp8(const std::string& path, int w, int h,
                      const std::vector<uint32_t>& paletteRgb, const std::vector<uint8_t>& pixels) {
    const int rowBytes = (w + 3) / 4 * 4;
    const uint32_t paletteBytes = 256 * 4;
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, offset + rowBytes * h, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, w, 4);
    PutLe(out, h, 4);
    PutLe(out, 1, 2);
    PutLe(out, 8, 2);
    PutLe(out, 0, 4);
    PutLe(out, rowBytes * h, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 256, 4);
    PutLe(out, 0, 4);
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
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), out.size());
}

// `pixels` holds 0xRRGGBB values row by row from the top.
inline void WriteBmp24(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
    const int rowBytes = (w * 3 + 3) / 4 * 4;
    const uint32_t offset = 14 + 40;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, offset + rowBytes * h, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, w, 4);
    PutLe(out, h, 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, rowBytes * h, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = h - 1; y >= 0; --y) {
        int written = 0;
        for (int x = 0; x < w; ++x, written += 3) {
            uint32_t rgb = pixels[y * w + x];
            out.push_back(rgb & 0xFF);
            out.push_back((rgb >> 8) & 0xFF);
            out.push_back((rgb >> 16) & 0xFF);
        }
        for (; written < rowBytes; ++written) out.push_back(0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), out.size());
}

}  // namespace tunnex::test
