// Small readers for the data folder's file formats (24-bit BMP, PCM WAV,
// standard MIDI file, the error-text records), written for the data tests so
// that they need nothing beyond the standard library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tunnex::datatest {

// The repository's data folder: $TUNNEX_SOURCE_DIR/data, else the source tree's.
std::filesystem::path DataDir();
std::filesystem::path SourceDir();

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool IsKey() const { return r == 0 && g == 0 && b == 0; }
    int Luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
    bool operator==(const Rgb&) const = default;
};

struct Bitmap {
    uint32_t infoHeaderSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // as stored: positive means bottom-up
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    std::vector<Rgb> pixels;  // top row first, width * |height|
    Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int Rows() const { return height < 0 ? -height : height; }
};

// Reads a BMP file; answers nothing (and says why in *error) when it is not
// an uncompressed 24-bit picture or is cut short.
std::optional<Bitmap> ReadBmp(const std::filesystem::path& file, std::string* error);

struct Wave {
    uint16_t format = 0;  // 1 = PCM
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    std::vector<int16_t> samples;  // interleaved
};

std::optional<Wave> ReadWave(const std::filesystem::path& file, std::string* error);

struct MidiSummary {
    uint16_t format = 0;
    uint16_t declaredTracks = 0;
    uint16_t division = 0;
    int tracksFound = 0;
    bool channelUsed[16] = {};
    int drumNotes = 0;     // note-ons on channel 10
    int hangingNotes = 0;  // note-ons never released before the end
    double seconds = 0;    // length by the tempo map
    bool everyTrackEnds = true;
    uint64_t endTick = 0;        // the last end-of-track
    uint64_t firstNoteTick = 0;  // the first note-on
    int beatsPerBar = 4;         // from the time signature (4/4 when there is none)
    int beatUnit = 4;
};

std::optional<MidiSummary> ReadMidi(const std::filesystem::path& file, std::string* error);

struct ErrorRecord {
    int32_t number = 0;
    std::string tag;
    std::string message;
    int repeat = 0;
    int offerLink = 0;
};

// Parses one record line: five comma-separated fields, texts in double quotes.
std::optional<ErrorRecord> ParseErrorRecord(const std::string& line);

std::vector<uint8_t> ReadAll(const std::filesystem::path& file);

}  // namespace tunnex::datatest
