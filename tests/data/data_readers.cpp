/*
 * Reads the data folder's files for the tests: BMP pictures, RIFF WAVE sounds, standard MIDI files
 * and single lines of the error-text records. Each reader loads the whole file with ReadAll and
 * decodes fixed-width little- or big-endian fields with the byte helpers. Any check that fails
 * ends the reader through Fail, which puts the reason into the caller's optional string and
 * returns an empty optional. ReadBmp turns bottom-up rows into a top-row-first Rgb array. ReadWave
 * walks the RIFF chunks, and ReadMidi walks the MTrk events, counting notes and building a tempo
 * map from which it works out the length in seconds.
 */
#include "data_readers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace tunnex::datatest {

// A set and non-empty TUNNEX_SOURCE_DIR wins; otherwise the path compiled in as
// TUNNEX_DEFAULT_SOURCE_DIR is used.
std::filesystem::path SourceDir() {
    const char* env = std::getenv("TUNNEX_SOURCE_DIR");
    return env && *env ? std::filesystem::path(env)
                       : std::filesystem::path(TUNNEX_DEFAULT_SOURCE_DIR);
}

std::filesystem::path DataDir() {
    return SourceDir() / "data";
}

// A missing or unreadable file yields an empty vector, because the stream fails and the iterator
// range is empty; the readers then reject it through their minimum-size checks.
std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

namespace {

// No bounds check: the caller must make sure at + 1 is inside d. Example: bytes 0x34, 0x12 give
// 0x1234.
uint16_t Le16(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}
uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
           static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
// Big-endian counterpart: bytes 0x12, 0x34 give 0x1234.
uint16_t Be16(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) << 24 | static_cast<uint32_t>(d[at + 1]) << 16 |
           static_cast<uint32_t>(d[at + 2]) << 8 | static_cast<uint32_t>(d[at + 3]);
}

// Typed on T so that each reader can return the result of Fail directly.
template <typename T>
std::optional<T> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<Bitmap> ReadBmp(const std::filesystem::path& file, std::string* error) {
    const std::vector<uint8_t> d = ReadAll(file);
    // 54 bytes is the 14-byte file header plus the 40-byte info header that the fixed offsets
    // below read.
    if (d.size() < 54) return Fail<Bitmap>(error, "missing or shorter than a BMP header");
    if (d[0] != 'B' || d[1] != 'M') return Fail<Bitmap>(error, "no BM signature");
    Bitmap bmp;
    // Standard BMP layout: pixel data offset at byte 10, then info header size, width, height,
    // bits per pixel and compression.
    const uint32_t offset = Le32(d, 10);
    bmp.infoHeaderSize = Le32(d, 14);
    bmp.width = static_cast<int32_t>(Le32(d, 18));
    bmp.height = static_cast<int32_t>(Le32(d, 22));
    bmp.bitsPerPixel = Le16(d, 28);
    bmp.compression = Le32(d, 30);
    if (bmp.bitsPerPixel != 24 || bmp.compression != 0)
        return Fail<Bitmap>(error, "not an uncompressed 24-bit picture");
    // A negative height means top-down rows, so the limit applies to Rows(), the absolute value;
    // with both sides at most 4096, the size arithmetic below cannot overflow.
    if (bmp.width <= 0 || bmp.height == 0 || bmp.width > 4096 || bmp.Rows() > 4096)
        return Fail<Bitmap>(error, "implausible size");
    // Each stored row is padded to a multiple of 4 bytes: a width of 10 gives 30 bytes, rounded up
    // to 32.
    const size_t stride = (static_cast<size_t>(bmp.width) * 3 + 3) & ~size_t{3};
    const size_t rows = static_cast<size_t>(bmp.Rows());
    // Requires the whole pixel block, rows times stride, to lie inside the file after the offset.
    if (offset < 54 || offset + stride * rows > d.size())
        return Fail<Bitmap>(error, "pixel data cut short");
    bmp.pixels.resize(static_cast<size_t>(bmp.width) * rows);
    for (size_t row = 0; row < rows; ++row) {
        // With a positive height the first stored row is the bottom one: for 3 rows, stored row 0
        // becomes y 2. A negative height keeps the stored order.
        const size_t y = bmp.height > 0 ? rows - 1 - row : row;
        const size_t base = offset + row * stride;
        for (size_t x = 0; x < static_cast<size_t>(bmp.width); ++x) {
            Rgb& p = bmp.pixels[y * bmp.width + x];
            // Pixels are stored blue, green, red.
            p.b = d[base + 3 * x];
            p.g = d[base + 3 * x + 1];
            p.r = d[base + 3 * x + 2];
        }
    }
    return bmp;
}

std::optional<Wave> ReadWave(const std::filesystem::path& file, std::string* error) {
    const std::vector<uint8_t> d = ReadAll(file);
    // The 12-byte RIFF header is "RIFF", a size that is not checked, then "WAVE".
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
        return Fail<Wave>(error, "missing or not a RIFF WAVE file");
    Wave w;
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    // Each chunk is a 4-character id, a little-endian 32-bit size, then the body.
    while (at + 8 <= d.size()) {
        const std::string id(d.begin() + at, d.begin() + at + 4);
        const size_t size = Le32(d, at + 4);
        const size_t body = at + 8;
        // Compares against the bytes remaining, not body + size, so the check cannot wrap around;
        // body is within d because at + 8 fits.
        if (size > d.size() - body) return Fail<Wave>(error, "chunk '" + id + "' cut short");
        // Reads format, channels, rate and bits per sample at body offsets 0, 2, 4 and 14; bytes 8
        // to 13 are skipped. A fmt chunk shorter than 16 bytes is passed over.
        if (id == "fmt " && size >= 16) {
            w.format = Le16(d, body);
            w.channels = Le16(d, body + 2);
            w.sampleRate = Le32(d, body + 4);
            w.bitsPerSample = Le16(d, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // Only 16-bit samples are decoded, so a data chunk is accepted only after a 16-bit fmt
            // chunk.
            if (!haveFormat || w.bitsPerSample != 16)
                return Fail<Wave>(error, "data before a 16-bit format");
            // An odd last byte is dropped. Channels stay interleaved as stored, and a second data
            // chunk appends to the first.
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<int16_t>(Le16(d, body + i)));
            haveData = true;
        }
        // Chunk bodies are padded to an even length: a size of 5 puts the next chunk at body + 6.
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) return Fail<Wave>(error, "no fmt or no data chunk");
    return w;
}

std::optional<MidiSummary> ReadMidi(const std::filesystem::path& file, std::string* error) {
    const std::vector<uint8_t> d = ReadAll(file);
    // The MThd header must declare a length of exactly 6.
    if (d.size() < 14 || std::string(d.begin(), d.begin() + 4) != "MThd" || Be32(d, 4) != 6)
        return Fail<MidiSummary>(error, "missing or no MThd header");
    MidiSummary m;
    m.format = Be16(d, 8);
    m.declaredTracks = Be16(d, 10);
    m.division = Be16(d, 12);
    // A set high bit means a frame-based division, and 0 would divide by zero in the length sum,
    // so both are refused.
    if (m.division == 0 || (m.division & 0x8000))
        return Fail<MidiSummary>(error, "not a ticks-per-quarter division");
    // Shared by all tracks and sorted by tick; a later track with a tempo at the same tick
    // overwrites the earlier one.
    std::map<uint64_t, uint32_t> tempos;  // tick -> microseconds per quarter
    uint64_t endTick = 0;
    bool anyNote = false;
    size_t at = 14;
    while (at + 8 <= d.size()) {
        const std::string id(d.begin() + at, d.begin() + at + 4);
        const size_t size = Be32(d, at + 4);
        size_t p = at + 8;
        // The chunk size is checked against the file before anything is parsed, and at moves past
        // it first, so skipped or parsed chunks continue at the same place.
        const size_t end = p + size;
        if (end > d.size()) return Fail<MidiSummary>(error, "chunk cut short");
        at = end;
        if (id != "MTrk") continue;
        ++m.tracksFound;
        uint64_t tick = 0;
        uint8_t status = 0;
        bool ended = false;
        // Note-ons not yet released, per channel and note number; whatever remains at the track's
        // end counts as hanging.
        int held[16][128] = {};
        // Variable-length number: up to 4 bytes of 7 bits each, where a set high bit means more
        // bytes follow. Example: 0x81 0x00 gives 128. It fails if the bytes run past the chunk or
        // a fourth byte still has its high bit set.
        auto varlen = [&](uint32_t& v) {
            v = 0;
            for (int i = 0; i < 4; ++i) {
                if (p >= end) return false;
                const uint8_t b = d[p++];
                v = v << 7 | (b & 0x7F);
                if (!(b & 0x80)) return true;
            }
            return false;
        };
        while (p < end && !ended) {
            uint32_t delta = 0;
            if (!varlen(delta)) return Fail<MidiSummary>(error, "bad delta time");
            tick += delta;
            // Peeks at the byte without consuming it, since under running status it is already the
            // first data byte.
            uint8_t b = d[p];
            // Meta event: 0xFF, a type byte, a variable-length size, then the data.
            if (b == 0xFF) {
                if (p + 2 > end) return Fail<MidiSummary>(error, "meta event cut short");
                const uint8_t type = d[p + 1];
                p += 2;
                uint32_t len = 0;
                if (!varlen(len) || p + len > end)
                    return Fail<MidiSummary>(error, "bad meta length");
                if (type == 0x51 && len == 3)
                    tempos[tick] = static_cast<uint32_t>(d[p] << 16 | d[p + 1] << 8 | d[p + 2]);
                // End of track stops this track's loop; any bytes after it in the chunk are
                // ignored.
                if (type == 0x2F) ended = true;
                if (type == 0x58 && len >= 2) {
                    m.beatsPerBar = d[p];
                    // The denominator is stored as a power of two and clamped to 6: a 2 gives 4,
                    // and any value above 6 gives 64.
                    m.beatUnit = 1 << std::min<int>(d[p + 1], 6);
                }
                p += len;
                continue;
            }
            // Sysex events carry a variable-length size and are skipped whole.
            if (b == 0xF0 || b == 0xF7) {
                ++p;
                uint32_t len = 0;
                if (!varlen(len) || p + len > end)
                    return Fail<MidiSummary>(error, "bad sysex length");
                p += len;
                continue;
            }
            // A byte with the high bit set is a new status; otherwise the previous status is
            // reused, which is an error if no status has been seen in this track.
            if (b & 0x80) {
                status = b;
                ++p;
            } else if (!status) {
                return Fail<MidiSummary>(error, "running status without a status");
            }
            const int kind = status >> 4;
            const int channel = status & 0x0F;
            // Program change (0xC) and channel pressure (0xD) take one data byte; every other
            // channel message takes two.
            const size_t args = (kind == 0xC || kind == 0xD) ? 1 : 2;
            if (p + args > end) return Fail<MidiSummary>(error, "channel event cut short");
            const uint8_t a1 = d[p];
            const uint8_t a2 = args == 2 ? d[p + 1] : 0;
            p += args;
            if ((a1 | a2) & 0x80)
                return Fail<MidiSummary>(error, "data byte with the high bit set");
            // A note-on with velocity 0 is treated as a note-off.
            if (kind == 0x9 && a2 > 0) {
                // firstNoteTick keeps the earliest note-on tick across all tracks, not the first
                // one read.
                if (!anyNote || tick < m.firstNoteTick) m.firstNoteTick = tick;
                anyNote = true;
                m.channelUsed[channel] = true;
                // Channel index 9 is channel 10, the General MIDI drum channel.
                if (channel == 9) ++m.drumNotes;
                ++held[channel][a1];
            } else if (kind == 0x8 || (kind == 0x9 && a2 == 0)) {
                // A note-off with no matching note-on is ignored, so the counts never go negative.
                if (held[channel][a1] > 0) --held[channel][a1];
            }
        }
        if (!ended) m.everyTrackEnds = false;
        for (const auto& ch : held)
            for (int n : ch) m.hangingNotes += n;
        // The piece ends at the last tick reached by any track.
        endTick = std::max(endTick, tick);
    }
    if (m.tracksFound == 0) return Fail<MidiSummary>(error, "no MTrk chunk");
    // Length by the tempo map (120 bpm until the first tempo event).
    double seconds = 0;
    uint64_t last = 0;
    uint32_t tempo = 500000;
    // Each segment's ticks are timed at the tempo in force before the segment's end. Example:
    // division 480, no tempo events and endTick 960 give 960 × 500000 / 1e6 / 480 = 1 second.
    // Tempo events at or after endTick are ignored.
    for (const auto& [tick, t] : tempos) {
        if (tick >= endTick) break;
        seconds += static_cast<double>(tick - last) * tempo / 1e6 / m.division;
        last = tick;
        tempo = t;
    }
    seconds += static_cast<double>(endTick - last) * tempo / 1e6 / m.division;
    m.seconds = seconds;
    m.endTick = endTick;
    return m;
}

// Splits on commas. A field that starts with a double quote runs to the next quote, has no escapes
// and may contain commas, and must be followed by a comma or the end of the line.
std::optional<ErrorRecord> ParseErrorRecord(const std::string& line) {
    std::vector<std::string> fields;
    std::vector<bool> quoted;
    size_t i = 0;
    // "<=" lets a trailing comma produce a final empty field: "a," gives two fields, and an empty
    // line gives one.
    while (i <= line.size()) {
        std::string field;
        bool q = false;
        if (i < line.size() && line[i] == '"') {
            q = true;
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return std::nullopt;
            field = line.substr(i + 1, close - i - 1);
            i = close + 1;
            if (i < line.size() && line[i] != ',') return std::nullopt;
        } else {
            const size_t comma = line.find(',', i);
            field = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            i = comma == std::string::npos ? line.size() : comma;
        }
        fields.push_back(field);
        quoted.push_back(q);
        if (i >= line.size()) break;
        ++i;  // the comma
    }
    // The record shape is: an unquoted number, a quoted tag, a quoted message, then two unquoted
    // flags.
    if (fields.size() != 5 || quoted[0] || !quoted[1] || !quoted[2] || quoted[3] || quoted[4])
        return std::nullopt;
    // The whole text must be a base-10 number within [lo, hi]; a value beyond long long is clamped
    // by strtoll and then fails the range check.
    auto toInt = [](const std::string& s, long long lo, long long hi) -> std::optional<long long> {
        if (s.empty()) return std::nullopt;
        char* endp = nullptr;
        const long long v = std::strtoll(s.c_str(), &endp, 10);
        if (*endp != '\0' || v < lo || v > hi) return std::nullopt;
        return v;
    };
    const auto number = toInt(fields[0], INT32_MIN, INT32_MAX);
    // The repeat and link flags accept only 0 or 1.
    const auto repeat = toInt(fields[3], 0, 1);
    const auto link = toInt(fields[4], 0, 1);
    if (!number || !repeat || !link) return std::nullopt;
    return ErrorRecord{static_cast<int32_t>(*number), fields[1], fields[2],
                       static_cast<int>(*repeat), static_cast<int>(*link)};
}

}  // namespace tunnex::datatest
