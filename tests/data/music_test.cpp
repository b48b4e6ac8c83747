// The menu tune and the eight round tunes: well-formed standard MIDI files with
// melody, bass and drums (channel 10), a real length, and no note left hanging
// when the tune loops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "data_readers.h"

namespace tunnex::datatest {
namespace {

const char* const kTunes[] = {"menu.mid",   "round1.mid", "round2.mid", "round3.mid", "round4.mid",
                              "round5.mid", "round6.mid", "round7.mid", "round8.mid"};

class TuneTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TuneTest, IsALoopablePieceForTheBand) {
    std::string error;
    auto m = ReadMidi(DataDir() / "sound" / GetParam(), &error);
    ASSERT_TRUE(m) << GetParam() << ": " << error;
    EXPECT_TRUE(m->format == 0 || m->format == 1);
    EXPECT_EQ(m->tracksFound, m->declaredTracks);
    EXPECT_TRUE(m->everyTrackEnds) << "a track without its end-of-track event";
    EXPECT_GT(m->drumNotes, 0) << "no drums on channel 10";
    int pitched = 0;
    for (int ch = 0; ch < 16; ++ch) pitched += (ch != 9 && m->channelUsed[ch]) ? 1 : 0;
    EXPECT_GE(pitched, 2) << "melody and bass expected on their own channels";
    EXPECT_EQ(m->hangingNotes, 0) << "notes still sounding when the tune loops";
    // a loop is seamless when the tune starts at once and ends on a bar line
    const uint64_t bar = static_cast<uint64_t>(m->division) * 4 * m->beatsPerBar / m->beatUnit;
    EXPECT_EQ(m->firstNoteTick, 0u) << "silence before the first note";
    EXPECT_EQ(m->endTick % bar, 0u) << "does not end on a bar line";
    EXPECT_GE(m->seconds, 30.0);
    EXPECT_LE(m->seconds, 90.0);
}

INSTANTIATE_TEST_SUITE_P(DataFolder, TuneTest, ::testing::ValuesIn(kTunes), [](const auto& info) {
    std::string name = info.param;
    return name.substr(0, name.find('.'));
});

TEST(MidiReader, RejectsBrokenFiles) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tunnex_data_test_midi_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, std::vector<uint8_t> bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return dir / name;
    };
    std::string error;
    EXPECT_FALSE(ReadMidi(write("empty.mid", {}), &error));
    // a header that promises a track, and a track cut off in the middle of a note
    EXPECT_FALSE(ReadMidi(write("cut.mid", {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1, 0,
                                            96,  'M', 'T', 'r', 'k', 0, 0, 0, 9, 0, 0x99, 36}),
                          &error));
    // a good one-track file with a drum note released before the end
    auto ok = ReadMidi(write("ok.mid", {'M', 'T', 'h', 'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                        0,   96,  'M', 'T',  'r', 'k', 0, 0,    0,    12, 0, 0x99,
                                        36,  100, 96,  0x89, 36,  0,   0, 0xFF, 0x2F, 0}),
                       &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->drumNotes, 1);
    EXPECT_EQ(ok->hangingNotes, 0);
    EXPECT_DOUBLE_EQ(ok->seconds, 0.5);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tunnex::datatest
