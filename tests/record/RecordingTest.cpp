/*
 * Tests that record the game's calls into the outside world and play them back. SeamRecording
 * builds a fixed random session of calls, sends each one through a RecordingWorld over a
 * ScriptedWorld, and keeps every answer as text from Make. It then replays the file through a
 * PlaybackWorld and compares the answers one by one. FakeClock's Sleep only moves its own time
 * forward, so pace is checked by adding up sleeps rather than by waiting. Later tests damage
 * recordings, record the whole program through MenuSession, and replay it with TimedemoRecording.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Form1.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "Recorder.h"
#include "Recording.h"
#include "TestFiles.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

namespace fs = std::filesystem;

// A pace clock that never blocks: Sleep adds to `now`, so the playback's waits can be totalled in
// `slept` and counted in `sleeps`.
class FakeClock final : public PaceClock {
  public:
    uint32_t now = 1000;
    uint32_t slept = 0;
    int sleeps = 0;
    uint32_t Now() override { return now; }
    void Sleep(uint32_t ms) override {
        now += ms;
        slept += ms;
        ++sleeps;
    }
};

// One call of the game into the outside world, with what the scripted world
// is to answer to it.
struct Call {
    // Make calls the OutsideWorld method named by `op`; each op reads only its own fields below.
    // Session casts random() % 8 to Op, so the eight enumerators must keep the values 0 to 7.
    enum class Op { Tick, Sleep, Events, Keys, Joystick, Attached, Box, Url } op = Op::Tick;
    uint32_t tick = 0;
    std::vector<WindowEvent> events;
    KeyTable keys{};
    bool attached = false;
    JoystickState joystick;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxAnswer answer = MessageBoxAnswer::Ok;
    // SetUp adds this to the recording clock before the call and sums it into recordedMs, which
    // the Recorded pace must sleep in total.
    uint32_t realMsBefore = 0;  // how long the player took before this call
};

// A long, varied session: tick runs (a spin reads the same tick many times),
// backward and wrapping ticks, bursts of events with fractional click places,
// many keys at once, a joystick unplugged and back, boxes of both kinds.
std::vector<Call> Session() {
    // A fixed seed gives the same session in every run and in every test that calls Session.
    std::mt19937 random(15);
    // True for about `percent` out of a hundred draws.
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    std::vector<Call> calls;
    // This start is 4096 below the 32-bit wrap, so the ticks pass zero early in the session.
    uint32_t tick = 0xFFFFF000u;
    // Keys and joystick carry over from call to call, so each read differs from the last by only a
    // few entries.
    KeyTable keys{};
    JoystickState joystick;
    for (int i = 0; i < 3000; ++i) {
        Call c;
        c.op = static_cast<Call::Op>(random() % 8);
        // This draw overrides the first, so Tick is far more common than the other ops.
        if (chance(30)) c.op = Call::Op::Tick;
        // Half of the calls take no real time; the rest take under 30 ms, or now and then up to 5
        // s.
        c.realMsBefore = chance(50) ? 0 : random() % (chance(5) ? 5000 : 30);
        switch (c.op) {
            case Call::Op::Tick:
            case Call::Op::Sleep: {
                // One run in ten repeats the same tick 40 times, as a spinning loop reads it.
                const int run = chance(10) ? 40 : 1;
                // uint32_t(-17) added to the tick moves it back by 17 through wraparound;
                // otherwise the step is under 20, or now and then under 70000.
                const uint32_t step =
                    chance(3) ? uint32_t(-17) : random() % (chance(5) ? 70000 : 20);
                for (int r = 0; r < run; ++r) {
                    c.tick = tick;
                    calls.push_back(c);
                }
                tick += step;
                // The run was already pushed above, so the push at the end of the loop is skipped.
                continue;
            }
            case Call::Op::Events:
                for (int n = chance(80) ? 0 : static_cast<int>(random() % 20); n > 0; --n) {
                    WindowEvent e{static_cast<WindowEvent::Kind>(random() % 6)};
                    // Fractional coordinates check that click places come back exactly; y can
                    // reach -0.5.
                    e.x = static_cast<float>(random() % 640) + 0.25f;
                    e.y = static_cast<float>(random() % 480) - 0.5f;
                    c.events.push_back(e);
                }
                break;
            case Call::Op::Keys:
                for (int n = chance(70) ? 0 : static_cast<int>(random() % 30); n > 0; --n)
                    keys[random() % 256] = chance(50) ? 0x80 : 0;
                c.keys = keys;
                break;
            case Call::Op::Joystick:
            case Call::Op::Attached:
                c.attached = !chance(10);
                if (chance(40)) joystick.lX = static_cast<int32_t>(random() % 201) - 100;
                // Switches the second POV between two values, 0xFFFFFFFF and 9000.
                if (chance(10)) joystick.rgdwPOV[1] = chance(50) ? 0xFFFFFFFFu : 9000;
                // XOR with 0x80 flips that button between held and released.
                if (chance(20)) joystick.rgbButtons[random() % 32] ^= 0x80;
                c.joystick = joystick;
                break;
            case Call::Op::Box:
                c.buttons = chance(50) ? MessageBoxButtons::Ok : MessageBoxButtons::YesNo;
                // An Ok box can only be answered Ok; a YesNo box gets Yes or No at random.
                c.answer = c.buttons == MessageBoxButtons::Ok
                               ? MessageBoxAnswer::Ok
                               : (chance(50) ? MessageBoxAnswer::Yes : MessageBoxAnswer::No);
                break;
            case Call::Op::Url:
                break;
        }
        calls.push_back(c);
    }
    return calls;
}

// What the game received from one call, as text.
std::string Make(const Call& c, OutsideWorld& world) {
    // The recorder and the playback both go through this function, so their answers compare as
    // plain strings.
    std::ostringstream out;
    switch (c.op) {
        case Call::Op::Tick:
            out << "tick " << world.Tick();
            break;
        case Call::Op::Sleep:
            // Sleep returns nothing, so only the call's place in the sequence is checked.
            world.SleepUntil(c.tick);
            out << "sleep";
            break;
        case Call::Op::Events: {
            std::vector<WindowEvent> events;
            world.TakeEvents(events);
            out << "events";
            for (const auto& e : events) {
                out << ' ' << int(e.kind);
                // Only MouseDown prints its position; other kinds are compared by kind alone.
                if (e.kind == WindowEvent::Kind::MouseDown) out << '@' << e.x << ',' << e.y;
            }
            break;
        }
        case Call::Op::Keys: {
            KeyTable keys{};
            // Prefilled with 0x55, so a ReadKeyboard that leaves entries untouched shows up as 85s
            // instead of passing as zeros.
            keys.fill(0x55);
            world.ReadKeyboard(keys);
            out << "keys";
            for (size_t k = 0; k < keys.size(); ++k)
                if (keys[k] != 0) out << ' ' << k << '=' << int(keys[k]);
            break;
        }
        case Call::Op::Joystick: {
            JoystickState s;
            const bool attached = world.ReadJoystick(s);
            out << "joy " << attached;
            // A detached joystick's state is not printed, so its contents play no part in the
            // comparison.
            if (attached)
                out << ' ' << s.lX << ' ' << s.rgdwPOV[1] << ' '
                    << std::string(s.rgbButtons.begin(), s.rgbButtons.end());
            break;
        }
        case Call::Op::Attached:
            out << "attached " << world.JoystickAttached();
            break;
        case Call::Op::Box:
            out << "box " << int(world.MessageBox("text", "title", c.buttons));
            break;
        case Call::Op::Url:
            out << "url " << world.OpenUrl("https://example.invalid/");
            break;
    }
    return out.str();
}

// Sets the scripted world up to answer the call as the session says.
void Prepare(const Call& c, ScriptedWorld& world) {
    // Each queue holds exactly one entry, so the call gets its own keys, joystick state and box
    // answer and nothing left over from earlier calls.
    world.now = c.tick;
    world.events.assign(c.events.begin(), c.events.end());
    world.keyPolls.assign(1, c.keys);
    world.joystickAttached = c.attached;
    world.joystickPolls.assign(1, c.joystick);
    world.answers.assign(1, c.answer);
}

using testfiles::ReadAll;
using testfiles::WriteAll;

// A recording of the game's calls into `file`, answered by `scripted` and
// timed by `clock`.
auto StartRecording(const fs::path& file, ScriptedWorld& scripted,
                    std::shared_ptr<FakeClock> clock) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    std::string problem;
    RecordingHeader header;
    header.gameVersion = "test";
    auto recorder =
        RecordingWorld::Start(file.string(), header, scripted, std::move(clock), problem);
    EXPECT_TRUE(recorder) << problem;
    return recorder;
}

// The session is recorded afresh in SetUp for each test; tests then replay the file or altered
// copies of it.
class SeamRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        calls = Session();
        ScriptedWorld scripted;
        auto clock = std::make_shared<FakeClock>();
        auto recorder = StartRecording(file, scripted, clock);
        ASSERT_TRUE(recorder);
        for (const Call& c : calls) {
            // Moving the recording clock before the call is what puts the player's delay into the
            // file.
            clock->now += c.realMsBefore;
            recordedMs += c.realMsBefore;
            Prepare(c, scripted);
            // The answers the game got while being recorded, in call order, are the reference
            // every playback is compared with.
            answers.push_back(Make(c, *recorder));
        }
        ASSERT_TRUE(recorder->Finish());
        // After Finish, no file with the ".part" suffix remains beside the recording.
        EXPECT_FALSE(fs::exists(file.string() + ".part"));
    }

    // Plays `bytes` (a whole file) back through the session's calls.
    std::vector<std::string> Play(const std::string& bytes, PlaybackWorld::Pace pace,
                                  std::shared_ptr<FakeClock> clock,
                                  std::unique_ptr<PlaybackWorld>& playback) {
        // Overwrites the recorded file with `bytes`, so damaged copies go through the same
        // ReadRecording path.
        WriteAll(file, bytes);
        RecordingHeader header;
        std::vector<uint8_t> body;
        EXPECT_EQ(ReadRecording(file.string(), header, body), RecordingOpen::Ok);
        // Handed back through `playback`, so the caller can check AtEnd, outcome and stopOffset
        // after the calls.
        playback = std::make_unique<PlaybackWorld>(std::move(body), pace, clock);
        std::vector<std::string> got;
        for (const Call& c : calls) got.push_back(Make(c, *playback));
        return got;
    }

    testfiles::TempFolder folder;
    fs::path file = folder.path() / "session.rec";
    std::vector<Call> calls;
    std::vector<std::string> answers;
    uint32_t recordedMs = 0;
};

TEST_F(SeamRecording, PlaysBackEveryAnswerExactlyAndAtThePaceItWasRecorded) {
    const std::string bytes = ReadAll(file);
    // Changes, not copies: far less than a key table per keyboard read.
    EXPECT_LT(bytes.size(), calls.size() * 16);

    std::unique_ptr<PlaybackWorld> playback;
    // As fast as possible, no clock is needed.
    EXPECT_EQ(Play(bytes, PlaybackWorld::Pace::AsFastAsPossible, nullptr, playback), answers);
    EXPECT_TRUE(playback->AtEnd());

    auto clock = std::make_shared<FakeClock>();
    EXPECT_EQ(Play(bytes, PlaybackWorld::Pace::Recorded, clock, playback), answers);
    EXPECT_TRUE(playback->AtEnd());
    // At recorded pace the playback sleeps exactly the time the session spent between calls, and
    // no more.
    EXPECT_EQ(clock->slept, recordedMs);
}

// A game that polls again and again (a busy wait, a scripted clock one
// millisecond a reading) is not woken for every millisecond in playback: it is
// waited for where something happens or it waits, or runs ahead 50 ms at most.
TEST(RecordingPace, ATickLoopIsWaitedForInStepsNotReadingByReading) {
    testfiles::TempFolder folder;
    const fs::path file = folder.path() / "ticks.rec";
    const int kReadings = 1000;
    // Runs the same 1000 readings against either world; only while recording does it move the fake
    // clock, one ms per reading.
    auto calls = [&](OutsideWorld& world, FakeClock* recording) {
        std::vector<uint32_t> ticks;
        std::vector<WindowEvent> events;
        for (int i = 0; i < kReadings; ++i) {
            if (recording != nullptr) recording->now += 1;
            ticks.push_back(world.Tick());
            world.TakeEvents(events);
        }
        return ticks;
    };
    ScriptedWorld scripted;
    // As the comment above says, the scripted clock moves one millisecond with each reading.
    scripted.autoAdvancePerTick = 1;
    auto clock = std::make_shared<FakeClock>();
    auto recorder = StartRecording(file, scripted, clock);
    ASSERT_TRUE(recorder);
    const std::vector<uint32_t> recorded = calls(*recorder, clock.get());
    ASSERT_TRUE(recorder->Finish());

    RecordingHeader readHeader;
    std::vector<uint8_t> body;
    ASSERT_EQ(ReadRecording(file.string(), readHeader, body), RecordingOpen::Ok);
    auto paceClock = std::make_shared<FakeClock>();
    PlaybackWorld playback(std::move(body), PlaybackWorld::Pace::Recorded, paceClock);
    EXPECT_EQ(calls(playback, nullptr), recorded);
    EXPECT_TRUE(playback.AtEnd());
    // All 1000 recorded milliseconds are still slept in total.
    EXPECT_EQ(paceClock->slept, uint32_t(kReadings));
    // Waits of 50 ms, in steps of at most 20 ms so that a key still ends them
    // at once; a wait per reading would be 1000.
    EXPECT_LE(paceClock->sleeps, kReadings / 50 * 3 + 2);
}

TEST_F(SeamRecording, DamagedOrCutShortFilePlaysUpToTheDamageAndSaysWhere) {
    const std::string whole = ReadAll(file);
    std::string flipped = whole;
    // Flips one bit of the middle byte, leaving the length unchanged.
    flipped[whole.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        std::string bytes;
        PlaybackWorld::Outcome outcome;
    } cases[] = {
        {"cut inside the last block", whole.substr(0, whole.size() - 3),
         PlaybackWorld::Outcome::CutShort},
        {"cut in the middle", whole.substr(0, whole.size() / 2), PlaybackWorld::Outcome::CutShort},
        {"a byte changed in the middle", flipped, PlaybackWorld::Outcome::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PlaybackWorld> playback;
        const std::vector<std::string> got =
            Play(c.bytes, PlaybackWorld::Pace::AsFastAsPossible, nullptr, playback);
        size_t same = 0;
        while (same < got.size() && got[same] == answers[same]) ++same;
        // The playback must get past the first third of the calls, but not through all of them.
        EXPECT_GT(same, calls.size() / 3);
        EXPECT_LT(same, calls.size());
        EXPECT_EQ(playback->outcome(), c.outcome);
        EXPECT_FALSE(playback->AtEnd());
        // The reported stop offset lies within the bytes that were given.
        EXPECT_LE(playback->stopOffset(), c.bytes.size());
        // From there on the game is told to close, as if its window were closed.
        std::vector<WindowEvent> events;
        playback->TakeEvents(events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, WindowEvent::Kind::Close);
    }
}

TEST_F(SeamRecording, GameAskingForSomethingElseStopsThePlaybackOutOfStep) {
    RecordingHeader header;
    std::vector<uint8_t> body;
    ASSERT_EQ(ReadRecording(file.string(), header, body), RecordingOpen::Ok);
    PlaybackWorld playback(std::move(body), PlaybackWorld::Pace::AsFastAsPossible, nullptr);
    size_t i = 0;
    while (calls[i].op != Call::Op::Keys) Make(calls[i++], playback);
    // Asks for a tick where the recording holds a keyboard read.
    playback.Tick();  // where the game read the keyboard when it was recorded
    EXPECT_EQ(playback.outcome(), PlaybackWorld::Outcome::OutOfStep);
}

// Blocks that pass their check but hold what no recorder writes (a hand-made or
// hostile file) end the playback; nothing is read outside the file.
TEST(RecordingBlocks, RandomContentWithAValidCheckEndsThePlaybackSafely) {
    std::mt19937 random(1515);
    const std::vector<Call> calls = Session();
    for (int round = 0; round < 300; ++round) {
        // Each body is one block as this test lays it out: a length byte, then 1 to 40 random
        // bytes, then their CRC32 with the low byte first.
        std::vector<uint8_t> payload(1 + random() % 40);
        for (auto& byte : payload) byte = static_cast<uint8_t>(random());
        std::vector<uint8_t> body = {static_cast<uint8_t>(payload.size())};
        body.insert(body.end(), payload.begin(), payload.end());
        const uint32_t crc = Crc32(payload.data(), payload.size());
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(crc >> (8 * i)));
        PlaybackWorld playback(body, PlaybackWorld::Pace::AsFastAsPossible, nullptr);
        // The first 200 session calls go to a playback that holds only garbage.
        for (size_t i = 0; i < 200; ++i) Make(calls[i], playback);
        // Any stop counts, as long as the playback has left the Playing state.
        EXPECT_NE(playback.outcome(), PlaybackWorld::Outcome::Playing);
        EXPECT_FALSE(playback.AtEnd());
    }
}

// Error boxes depend on the machine (no sound device here, a missing file there)
// and change nothing in play: a playback passes over a box the game does not show
// and answers a box the recording lacks as if it were closed.
TEST(RecordingBoxes, BoxesShownOnOnlyOneOfTheTwoMachinesKeepThePlaybackInStep) {
    using Op = Call::Op;
    // Every call has tick 100 and key 28 held, and a box is YesNo answered Yes, so a box the
    // recording holds would answer Yes.
    auto call = [](Op op) {
        Call c;
        c.op = op;
        c.tick = 100;
        c.keys[28] = 0x80;
        c.buttons = MessageBoxButtons::YesNo;
        c.answer = MessageBoxAnswer::Yes;
        return c;
    };
    struct Case {
        const char* what;
        std::vector<Op> recorded, played;
        std::vector<std::string> answers;
    } cases[] = {
        {"a box only when recording",
         {Op::Box, Op::Url, Op::Tick, Op::Keys},
         {Op::Tick, Op::Keys},
         {"tick 100", "keys 28=128"}},
        {"a box only when playing",
         {Op::Tick, Op::Keys},
         {Op::Tick, Op::Box, Op::Keys},
         {"tick 100", "box 2", "keys 28=128"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testfiles::TempFolder folder;
        const std::string file = (folder.path() / "boxes.rec").string();
        ScriptedWorld scripted;
        std::string problem;
        // An empty header is enough here, because only the body is played back.
        auto recorder = RecordingWorld::Start(file, RecordingHeader{}, scripted,
                                              std::make_shared<FakeClock>(), problem);
        ASSERT_TRUE(recorder) << problem;
        for (Op op : c.recorded) {
            Prepare(call(op), scripted);
            Make(call(op), *recorder);
        }
        ASSERT_TRUE(recorder->Finish());
        RecordingHeader header;
        std::vector<uint8_t> body;
        ASSERT_EQ(ReadRecording(file, header, body), RecordingOpen::Ok);
        PlaybackWorld playback(std::move(body), PlaybackWorld::Pace::AsFastAsPossible, nullptr);
        std::vector<std::string> got;
        for (Op op : c.played) got.push_back(Make(call(op), playback));
        EXPECT_EQ(got, c.answers);
        EXPECT_TRUE(playback.AtEnd());
    }
}

TEST(RecordingOptions, EachNamesOneFileAndOnlyOneIsTakenAtATime) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action;
        const char* recording;
    } cases[] = {
        {{"--record", "a.rec", "--windowed"}, A::Record, "a.rec"},
        {{"--play", "b.rec"}, A::Play, "b.rec"},
        {{"--timedemo", "c.rec"}, A::Timedemo, "c.rec"},
        {{"--play"}, A::Wrong, ""},
        {{"--timedemo", ""}, A::Wrong, ""},
        {{"--play", "b.rec", "--record", "a.rec"}, A::Wrong, "b.rec"},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << c.args[0];
        EXPECT_EQ(line.recording, c.recording) << c.args[0];
    }
}

// ---- The whole program ----------------------------------------------------------

// Closes the window once the main menu has polled the keyboard `polls` times.
class MenuSession final : public OutsideWorld {
  public:
    // Each tick the script gives moves by three.
    explicit MenuSession(uint32_t polls) : polls_(polls) { script_.autoAdvancePerTick = 3; }
    uint32_t Tick() override { return script_.Tick(); }
    void SleepUntil(uint32_t deadline) override { script_.SleepUntil(deadline); }
    void TakeEvents(std::vector<WindowEvent>& out) override {
        // Once the keyboard has been read `polls_` times, a Close comes before the scripted events
        // on every later call.
        if (script_.keyboardReads >= polls_) out.push_back({WindowEvent::Kind::Close});
        script_.TakeEvents(out);
    }
    void ReadKeyboard(KeyTable& keys) override {
        // Key 208 is released for three reads, held for the next three, and so on: reads 0 to 2
        // release it, reads 3 to 5 hold it.
        script_.keysAfterScript[208] = (script_.keyboardReads / 3) % 2 ? 0x80 : 0;
        // Each keyboard read also moves scripted time 7 ms forward.
        script_.now += 7;
        script_.ReadKeyboard(keys);
    }
    bool ReadJoystick(JoystickState& state) override { return script_.ReadJoystick(state); }
    bool JoystickAttached() override { return script_.JoystickAttached(); }
    MessageBoxAnswer MessageBox(const std::string& t, const std::string& c,
                                MessageBoxButtons b) override {
        return script_.MessageBox(t, c, b);
    }
    bool OpenUrl(const std::string& url) override { return script_.OpenUrl(url); }

  private:
    ScriptedWorld script_;
    uint32_t polls_;
};

// Each test gets a program folder with a level file and an ini that turns sound and music off at
// speed 5; the recording itself goes to a separate folder.
class GameRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        testfiles::WriteProgramFolder(game.path());
        WriteAll(game.path() / "data/levels/tunnex.lvm", "the rounds\r\n");
        WriteAll(game.path() / "tunnex.ini", "Sound=0\r\nMusic=0\r\nGameSpeed=5\r\n");
        // The program reads its files from here until TearDown clears the setting.
        SetProgramFolder(game.path().string());
    }
    void TearDown() override { SetProgramFolder(""); }

    // Records a menu session of the program into `file`.
    void Record(const RecordingHeader& header, uint32_t polls = 40) {
        MenuSession session(polls);
        std::string problem;
        auto recorder = RecordingWorld::Start(file.string(), header, session,
                                              std::make_shared<FakeClock>(), problem);
        ASSERT_TRUE(recorder) << problem;
        // RunTunnex makes its outside calls through the recorder until the world is set back to
        // nullptr, which happens before Finish.
        SetOutsideWorld(recorder);
        EXPECT_EQ(RunTunnex(false), 0);
        SetOutsideWorld(nullptr);
        ASSERT_TRUE(recorder->Finish());
    }

    // A header matching the test folder: the version text, the level file's checksum, and the
    // ini's contents stored with it.
    RecordingHeader ThisGame() {
        RecordingHeader header;
        header.gameVersion = kVersionText;
        header.levelChecksum = FileChecksum((game.path() / "data/levels/tunnex.lvm").string());
        header.files.push_back({"tunnex.ini", true, ReadAll(game.path() / "tunnex.ini")});
        return header;
    }

    // Returns TimedemoRecording's status and keeps what it wrote to each stream.
    int Timedemo(std::string& line, std::string& problem) {
        std::ostringstream out, err;
        const int status = TimedemoRecording(file.string(), out, err);
        line = out.str();
        problem = err.str();
        return status;
    }

    // Returns the text from "digest " to the end of the line, or an empty string if there is none.
    static std::string DigestOf(const std::string& line) {
        const size_t at = line.find("digest ");
        return at == std::string::npos ? "" : line.substr(at);
    }

    testfiles::TempFolder game, elsewhere;
    fs::path file = elsewhere.path() / "menu.rec";
};

TEST_F(GameRecording, TimedemoPlaysTheWholeRecordingWithTheSameDigestEveryTime) {
    Record(ThisGame());
    const std::string options = ReadAll(game.path() / "tunnex.ini");
    std::string first, second, problem;
    ASSERT_EQ(Timedemo(first, problem), 0) << problem;
    ASSERT_EQ(Timedemo(second, problem), 0) << problem;
    EXPECT_NE(DigestOf(first), "");
    EXPECT_EQ(DigestOf(first), DigestOf(second));
    // The result line shows the game's state after playback.
    EXPECT_NE(first.find("score 0, round 1, lives 5"), std::string::npos) << first;
    // The playback ran on its own copy of the player's files.
    EXPECT_EQ(ReadAll(game.path() / "tunnex.ini"), options);
    EXPECT_EQ(ProgramFolder(), game.path().string());
}

TEST_F(GameRecording, PlaybackNeitherReadsNorChangesThePlayersOwnHome) {
    // The player's files: another game speed, and high scores the recording lacks.
    testfiles::TempFolder home;
    WriteAll(home.path() / "tunnex.ini", "Sound=0\r\nMusic=0\r\nGameSpeed=1\r\n");
    WriteAll(home.path() / "hiscore.dat", "not the recording's\r\n");
    Record(ThisGame());
    std::string alone, problem;
    ASSERT_EQ(Timedemo(alone, problem), 0) << problem;
    // A second run with TUNNEX_HOME set must give the same digest and leave the home files as they
    // were.
    setenv("TUNNEX_HOME", home.path().c_str(), 1);
    std::string beside;
    const int status = Timedemo(beside, problem);
    unsetenv("TUNNEX_HOME");
    EXPECT_EQ(status, 0) << problem;
    EXPECT_EQ(DigestOf(beside), DigestOf(alone));
    EXPECT_EQ(ReadAll(home.path() / "tunnex.ini"), "Sound=0\r\nMusic=0\r\nGameSpeed=1\r\n");
    EXPECT_EQ(ReadAll(home.path() / "hiscore.dat"), "not the recording's\r\n");
}

TEST_F(GameRecording, CutShortRecordingIsPlayedToTheCutAndReported) {
    Record(ThisGame(), 400);
    const std::string whole = ReadAll(file);
    // Keeps the first two thirds of the file.
    WriteAll(file, whole.substr(0, whole.size() * 2 / 3));
    std::string line, problem;
    // Status 3 marks a cut-short recording; refused recordings below give 2, and a full playback
    // gives 0.
    EXPECT_EQ(Timedemo(line, problem), 3);
    EXPECT_NE(problem.find("is cut short at byte"), std::string::npos) << problem;
    EXPECT_NE(DigestOf(line), "");
}

TEST_F(GameRecording, RecordingOfAnotherGameOrNoRecordingIsRefused) {
    struct Case {
        const char* what;
        std::function<void(RecordingHeader&)> change;
        std::function<void(std::string&)> damage;
        const char* message;
    } cases[] = {
        {"another version", [](RecordingHeader& h) { h.gameVersion = "Tunnex 1.9"; }, nullptr,
         "was recorded with Tunnex 1.9; this is Tunnex "},
        {"another level file", [](RecordingHeader& h) { h.levelChecksum ^= 1; }, nullptr,
         "was recorded with another level file"},
        {"a later format", [](RecordingHeader& h) { h.formatVersion = 2; }, nullptr,
         "is a recording of format 2"},
        {"a damaged start", nullptr, [](std::string& b) { b[12] ^= 1; }, "is damaged at its start"},
        {"no recording", nullptr, [](std::string& b) { b = "Sound=1\r\n"; },
         "is not a recorded game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHeader header = ThisGame();
        if (c.change) c.change(header);
        // Three keyboard polls are enough to produce a file to refuse.
        Record(header, 3);
        if (c.damage) {
            std::string bytes = ReadAll(file);
            c.damage(bytes);
            WriteAll(file, bytes);
        }
        std::string line, problem;
        EXPECT_EQ(Timedemo(line, problem), 2);
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        // A refused recording prints no result line.
        EXPECT_EQ(line, "");
    }
}

}  // namespace
}  // namespace tunnex
