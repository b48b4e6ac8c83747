// The recorder and the player of recorded games (the file layout is described
// in Recording.h).
#include "Recording.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace tunnex {
namespace {

// Every file begins with these eight bytes; ReadRecording reports anything else as NotARecording.
constexpr char kMagic[8] = {'T', 'N', 'X', 'R', 'E', 'C', '\r', '\n'};
// A longer block, header or body, is treated as damaged.
constexpr size_t kLargestBlock = 1u << 20;
// ReadRecording refuses larger files as unreadable before reading them into memory.
constexpr size_t kLargestFile = 512u << 20;
// A recording is written to the disk at least this often while the game runs,
// so a crash loses no more than this much play.
constexpr uint32_t kFlushEveryMs = 20;

// What a record answers. Each record is a tag byte (kind in the high nibble, a
// number of 0 to 14 in the low one, 15: the number follows as LEB128) and, for
// some kinds, further bytes.
enum Kind : uint8_t {
    kTick = 1,      // number: the zigzag difference to the previous reading
    kEvents = 2,    // number: count; then per event its kind and, for MouseDown, x and y
    kKeys = 3,      // number: count of changed keys; then (code, value) pairs
    kJoystick = 4,  // number: count of changed bytes * 2 + attached; then (index, value) pairs
    kAttached = 5,  // number: 0 or 1
    kBox = 6,       // number: the answer
    kUrl = 7,       // number: 0 or 1
    kStamp = 8,     // number: real milliseconds since the previous stamp (pace only)
    kEnd = 9,       // the recording ended normally
    kRepeat = 10,   // number: how often the record before comes again
};
constexpr uint8_t kInline = 15;
// JoystickToBytes and JoystickFromBytes lay the state out in this many bytes, so the fields of
// JoystickState must fit; each joystick change index must be below it.
constexpr size_t kJoystickBytes = 80;
// An events record holding a kind above this one is damaged.
constexpr uint8_t kLastEventKind = static_cast<uint8_t>(WindowEvent::Kind::FocusGained);

// Error boxes depend on the machine (a sound device, files the player may lack)
// and change nothing in play. A box the recording holds but this game does not
// show is passed over, with the page its answer may have opened; a box the
// recording lacks gets the answer a box closed without a choice gives.
bool IsBoxAnswer(uint8_t kind) {
    return kind == kBox || kind == kUrl;
}

// Maps signed to unsigned so small differences of either sign stay small: 0→0, -1→1, 1→2, -2→3; v
// >> 31 is all ones for negative v.
uint32_t ZigZag(int32_t v) {
    return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31);
}
int32_t UnZigZag(uint32_t v) {
    // The low bit selects whether all bits are flipped: 3 gives 1 ^ 0xFFFFFFFF, which is -2.
    return static_cast<int32_t>((v >> 1) ^ (0u - (v & 1u)));
}

// Seven bits per byte, lowest first, with the high bit set on all but the last byte: 300 becomes
// 0xAC 0x02.
void PutVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// False when the bytes end or the number exceeds 64 bits.
bool GetVarint(const uint8_t* data, size_t end, size_t& at, uint64_t& v) {
    // Reads at most ten bytes (shifts 0 to 63); at moves past every byte read, also on failure.
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= end) return false;
        const uint8_t byte = data[at++];
        v |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

void PutLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

uint64_t GetLe(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

using JoystickBytes = std::array<uint8_t, kJoystickBytes>;

// Each 32-bit field is written little-endian in field order, and the buttons are copied last as
// single bytes.
JoystickBytes JoystickToBytes(const JoystickState& s) {
    JoystickBytes b{};
    size_t at = 0;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    for (int32_t axis : {s.lX, s.lY, s.lZ, s.lRx, s.lRy, s.lRz}) put(static_cast<uint32_t>(axis));
    for (int32_t slider : s.rglSlider) put(static_cast<uint32_t>(slider));
    for (uint32_t pov : s.rgdwPOV) put(pov);
    std::copy(s.rgbButtons.begin(), s.rgbButtons.end(), b.begin() + at);
    return b;
}

// Reverses JoystickToBytes field for field; the two must keep the same order.
JoystickState JoystickFromBytes(const JoystickBytes& b) {
    JoystickState s;
    size_t at = 0;
    auto get = [&]() {
        const auto v = static_cast<uint32_t>(GetLe(b.data() + at, 4));
        at += 4;
        return v;
    };
    for (int32_t* axis : {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz})
        *axis = static_cast<int32_t>(get());
    for (int32_t& slider : s.rglSlider) slider = static_cast<int32_t>(get());
    for (uint32_t& pov : s.rgdwPOV) pov = get();
    std::copy(b.begin() + static_cast<ptrdiff_t>(at), b.end(), s.rgbButtons.begin());
    return s;
}

// (index, value) pairs of the bytes of `now` that differ from `before`, which
// then takes them over. Returns the number of pairs.
size_t Changes(const uint8_t* now, uint8_t* before, size_t size, std::string& pairs) {
    pairs.clear();
    for (size_t i = 0; i < size; ++i) {
        if (now[i] == before[i]) continue;
        pairs.push_back(static_cast<char>(i));
        pairs.push_back(static_cast<char>(now[i]));
        before[i] = now[i];
    }
    return pairs.size() / 2;
}

class MonotonicClock final : public PaceClock {
  public:
    // Milliseconds truncated to 32 bits; callers compare by unsigned difference, which stays right
    // across the wrap.
    uint32_t Now() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                     static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    }
    void Sleep(uint32_t ms) override {
        // ms is split into seconds and nanoseconds; with no remainder argument, an interrupted
        // nanosleep is not resumed.
        timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
    }
};

// Layout: a 2-byte format version, the length-prefixed game version, an 8-byte level checksum, the
// file count, then per file its name, a present byte and its bytes. DecodeHeader reads the same
// order.
std::string EncodeHeader(const RecordingHeader& h) {
    std::string out;
    PutLe(out, h.formatVersion, 2);
    PutVarint(out, h.gameVersion.size());
    out += h.gameVersion;
    PutLe(out, h.levelChecksum, 8);
    PutVarint(out, h.files.size());
    for (const auto& file : h.files) {
        PutVarint(out, file.name.size());
        out += file.name;
        out.push_back(file.present ? 1 : 0);
        PutVarint(out, file.bytes.size());
        out += file.bytes;
    }
    return out;
}

// The length is compared with the bytes left before at is advanced, so a huge length cannot
// overflow at.
bool GetText(const uint8_t* data, size_t end, size_t& at, std::string& text) {
    uint64_t size = 0;
    if (!GetVarint(data, end, at, size) || size > end - at) return false;
    text.assign(reinterpret_cast<const char*>(data + at), static_cast<size_t>(size));
    at += static_cast<size_t>(size);
    return true;
}

bool DecodeHeader(const uint8_t* data, size_t size, RecordingHeader& h) {
    // at starts past the two-byte version that is read below.
    size_t at = 2;
    if (size < 2) return false;
    h.formatVersion = static_cast<uint16_t>(GetLe(data, 2));
    // For another version only formatVersion is set, so ReadRecording can report OtherFormat
    // instead of DamagedHeader.
    if (h.formatVersion != kRecordingFormat) return true;  // the rest may differ
    if (!GetText(data, size, at, h.gameVersion) || size - at < 8) return false;
    h.levelChecksum = GetLe(data + at, 8);
    at += 8;
    uint64_t count = 0;
    // More than 64 files is taken as damage.
    if (!GetVarint(data, size, at, count) || count > 64) return false;
    h.files.clear();
    for (uint64_t i = 0; i < count; ++i) {
        RecordingHeader::File file;
        if (!GetText(data, size, at, file.name) || at >= size) return false;
        file.present = data[at++] != 0;
        if (!GetText(data, size, at, file.bytes)) return false;
        h.files.push_back(std::move(file));
    }
    // Bytes left over after the last file make the header damaged.
    return at == size;
}

}  // namespace

// FNV-1a: each byte is xored in, then the hash is multiplied by the 64-bit FNV prime. It continues
// from hash, so one checksum can span several calls.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    // Reflected CRC-32 with polynomial 0xEDB88320 and all-ones initial and final values; the table
    // is built once, on the first call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint64_t FileChecksum(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives 0.
    if (!in) return 0;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Fnv1a64(bytes.data(), bytes.size());
}

std::shared_ptr<PaceClock> MonotonicPaceClock() {
    return std::make_shared<MonotonicClock>();
}

// ---- Writing ----------------------------------------------------------------------

class RecordingWorld::Writer {
  public:
    // Takes ownership of file; path_ is the final name, and the data goes to path_ + ".part" until
    // Close renames it.
    Writer(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {
        record_.reserve(64);
        last_.reserve(64);
        block_.reserve(4096);
    }
    ~Writer() {
        if (file_ != nullptr) std::fclose(file_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // One record; `extra` follows the tag and its number.
    void Put(uint8_t kind, uint64_t number, std::string_view extra = {}) {
        record_.clear();
        AppendTag(record_, kind, number);
        record_.append(extra);
        // A record equal to the previous one is only counted. Three identical tick records are
        // stored as the tick followed by a repeat of 2. kEnd is always written out, so the end is
        // never hidden in a count.
        if (record_ == last_ && kind != kEnd) {
            ++repeats_;
            return;
        }
        // Pending repeats go first, so they still refer to the record before this one.
        EmitRepeats();
        block_ += record_;
        last_ = record_;
    }

    // Frame: varint payload length, the payload, then its CRC-32 as four little-endian bytes. Once
    // ok_ is false, later writes are skipped.
    void WriteBlock(std::string_view payload) {
        std::string frame;
        PutVarint(frame, payload.size());
        ok_ = ok_ && std::fwrite(frame.data(), 1, frame.size(), file_) == frame.size();
        ok_ = ok_ && std::fwrite(payload.data(), 1, payload.size(), file_) == payload.size();
        std::string crc;
        PutLe(crc, Crc32(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), 4);
        ok_ = ok_ && std::fwrite(crc.data(), 1, crc.size(), file_) == crc.size();
    }

    // Hands everything so far to the system, where a crash of the game cannot lose it.
    void Flush() {
        EmitRepeats();
        // With nothing buffered, no empty block is written and fflush is skipped.
        if (block_.empty()) return;
        WriteBlock(block_);
        block_.clear();
        ok_ = ok_ && std::fflush(file_) == 0;
    }

    // Can run once only, since file_ becomes null. The rename happens only when every write and
    // the close succeeded; otherwise the .part file stays.
    bool Close() {
        Put(kEnd, 0);
        Flush();
        // fclose runs even after an earlier failure, so the file is released in every case.
        ok_ = std::fclose(file_) == 0 && ok_;
        file_ = nullptr;
        const std::string part = path_ + ".part";
        return ok_ && std::rename(part.c_str(), path_.c_str()) == 0;
    }

    bool ok() const { return ok_; }

  private:
    static void AppendTag(std::string& out, uint8_t kind, uint64_t number) {
        // Kind 1 with number 3 gives the byte 0x13; number 20 gives 0x1F followed by the varint
        // 0x14.
        if (number < kInline) {
            out.push_back(static_cast<char>((kind << 4) | number));
            return;
        }
        out.push_back(static_cast<char>((kind << 4) | kInline));
        PutVarint(out, number);
    }

    // Appends straight to block_, not through Put, so a repeat record never becomes last_ and is
    // never itself counted as a repeat.
    void EmitRepeats() {
        if (repeats_ == 0) return;
        AppendTag(block_, kRepeat, repeats_);
        repeats_ = 0;
    }

    std::FILE* file_;
    std::string path_;
    // record_ holds the record being built, last_ the last one written, and block_ the records not
    // yet flushed.
    std::string record_, last_, block_;
    uint64_t repeats_ = 0;
    bool ok_ = true;
};

std::shared_ptr<RecordingWorld> RecordingWorld::Start(const std::string& path,
                                                      const RecordingHeader& header,
                                                      OutsideWorld& inner,
                                                      std::shared_ptr<PaceClock> clock,
                                                      std::string& problem) {
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) {
        problem = "cannot write " + part + ": " + std::strerror(errno);
        return nullptr;
    }
    auto writer = std::make_unique<Writer>(file, path);
    std::string head(kMagic, sizeof kMagic);
    std::fwrite(head.data(), 1, head.size(), file);
    // block_ is still empty, so Flush writes nothing and skips fflush here, which is why the file
    // is flushed explicitly below.
    writer->WriteBlock(EncodeHeader(header));
    writer->Flush();
    if (!writer->ok() || std::fflush(file) != 0) {
        problem = "cannot write " + part;
        // The writer is destroyed on return and closes the file, leaving the .part file behind.
        return nullptr;
    }
    return std::make_shared<RecordingWorld>(std::move(writer), inner, std::move(clock));
}

RecordingWorld::RecordingWorld(std::unique_ptr<Writer> writer, OutsideWorld& inner,
                               std::shared_ptr<PaceClock> clock)
    : writer_(std::move(writer)), inner_(inner), clock_(std::move(clock)) {
    lastStamp_ = lastFlush_ = clock_->Now();
}

RecordingWorld::~RecordingWorld() {
    // Not finished: what was played stays in the part file.
    if (!finished_) writer_->Flush();
}

bool RecordingWorld::Finish() {
    if (finished_) return false;
    finished_ = true;
    // A final stamp records the time up to the end, so paced playback waits that long before it
    // ends.
    Stamp();
    return writer_->Close();
}

void RecordingWorld::Stamp() {
    const uint32_t now = clock_->Now();
    const uint32_t elapsed = now - lastStamp_;
    // When no time passed, nothing is written, so equal records stay next to each other and can be
    // counted as repeats.
    if (elapsed == 0) return;
    writer_->Put(kStamp, elapsed);
    lastStamp_ = now;
}

uint32_t RecordingWorld::Tick() {
    return PutTick(inner_.Tick());
}

// Played back as an ordinary reading.
uint32_t RecordingWorld::StartTick() {
    return PutTick(inner_.StartTick());
}

uint32_t RecordingWorld::PutTick(uint32_t reading) {
    Stamp();
    // The change since the last reading is stored, not the reading: readings 1000 then 1016 store
    // ZigZag(16), which is 32, for the second.
    writer_->Put(kTick, ZigZag(static_cast<int32_t>(reading - lastTick_)));
    lastTick_ = reading;
    return reading;
}

void RecordingWorld::SleepUntil(uint32_t deadline) {
    // The readings after the sleep say how long it was.
    inner_.SleepUntil(deadline);
}

void RecordingWorld::TakeEvents(std::vector<WindowEvent>& out) {
    // Only the events this call appends are recorded; entries already in out are left out.
    const size_t first = out.size();
    inner_.TakeEvents(out);
    Stamp();
    std::string& extra = extra_;
    extra.clear();
    for (size_t i = first; i < out.size(); ++i) {
        const WindowEvent& e = out[i];
        // Each event is its kind byte; a MouseDown adds x and y as four bytes each, copied bit for
        // bit.
        extra.push_back(static_cast<char>(e.kind));
        if (e.kind != WindowEvent::Kind::MouseDown) continue;
        uint32_t bits = 0;
        std::memcpy(&bits, &e.x, 4);
        PutLe(extra, bits, 4);
        std::memcpy(&bits, &e.y, 4);
        PutLe(extra, bits, 4);
    }
    // An empty poll is still recorded with count 0, so playback answers every call in the same
    // order.
    writer_->Put(kEvents, out.size() - first, extra);
    const uint32_t now = clock_->Now();
    // Flushes at least every 20 ms, and at once when events arrived.
    if (now - lastFlush_ >= kFlushEveryMs || !extra.empty()) {
        writer_->Flush();
        lastFlush_ = now;
    }
}

void RecordingWorld::ReadKeyboard(KeyTable& keys) {
    inner_.ReadKeyboard(keys);
    Stamp();
    // Only changed keys are stored; Changes updates lastKeys_ as it goes.
    const size_t count = Changes(keys.data(), lastKeys_.data(), keys.size(), pairs_);
    writer_->Put(kKeys, count, pairs_);
}

bool RecordingWorld::ReadJoystick(JoystickState& state) {
    const bool attached = inner_.ReadJoystick(state);
    Stamp();
    const JoystickBytes now = JoystickToBytes(state);
    const size_t count = Changes(now.data(), lastJoystick_.data(), now.size(), pairs_);
    // The low bit carries attached and the rest the pair count: 3 changed bytes while attached
    // give 7.
    writer_->Put(kJoystick, count * 2 + (attached ? 1 : 0), pairs_);
    return attached;
}

bool RecordingWorld::JoystickAttached() {
    const bool attached = inner_.JoystickAttached();
    Stamp();
    writer_->Put(kAttached, attached ? 1 : 0);
    return attached;
}

MessageBoxAnswer RecordingWorld::MessageBox(const std::string& text, const std::string& title,
                                            MessageBoxButtons buttons) {
    writer_->Flush();  // a box may stand for long
    const MessageBoxAnswer answer = inner_.MessageBox(text, title, buttons);
    Stamp();
    writer_->Put(kBox, static_cast<uint64_t>(answer));
    // Flushed again so that the answer is on disk before the game acts on it.
    writer_->Flush();
    return answer;
}

bool RecordingWorld::OpenUrl(const std::string& url) {
    const bool opened = inner_.OpenUrl(url);
    Stamp();
    writer_->Put(kUrl, opened ? 1 : 0);
    return opened;
}

// ---- Reading ----------------------------------------------------------------------

RecordingOpen ReadRecording(const std::string& path, RecordingHeader& header,
                            std::vector<uint8_t>& body) {
    // Opened at the end so that tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return RecordingOpen::CannotRead;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kLargestFile) return RecordingOpen::CannotRead;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return RecordingOpen::CannotRead;
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return RecordingOpen::NotARecording;
    size_t at = sizeof kMagic;
    uint64_t length = 0;
    // length is checked against kLargestBlock before length + 4 is formed, and the header must fit
    // together with its 4-byte CRC.
    if (!GetVarint(bytes.data(), bytes.size(), at, length) || length > kLargestBlock ||
        bytes.size() - at < length + 4)
        return RecordingOpen::DamagedHeader;
    const uint8_t* head = bytes.data() + at;
    if (Crc32(head, length) != GetLe(head + length, 4)) return RecordingOpen::DamagedHeader;
    // DecodeHeader runs only after the CRC matched.
    if (!DecodeHeader(head, length, header)) return RecordingOpen::DamagedHeader;
    if (header.formatVersion != kRecordingFormat) return RecordingOpen::OtherFormat;
    // The body is everything after the header's CRC, still framed in blocks for LoadBlock.
    body.assign(head + length + 4, head + (bytes.size() - at));
    return RecordingOpen::Ok;
}

PlaybackWorld::PlaybackWorld(std::vector<uint8_t> body, Pace pace, std::shared_ptr<PaceClock> clock,
                             std::function<bool()> viewerWantsStop)
    : body_(std::move(body)),
      pace_(pace),
      clock_(std::move(clock)),
      viewerWantsStop_(std::move(viewerWantsStop)) {
    current_.payload.reserve(512);
    // Without a clock there is no pacing: PaceAheadMs then returns 0.
    if (clock_) paceStart_ = clock_->Now();
}

// Only the first stop counts; its outcome and offset are kept, and any held record or pending
// repeats are dropped.
void PlaybackWorld::Stop(Outcome why, size_t offset) {
    if (outcome_ != Outcome::Playing) return;
    outcome_ = why;
    stopOffset_ = offset;
    held_ = false;
    repeats_ = 0;
}

// On failure it stops the playback: CutShort when the body ends or a frame is incomplete, Damaged
// when a block is too large or fails its CRC.
bool PlaybackWorld::LoadBlock() {
    if (next_ >= body_.size()) {
        Stop(Outcome::CutShort, next_);
        return false;
    }
    size_t at = next_;
    uint64_t length = 0;
    // The checks subtract rather than add, so a huge length cannot overflow.
    if (!GetVarint(body_.data(), body_.size(), at, length) || length > body_.size() - at ||
        body_.size() - at - length < 4) {
        Stop(Outcome::CutShort, next_);
        return false;
    }
    if (length > kLargestBlock ||
        Crc32(body_.data() + at, length) != GetLe(body_.data() + at + length, 4)) {
        Stop(Outcome::Damaged, next_);
        return false;
    }
    cursor_ = at;
    blockEnd_ = at + length;
    // Skips the block's CRC to reach the next frame.
    next_ = blockEnd_ + 4;
    return true;
}

// Reads the record at cursor_ into current_; stamps and repeats are handled here.
bool PlaybackWorld::ParseRecord() {
    const uint8_t* data = body_.data();
    size_t at = cursor_;
    const uint8_t tag = data[at++];
    const uint8_t kind = tag >> 4;
    uint64_t number = tag & 0x0F;
    // A number too large for the tag must be a valid varint that ends inside the block.
    bool sound = number < kInline || GetVarint(data, blockEnd_, at, number);
    size_t extra = 0;
    if (sound) {
        switch (kind) {
            case kTick:
                sound = number <= 0xFFFFFFFFu;
                break;
            case kStamp:
                sound = number <= 0xFFFFFFFFu;
                break;
            case kEvents:
                // Each event takes at least one byte, so a count above the bytes left is damage
                // from the start.
                sound = number <= blockEnd_ - at;
                for (uint64_t i = 0; sound && i < number; ++i) {
                    if (at + extra >= blockEnd_) {
                        sound = false;
                        break;
                    }
                    const uint8_t eventKind = data[at + extra];
                    extra +=
                        eventKind == static_cast<uint8_t>(WindowEvent::Kind::MouseDown) ? 9 : 1;
                    sound = eventKind <= kLastEventKind && at + extra <= blockEnd_;
                }
                break;
            case kKeys:
                sound = number <= 256;
                extra = 2 * number;
                break;
            case kJoystick:
                // number >> 1 is the pair count, and the low bit is the attached flag.
                sound = (number >> 1) <= kJoystickBytes;
                extra = 2 * (number >> 1);
                // Every index must lie within the joystick bytes; pairs running past the block are
                // caught by the length check below.
                for (size_t i = 0; sound && i < extra && at + i < blockEnd_; i += 2)
                    sound = data[at + i] < kJoystickBytes;
                break;
            case kAttached:
            case kUrl:
                sound = number <= 1;
                break;
            case kBox:
                sound = number <= static_cast<uint64_t>(MessageBoxAnswer::No);
                break;
            case kEnd:
                break;
            case kRepeat:
                // A repeat needs a record before it to repeat, and it may not repeat a stamp.
                sound = number >= 1 && current_.kind != 0 && current_.kind != kStamp;
                break;
            default:
                sound = false;
        }
    }
    if (!sound || extra > blockEnd_ - at) {
        Stop(Outcome::Damaged, cursor_);
        return false;
    }
    cursor_ = at + extra;
    // A repeat leaves current_ as it is, so Fetch serves the previous record repeats_ more times.
    if (kind == kRepeat) {
        repeats_ = number;
        return true;
    }
    current_.kind = kind;
    current_.value = number;
    current_.payload.assign(data + at, data + at + extra);
    return true;
}

bool PlaybackWorld::Fetch() {
    if (held_) return true;
    // The recorded game asked nothing more after its last answer; this one does.
    if (outcome_ == Outcome::Complete) readPastEnd_ = true;
    while (outcome_ == Outcome::Playing) {
        // Each pending repeat serves current_ once more without parsing anything.
        if (repeats_ > 0) {
            --repeats_;
            held_ = true;
            return true;
        }
        if (cursor_ >= blockEnd_ && !LoadBlock()) return false;
        recordAt_ = cursor_;
        // Checked before parsing, because a repeat leaves current_.kind unchanged.
        const bool wasRepeat = (body_[cursor_] >> 4) == kRepeat;
        if (!ParseRecord()) return false;
        if (wasRepeat) continue;
        if (current_.kind == kStamp) {
            // Stamps add up the recorded time; playback sleeps only when the recorded time is
            // kLongestRunAheadMs or more ahead of real time, so short gaps are caught up later in
            // one wait.
            recordedElapsed_ += static_cast<uint32_t>(current_.value);
            if (PaceAheadMs() >= kLongestRunAheadMs) WaitForPace();
            continue;
        }
        if (current_.kind == kEnd) {
            // The recorded time is waited out first, so the end comes at the recorded pace.
            WaitForPace();
            Stop(Outcome::Complete, recordAt_);
            return false;
        }
        held_ = true;
        return true;
    }
    return false;
}

// Box and URL answers are where this run may differ from the recording. When one is asked for and
// another record comes, false is returned and that record stays held. A box answer that comes
// where something else is asked for is dropped with its repeats. Any other mismatch stops playback
// as OutOfStep.
bool PlaybackWorld::Take(uint8_t kind) {
    while (Fetch()) {
        if (current_.kind == kind) {
            held_ = false;
            return true;
        }
        if (IsBoxAnswer(kind)) return false;
        if (!IsBoxAnswer(current_.kind)) break;
        // Passed over with all its repeats at once: a damaged count could
        // otherwise keep this loop going for ever.
        held_ = false;
        repeats_ = 0;
    }
    // When Fetch failed, the outcome is already set and this Stop changes nothing.
    Stop(Outcome::OutOfStep, recordAt_);
    return false;
}

bool PlaybackWorld::AtEnd() {
    if (outcome_ == Outcome::Playing) Fetch();
    // True only when the recording ended normally and the game asked for nothing after that.
    return outcome_ == Outcome::Complete && !readPastEnd_;
}

int32_t PlaybackWorld::PaceAheadMs() {
    if (pace_ != Pace::Recorded || !clock_) return 0;
    // Positive when the recorded time is ahead of real time and playback must wait; the unsigned
    // difference cast to signed is negative when playback is late.
    return static_cast<int32_t>(paceStart_ + recordedElapsed_ - clock_->Now());
}

void PlaybackWorld::WaitForPace() {
    for (;;) {
        const int32_t left = PaceAheadMs();
        if (left <= 0) return;
        // In short steps: a key ends the playback at once, even in a long pause.
        clock_->Sleep(static_cast<uint32_t>(std::min(left, 20)));
        if (viewerWantsStop_ && viewerWantsStop_()) {
            Stop(Outcome::Stopped, recordAt_);
            return;
        }
    }
}

bool PlaybackWorld::ApplyChanges(uint8_t* table, size_t size) {
    const auto& p = current_.payload;
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
        // Returns false at the first index outside the table; the pairs before it stay applied.
        if (p[i] >= size) return false;
        table[p[i]] = p[i + 1];
    }
    return true;
}

uint32_t PlaybackWorld::Tick() {
    if (!Take(kTick)) return ++lastTick_;  // after the end: time goes on, loops end
    lastTick_ += static_cast<uint32_t>(UnZigZag(static_cast<uint32_t>(current_.value)));
    // firstTick_ keeps the first reading served.
    if (!anyTick_) firstTick_ = lastTick_;
    anyTick_ = true;
    return lastTick_;
}

void PlaybackWorld::SleepUntil(uint32_t deadline) {
    if (outcome_ == Outcome::Playing) WaitForPace();
    // Once playback has stopped, no readings come from the recording, so the tick is moved to the
    // deadline unless it has reached it already.
    if (outcome_ != Outcome::Playing && !TickReached(lastTick_, deadline)) lastTick_ = deadline;
}

void PlaybackWorld::TakeEvents(std::vector<WindowEvent>& out) {
    // A viewer's key stops paced playback before the next events record is read.
    if (outcome_ == Outcome::Playing && pace_ == Pace::Recorded && viewerWantsStop_ &&
        viewerWantsStop_())
        Stop(Outcome::Stopped, cursor_);
    if (!Take(kEvents)) {
        // The recording is over: the game is closed like a window.
        out.push_back({WindowEvent::Kind::Close});
        return;
    }
    // Waits for the recorded time only when there is input to deliver; empty polls do not wait.
    if (!current_.payload.empty()) WaitForPace();
    const auto& p = current_.payload;
    for (size_t at = 0; at < p.size();) {
        WindowEvent e{static_cast<WindowEvent::Kind>(p[at++])};
        if (e.kind == WindowEvent::Kind::MouseDown) {
            const auto x = static_cast<uint32_t>(GetLe(p.data() + at, 4));
            const auto y = static_cast<uint32_t>(GetLe(p.data() + at + 4, 4));
            std::memcpy(&e.x, &x, 4);
            std::memcpy(&e.y, &y, 4);
            at += 8;
        }
        out.push_back(e);
    }
}

void PlaybackWorld::ReadKeyboard(KeyTable& keys) {
    if (!Take(kKeys)) {
        // After the end every key reads as released.
        keys.fill(0);
        return;
    }
    if (!current_.payload.empty()) WaitForPace();
    // keys_ holds the whole table, built up from all changes so far.
    ApplyChanges(keys_.data(), keys_.size());
    keys = keys_;
}

bool PlaybackWorld::ReadJoystick(JoystickState& state) {
    if (!Take(kJoystick)) return false;
    if (!ApplyChanges(joystick_.data(), joystick_.size())) return false;
    state = JoystickFromBytes(joystick_);
    // The attached flag comes from the low bit of the number.
    return (current_.value & 1) != 0;
}

bool PlaybackWorld::JoystickAttached() {
    return Take(kAttached) && current_.value == 1;
}

MessageBoxAnswer PlaybackWorld::MessageBox(const std::string&, const std::string&,
                                           MessageBoxButtons buttons) {
    if (!Take(kBox))
        return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
    return static_cast<MessageBoxAnswer>(current_.value);
}

bool PlaybackWorld::OpenUrl(const std::string&) {
    // Nothing is opened: the recording says what the game was told.
    return Take(kUrl) && current_.value == 1;
}

}  // namespace tunnex
