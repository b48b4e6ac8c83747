// Small files for tests: temporary folders, Windows BMP pictures, wave sounds and
// MIDI tunes, and a complete program folder of the game's data.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tunnex::testfiles {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tunnex-test-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        path_ = made != nullptr ? fs::path(made) : fs::path();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A whole file's bytes as text; empty when it cannot be read.
inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The file and info headers of a bottom-up Windows BMP with `paletteEntries`
// colours (4 bytes each) before `imageSize` bytes of rows.
inline void PutBmpHeaders(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel,
                          uint32_t paletteEntries, uint32_t imageSize) {
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    out.push_back('B');
    out.push_back('M');
    PutLe(out, offset + imageSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(bitsPerPixel), 2);
    PutLe(out, 0, 4);
    PutLe(out, imageSize, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, paletteEntries, 4);
    PutLe(out, 0, 4);
}

// A 24-bit BMP; `pixel` gives 0x00RRGGBB for (x, y), y from the top.
inline void WriteBmp(const fs::path& file, int width, int height,
                     const std::function<uint32_t(int, int)>& pixel) {
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t imageSize = static_cast<uint32_t>(rowBytes * height);
    std::vector<uint8_t> out;
    PutBmpHeaders(out, width, height, 24, 0, imageSize);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c >> 16));
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    WriteBytes(file, out);
}

// A short 8-bit mono click, 8000 Hz.
inline void WriteWav(const fs::path& file) {
    const uint32_t samples = 400;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutLe(out, 36 + samples, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);     // PCM
    PutLe(out, 1, 2);     // mono
    PutLe(out, 8000, 4);  // rate
    PutLe(out, 8000, 4);  // bytes per second
    PutLe(out, 1, 2);
    PutLe(out, 8, 2);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, samples, 4);
    for (uint32_t i = 0; i < samples; ++i) out.push_back((i / 20) % 2 != 0 ? 160 : 96);
    WriteBytes(file, out);
}

// A one-note standard MIDI file.
inline void WriteMidi(const fs::path& file) {
    std::vector<uint8_t> out = {'M', 'T', 'h',  'd',  0,   0,   0,    6,    0,    0,   0,    1,
                                0,   96,  'M',  'T',  'r', 'k', 0,    0,    0,    12,  0x00, 0x90,
                                60,  64,  0x60, 0x80, 60,  64,  0x00, 0xFF, 0x2F, 0x00};
    WriteBytes(file, out);
}

struct BitmapFile {
    const char* name;
    int width;
    int height;
};

// Every picture start-up loads, at the size it is loaded with.
inline const std::vector<BitmapFile>& StartupBitmaps() {
    static const std::vector<BitmapFile> files = {
        {"monster.bmp", 160, 240}, {"tunnex.bmp", 160, 240}, {"plrdead.bmp", 40, 600},
        {"stone.bmp", 40, 40},     {"coin.bmp", 40, 400},    {"life.bmp", 40, 160},
        {"killall.bmp", 40, 120},  {"bonus.bmp", 40, 120},   {"endlevel.bmp", 40, 280},
        {"maskcirc.bmp", 40, 40},  {"numbers.bmp", 160, 25}, {"letters.bmp", 378, 17},
        {"menubar.bmp", 300, 82},  {"menubg.bmp", 640, 137}, {"check.bmp", 26, 26},
        {"slider.bmp", 125, 170},
    };
    return files;
}

inline const std::vector<std::string>& StartupSounds() {
    static const std::vector<std::string> files = {
        "menumove.wav", "menusel.wav", "dig.wav",   "monsdead.wav", "plrdead.wav", "coin.wav",
        "fall.wav",     "p_life.wav",  "p_all.wav", "p_bonus.wav",  "levelend.wav"};
    return files;
}

// A program folder with every file that start-up loads.
inline void WriteProgramFolder(const fs::path& root) {
    for (const BitmapFile& b : StartupBitmaps()) {
        WriteBmp(root / "data/images" / b.name, b.width, b.height, [](int x, int y) {
            return ((x / 8 + y / 8) % 2 != 0) ? 0x00C08040u : 0x00000000u;
        });
    }
    for (const std::string& s : StartupSounds()) WriteWav(root / "data/sound" / s);
    WriteMidi(root / "data/sound/menu.mid");
}

}  // namespace tunnex::testfiles
