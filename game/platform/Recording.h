// Recorded games. A recorder sits between the game and the outside world and
// writes down every answer the game receives (tick readings, window events, the
// keyboard table, the joystick, box answers); a player answers the game from
// such a file, at the recorded pace or as fast as possible. Since the game reads
// nothing else from outside, a playback repeats the game exactly.
//
// File: a header block, then blocks of records. Each block is a LEB128 length,
// the bytes, and their CRC-32; a block that is cut short or fails its CRC ends
// the playback there. Records store changes against the previous answer of the
// same kind (key bytes that changed, tick differences), and a run of identical
// records is stored once with a repeat count.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OutsideWorld.h"

namespace tunnex {

constexpr uint16_t kRecordingFormat = 1;

struct RecordingHeader {
    uint16_t formatVersion = kRecordingFormat;
    std::string gameVersion;
    uint64_t levelChecksum = 0;  // FNV-1a over the level file; 0 when it was missing
    // The files the game reads its options, high scores and error memory from,
    // as they were when the recording began.
    struct File {
        std::string name;
        bool present = false;
        std::string bytes;
    };
    std::vector<File> files;
};

// 64-bit FNV-1a, for the level file's checksum and the final-state digest.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash = 14695981039346656037ull);
// The CRC-32 (as zlib's) that ends every block of a recording.
uint32_t Crc32(const uint8_t* data, size_t size);
// The checksum of a whole file; 0 when it cannot be read.
uint64_t FileChecksum(const std::string& path);

// Real milliseconds for the recorder's pace stamps and a paced playback.
class PaceClock {
  public:
    virtual ~PaceClock() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};
std::shared_ptr<PaceClock> MonotonicPaceClock();

// Wraps the world the game would read and writes down its answers.
class RecordingWorld final : public OutsideWorld {
  public:
    // Writes into `path` + ".part" as the game goes; Finish() renames it to `path`,
    // so a crash leaves the part file with everything played up to shortly before.
    // Null (and `problem`) when the file cannot be written.
    static std::shared_ptr<RecordingWorld> Start(const std::string& path,
                                                 const RecordingHeader& header, OutsideWorld& inner,
                                                 std::shared_ptr<PaceClock> clock,
                                                 std::string& problem);
    ~RecordingWorld() override;
    // Ends the recording and puts it in place; false when writing failed.
    bool Finish();

    uint32_t Tick() override;
    uint32_t StartTick() override;
    void SleepUntil(uint32_t deadline) override;
    void TakeEvents(std::vector<WindowEvent>& out) override;
    void ReadKeyboard(KeyTable& keys) override;
    bool ReadJoystick(JoystickState& state) override;
    bool JoystickAttached() override;
    MessageBoxAnswer MessageBox(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons) override;
    bool OpenUrl(const std::string& url) override;

    class Writer;  // the block and record encoder

    RecordingWorld(std::unique_ptr<Writer> writer, OutsideWorld& inner,
                   std::shared_ptr<PaceClock> clock);

  private:
    void Stamp();
    uint32_t PutTick(uint32_t reading);

    std::unique_ptr<Writer> writer_;
    OutsideWorld& inner_;
    std::shared_ptr<PaceClock> clock_;
    uint32_t lastStamp_ = 0;
    uint32_t lastFlush_ = 0;
    uint32_t lastTick_ = 0;
    KeyTable lastKeys_{};
    std::array<uint8_t, 80> lastJoystick_{};
    std::string pairs_, extra_;  // scratch, kept to spare the allocations
    bool finished_ = false;
};

enum class RecordingOpen { Ok, CannotRead, NotARecording, OtherFormat, DamagedHeader };
// Reads a whole recording: its header and the bytes after it.
RecordingOpen ReadRecording(const std::string& path, RecordingHeader& header,
                            std::vector<uint8_t>& body);

// Answers the game from a recording's body.
class PlaybackWorld final : public OutsideWorld {
  public:
    enum class Pace { Recorded, AsFastAsPossible };
    enum class Outcome {
        Playing,    // records remain
        Complete,   // the end mark was reached
        CutShort,   // the file ends inside or instead of a block
        Damaged,    // a block failed its check or held what no recorder writes
        OutOfStep,  // the game asked for something else than the recording holds
        Stopped     // the viewer pressed a key or closed the window
    };

    // With Pace::Recorded `clock` paces the answers and `watchReal` is asked after
    // every pace wait and yield whether the viewer wants to stop.
    PlaybackWorld(std::vector<uint8_t> body, Pace pace, std::shared_ptr<PaceClock> clock,
                  std::function<bool()> viewerWantsStop = nullptr);

    Outcome outcome() const { return outcome_; }
    // Where the playback stopped (bytes from the start of the body).
    size_t stopOffset() const { return stopOffset_; }
    // True when every record was answered, the end mark follows, and the game
    // asked nothing after it.
    bool AtEnd();
    // The first and last tick readings the game received.
    uint32_t firstTick() const { return firstTick_; }
    uint32_t lastTick() const { return lastTick_; }
    bool anyTick() const { return anyTick_; }

    uint32_t Tick() override;
    void SleepUntil(uint32_t deadline) override;
    void TakeEvents(std::vector<WindowEvent>& out) override;
    void ReadKeyboard(KeyTable& keys) override;
    bool ReadJoystick(JoystickState& state) override;
    bool JoystickAttached() override;
    MessageBoxAnswer MessageBox(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons) override;
    bool OpenUrl(const std::string& url) override;

  private:
    // The record in hand: its kind, the number packed beside it, its payload.
    struct Record {
        uint8_t kind = 0;
        uint64_t value = 0;
        std::vector<uint8_t> payload;
    };
    // Brings the next record into current_ (a repeat brings the same one again).
    bool Fetch();
    bool Take(uint8_t kind);
    bool LoadBlock();
    bool ParseRecord();
    void Stop(Outcome why, size_t offset);
    // Recorded time is waited for where something happened (events, a key
    // change), where the game waits itself (a frame's sleep) and at the end.
    // In between, the stamps of a polling or tick loop only add up, until the
    // game would run this far ahead of the recording.
    static constexpr int32_t kLongestRunAheadMs = 50;
    int32_t PaceAheadMs();
    void WaitForPace();
    bool ApplyChanges(uint8_t* table, size_t size);

    std::vector<uint8_t> body_;
    Pace pace_;
    std::shared_ptr<PaceClock> clock_;
    std::function<bool()> viewerWantsStop_;
    Outcome outcome_ = Outcome::Playing;
    size_t stopOffset_ = 0;
    bool readPastEnd_ = false;

    size_t next_ = 0;      // the next block in body_
    size_t blockEnd_ = 0;  // the end of the current block's records
    size_t cursor_ = 0;    // the next record in body_
    size_t recordAt_ = 0;  // where current_ began
    Record current_;
    bool held_ = false;     // current_ was fetched but not yet taken
    uint64_t repeats_ = 0;  // further copies of current_ still to come

    uint32_t recordedElapsed_ = 0;
    uint32_t paceStart_ = 0;

    uint32_t lastTick_ = 0;
    uint32_t firstTick_ = 0;
    bool anyTick_ = false;
    KeyTable keys_{};
    std::array<uint8_t, 80> joystick_{};
};

// A playback shown on screen watches the machine's own window for a key press or
// a close, without waiting for an event.
bool RealViewerWantsStop();

// Headless runs draw into the primary surface but never show it, and play
// their tunes without synthesising them (nobody hears them).
void SetPictureShown(bool shown);
void SetMusicSynthesised(bool synthesised);

}  // namespace tunnex
