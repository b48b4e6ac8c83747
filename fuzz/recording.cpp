// The recording reader: the header and the blocks of a recorded game, and the
// player answering a game from its records, on arbitrary bytes.
//
// Each input is played twice. First as a whole recording file, answering the
// calls the game makes in its menu. Then as the records themselves: the bytes
// before the first form feed say which call the game makes next (one byte per
// call, over and over), the bytes after it are the blocks of a recording without
// their checks (a length, then that many bytes). The target adds the checks and
// a sound header, so that the fuzzer reaches the records past the block checks.
#include "Recording.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"

namespace {

using tunnex::PlaybackWorld;

// Enough calls for every record of a small input, and a bound on playing a
// recording that repeats a record very often.
constexpr size_t kMostCalls = 4096;

enum class Call : uint8_t { Tick, Sleep, Events, Keys, Joystick, Attached, Box, Url };
// What the game asks in a frame of its menu, after its input set-up asked for
// the joystick and its first tick.
constexpr Call kMenuFrame[] = {Call::Events, Call::Keys};

void Make(PlaybackWorld& world, Call call, bool yesNo) {
    switch (call) {
        case Call::Tick:
            world.Tick();
            break;
        case Call::Sleep:
            world.SleepUntil(world.lastTick() + 16);
            break;
        case Call::Events: {
            std::vector<tunnex::WindowEvent> events;
            world.TakeEvents(events);
            break;
        }
        case Call::Keys: {
            tunnex::KeyTable keys{};
            world.ReadKeyboard(keys);
            break;
        }
        case Call::Joystick: {
            tunnex::JoystickState state;
            world.ReadJoystick(state);
            break;
        }
        case Call::Attached:
            world.JoystickAttached();
            break;
        case Call::Box: {
            const auto answer = world.MessageBox(
                "", "", yesNo ? tunnex::MessageBoxButtons::YesNo : tunnex::MessageBoxButtons::Ok);
            if (answer > tunnex::MessageBoxAnswer::No) std::abort();
            break;
        }
        case Call::Url:
            world.OpenUrl("");
            break;
    }
}

// Plays `body`, making the calls of `script` over and over (those of the menu
// when it is empty), and checks what the player promises about where it stopped.
void Play(std::vector<uint8_t> body, std::string_view script) {
    const size_t size = body.size();
    PlaybackWorld world(std::move(body), PlaybackWorld::Pace::AsFastAsPossible, nullptr);
    if (script.empty()) {
        world.JoystickAttached();
        world.Tick();
        for (size_t i = 0; i < kMostCalls && world.outcome() == PlaybackWorld::Outcome::Playing;
             ++i)
            Make(world, kMenuFrame[i % std::size(kMenuFrame)], false);
    } else {
        for (size_t i = 0; i < kMostCalls && world.outcome() == PlaybackWorld::Outcome::Playing;
             ++i) {
            const auto byte = static_cast<uint8_t>(script[i % script.size()]);
            Make(world, static_cast<Call>(byte % 8), (byte & 8) != 0);
        }
    }
    world.AtEnd();
    if (world.stopOffset() > size) std::abort();
    // Past its end a playback keeps answering, and time goes on.
    const uint32_t before = world.Tick();
    if (world.outcome() != PlaybackWorld::Outcome::Playing && world.Tick() == before) std::abort();
}

void PlayFile(std::string_view bytes, std::string_view script) {
    const auto file = tunnex::fuzz::ScratchFolder() / "game.rec";
    tunnex::fuzz::WriteWholeFile(file, bytes);
    tunnex::RecordingHeader header;
    std::vector<uint8_t> body;
    if (tunnex::ReadRecording(file.string(), header, body) == tunnex::RecordingOpen::Ok)
        Play(std::move(body), script);
}

uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A block: its length, its bytes and their check.
void PutBlock(std::string& out, std::string_view payload) {
    for (uint64_t v = payload.size();; v >>= 7) {
        out.push_back(static_cast<char>((v & 0x7F) | (v >= 0x80 ? 0x80 : 0)));
        if (v < 0x80) break;
    }
    out.append(payload);
    PutLe32(out, Crc32(payload));
}

// The blocks of `unchecked` with their checks added. A length that runs past the
// end leaves a block cut short, as a crash of the recorder does.
std::string WithChecks(std::string_view unchecked) {
    std::string out;
    size_t at = 0;
    while (at < unchecked.size()) {
        uint64_t length = 0;
        const size_t start = at;
        for (int shift = 0; at < unchecked.size() && shift < 63; shift += 7) {
            const auto byte = static_cast<uint8_t>(unchecked[at++]);
            length |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        if (length > unchecked.size() - at) {
            out.append(unchecked.substr(start));
            break;
        }
        out.append(unchecked.substr(start, at - start));
        out.append(unchecked.substr(at, length));
        PutLe32(out, Crc32(unchecked.substr(at, length)));
        at += length;
    }
    return out;
}

void PlayRecords(std::string_view script, std::string_view unchecked) {
    // The magic line, then a header of format 1: no game version, no level
    // checksum, no files.
    std::string file = "TNXREC\r\n";
    PutBlock(file, std::string_view("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));
    file += WithChecks(unchecked);
    PlayFile(file, script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = tunnex::fuzz::AsText(data, size);
    PlayFile(input, {});
    const auto [script, records] = tunnex::fuzz::SplitAtFormFeed(input);
    PlayRecords(script, records);
    return 0;
}
