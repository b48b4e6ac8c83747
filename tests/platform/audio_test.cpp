/*
 * Drives the sound and music paths of LibraryClsDirectX through SDL's disk audio driver, which
 * writes the mixed output to out.raw in the test folder, so a test can read back whether anything
 * sounded and how loud it was. Helpers write small WAV and MIDI files, poll the raw output with
 * bounded waits, and find the game's sound folder. AudioTest sets the driver variables before Init
 * and releases them after the window is closed. RecordedTuneTest puts a FLAC recording, made by an
 * external tool, beside a tune and checks when sdl::RecordedTunePlays reports that the recording
 * is playing instead of the synthesiser.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "BmpWriter.h"
#include "EnvVar.h"
#include "PlatformFixture.h"
#include "Recording.h"
#include "SdlPlatform.h"

namespace tunnex::test {
namespace {

// Writes a 44-byte header, then 16-bit mono PCM; e.g. 22050 Hz for 0.3 s gives 6615 frames, 13230
// data bytes and a RIFF size of 36 + 13230 = 13266.
void WriteSineWave(const std::string& path, int rate, double seconds, double hz) {
    const auto frames = static_cast<uint32_t>(rate * seconds);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutLe(out, 36 + frames * 2, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, rate, 4);
    // The byte rate is rate × 2, because one mono 16-bit frame is 2 bytes; the block align of 2
    // and the 16 bits per sample follow.
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // An amplitude of 12000 out of 32767 keeps the tone well below full scale.
        auto sample = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * i / rate));
        PutLe(out, static_cast<uint16_t>(sample), 2);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), out.size());
}

// A standard MIDI file: one track, one long note on the piano.
void WriteOneNoteMidi(const std::string& path, uint8_t note = 60) {
    // The track holds 4 + 5 + 4 = 13 bytes; the delta 0x83 0x00 is a variable-length number, 3 ×
    // 128 + 0 = 384 ticks, which is four beats at 96 ticks per beat.
    const std::vector<uint8_t> bytes = {
        'M',  'T',  'h',  'd',  0, 0, 0, 6,  0, 0, 0, 1, 0, 96,  // format 0, 96 ticks per beat
        'M',  'T',  'r',  'k',  0, 0, 0, 13,                     // track of 13 bytes
        0x00, 0x90, note, 100,                                   // note on
        0x83, 0x00, 0x80, note, 0,                               // 384 ticks later: note off
        0x00, 0xFF, 0x2F, 0x00,                                  // end of track
    };
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Waits (bounded) until the disk audio output holds a sample that is not silence.
bool OutputHasSound(const std::string& rawPath) {
    // Makes up to 100 reads 50 ms apart, about five seconds; any nonzero byte pair counts as
    // sound, and a missing or still-empty file just leads to another attempt.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ifstream in(rawPath, std::ios::binary);
        std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
        for (size_t i = 0; i + 1 < data.size(); i += 2) {
            if (data[i] != 0 || data[i + 1] != 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The 16-bit samples of the disk audio output, once it holds at least `bytes`.
std::vector<int16_t> OutputSamples(const std::string& rawPath, uintmax_t bytes) {
    std::error_code error;
    // Waits up to 200 × 50 ms, about ten seconds, for the output file to reach the wanted size.
    for (int attempt = 0; attempt < 200 && std::filesystem::file_size(rawPath, error) < bytes;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(rawPath, std::ios::binary);
    std::vector<int16_t> samples(bytes / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(bytes));
    // The result is cut to what was actually read, so a short file yields fewer samples and the
    // caller must check the count.
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    return samples;
}

std::filesystem::path GameSoundFolder() {
    // TUNNEX_SOURCE_DIR from the environment takes precedence over the path built in at configure
    // time.
    const char* source = std::getenv("TUNNEX_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : TUNNEX_CONFIGURED_SOURCE_DIR) /
           "data" / "sound";
}

class AudioTest : public PlatformTest {
  protected:
    // The variables are set before Init so that the audio opened during Init uses the disk driver
    // and out.raw; they are held in members so they stay set for the whole test.
    void SetUp() override {
        PlatformTest::SetUp();
        driver = std::make_unique<EnvVar>("SDL_AUDIODRIVER", "disk");
        output = std::make_unique<EnvVar>("SDL_DISKAUDIOFILE", PathIn("out.raw"));
        ASSERT_TRUE(dx.Init(640, 480, -1));
        ASSERT_TRUE(dx.SoundReady());
    }
    // Runs roughly in the reverse order of SetUp: the window is closed, then the output and driver
    // variables are released, then the base fixture is torn down.
    void TearDown() override {
        CloseGameWindow();
        output.reset();
        driver.reset();
        PlatformTest::TearDown();
    }
    std::unique_ptr<EnvVar> driver, output;
    LibraryClsDirectX dx;
};

// Decoded when first asked for, as a round asks for its effects.
TEST_F(AudioTest, PlayedSoundReachesTheOutput) {
    WriteSineWave(PathIn("coin.wav"), 22050, 0.3, 440);
    SoundBufferRef coin;
    // The fourth argument is the one the next test calls decodeLater; DecodeNow decodes ahead of
    // the first Play.
    ASSERT_TRUE(dx.InitOneSound(coin, PathIn("coin.wav"), false, true));
    coin->DecodeNow();
    ASSERT_EQ(coin->Play(), kOk);
    ASSERT_EQ(coin->Play(), kOk);  // still playing: plays on
    EXPECT_TRUE(OutputHasSound(PathIn("out.raw")));
    // No error box may appear anywhere on the way.
    EXPECT_TRUE(world->boxesShown.empty());
}

// Each effect sounds on one voice, so the most play can pile up is every effect at
// once; started in the same instant, their peaks meet. Every other effect is
// decoded only when it is played.
TEST_F(AudioTest, EveryGameEffectAtOnceStaysBelowFullScale) {
    std::vector<SoundBufferRef> effects;
    for (const auto& file : std::filesystem::directory_iterator(GameSoundFolder())) {
        if (file.path().extension() != ".wav") continue;
        // Even positions are decoded at load and odd positions are deferred, so both paths feed
        // the mix.
        const bool decodeLater = effects.size() % 2 == 1;
        ASSERT_TRUE(
            dx.InitOneSound(effects.emplace_back(), file.path().string(), false, decodeLater));
    }
    // Expects exactly 11 effects, so that the peak bound covers every effect in the folder.
    ASSERT_EQ(effects.size(), 11u);
    std::error_code error;
    const uintmax_t before = std::filesystem::file_size(PathIn("out.raw"), error);
    for (const auto& effect : effects) ASSERT_EQ(effect->Play(), kOk);
    // The target is the earlier size plus 2 bytes × 2 channels × 44100 Hz × 1.5 s = 264600 bytes;
    // the read starts at the beginning of the file, so the peak also covers earlier output.
    const auto samples = OutputSamples(PathIn("out.raw"), before + 2 * 2 * 44100 * 3 / 2);
    ASSERT_GE(samples.size(), (before + 2 * 2 * 44100) / 2) << "too little output";
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
    // Measured against 32768; e.g. a peak of 29205 gives 20·log10(0.891) ≈ −1.0 dBFS.
    const double peakDbfs = 20 * std::log10(peak / 32768.0);
    RecordProperty("peak_dbfs", std::to_string(peakDbfs));
    EXPECT_LE(peakDbfs, -0.99) << "peaks above -1 dBFS";
    EXPECT_GE(peakDbfs, -3.0) << "the pile is turned down more than it needs";
}

TEST_F(AudioTest, MidiSegmentPlaysThroughTheSynthesiser) {
    WriteOneNoteMidi(PathIn("menu.mid"));
    MusicSegmentRef segment;
    ASSERT_EQ(dx.objDML->LoadSegment(PathIn("menu.mid"), segment), kOk);
    ASSERT_EQ(segment->SetStandardMidiFile(), kOk);
    // A hundred repeats keep the one-note tune sounding while the output is polled.
    ASSERT_EQ(segment->SetRepeats(100), kOk);
    ASSERT_EQ(dx.objDM->PlaySegment(segment.get()), kOk);
    EXPECT_TRUE(OutputHasSound(PathIn("out.raw")));
    EXPECT_EQ(dx.objDM->Stop(), kOk);
}

TEST_F(AudioTest, TuneWithoutSoundfontOrNotMidiFailsToLoad) {
    WriteOneNoteMidi(PathIn("menu.mid"));
    // The header announces one track, but no MTrk chunk follows it.
    WriteFile("text.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + "then text, no track");
    MusicSegmentRef segment;
    EXPECT_EQ(dx.objDML->LoadSegment(PathIn("text.mid"), segment), kErrFail);
    // Pointing SDL_SOUNDFONTS at a file that does not exist makes even a valid MIDI fail, and the
    // segment ref stays empty.
    EnvVar noFont("SDL_SOUNDFONTS", PathIn("none.sf2"));
    EXPECT_EQ(dx.objDML->LoadSegment(PathIn("menu.mid"), segment), kErrFail);
    EXPECT_FALSE(segment);
}

TEST_F(AudioTest, BrokenFilesAreReportedByTheirLoaders) {
    // The RIFF tag alone does not make a WAVE file; the failure is reported in one box under
    // module IOSND.
    WriteFile("bad.wav", "RIFF but not a wave");
    SoundBufferRef buffer;
    EXPECT_FALSE(dx.InitOneSound(buffer, PathIn("bad.wav"), false));
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_NE(world->boxesShown[0].text.find("Error Nr: -2147467259\rIn module: IOSND"),
              std::string::npos);
    EXPECT_FALSE(dx.InitOneSound(buffer, PathIn("bad.wav"), true, true));  // checked all the same
    MusicSegmentRef segment;
    // A missing tune gives kErrFileNotFound, which is distinct from the kErrFail given for
    // unreadable content.
    EXPECT_EQ(dx.objDML->LoadSegment(PathIn("none.mid"), segment), kErrFileNotFound);
}

// A tune beside its recording, made by the game's recording tool with the game's
// soundfont in the game folder.
class RecordedTuneTest : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        std::filesystem::create_directories(PathIn("data/sound"));
        // Copies the game's soundfont into the test folder, then runs the recording tool on the
        // tune; the tool must exit with 0, and its FLAC output is found by extension, taking the
        // last match if there are several.
        std::filesystem::copy_file(GameSoundFolder() / "tunes.sf2", PathIn("data/sound/tunes.sf2"));
        tune = PathIn("data/sound/menu.mid");
        WriteOneNoteMidi(tune);
        const std::string command = std::string(TUNNEX_RECORD_TUNE) + " '" + tune + "' '" +
                                    PathIn("data/sound/tunes.sf2") + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        for (const auto& file : std::filesystem::directory_iterator(PathIn("data/sound"))) {
            if (file.path().extension() == ".flac") recording = file.path().string();
        }
        ASSERT_FALSE(recording.empty());
    }

    // Loads the tune, plays it, and answers whether the recording sounds.
    bool PlaysFromRecording(int32_t repeats = 100) {
        MusicSegmentRef segment;
        EXPECT_EQ(dx.objDML->LoadSegment(tune, segment), kOk);
        // A failed load has already been recorded by the EXPECT; returning here avoids using an
        // empty segment.
        if (!segment) return false;
        EXPECT_EQ(segment->SetRepeats(repeats), kOk);
        EXPECT_EQ(dx.objDM->PlaySegment(segment.get()), kOk);
        return sdl::RecordedTunePlays();
    }

    std::string tune;
    std::string recording;
};

TEST_F(RecordedTuneTest, RecordingPlaysInPlaceOfTheSynthesiser) {
    EXPECT_TRUE(PlaysFromRecording());
    EXPECT_TRUE(OutputHasSound(PathIn("out.raw")));
    // INT32_MAX repeats must also be served by the recording.
    EXPECT_TRUE(PlaysFromRecording(INT32_MAX));  // for ever
}

// Whenever the recording cannot stand for the tune, the tune is synthesised.
TEST_F(RecordedTuneTest, TuneIsSynthesisedWhenItsRecordingDoesNotFit) {
    // Each case starts from a state where the recording fits: empty SDL_SOUNDFONTS, the original
    // tune and the saved recording copied back. It confirms the recording plays, applies one
    // change, and then expects synthesis.
    const struct {
        const char* what;
        std::function<void()> change;
        int32_t repeats;
    } cases[] = {
        {"tune replaced", [&] { WriteOneNoteMidi(tune, 64); }, 100},
        {"recording missing", [&] { std::filesystem::remove(recording); }, 100},
        {"recording not decodable",
         [&] {
             WriteFile("data/sound/" + std::filesystem::path(recording).filename().string(),
                       "fLaC and then nothing");
         },
         100},
        {"other soundfont",
         [] { setenv("SDL_SOUNDFONTS", (GameSoundFolder() / "tunes.sf2").c_str(), 1); }, 100},
        {"a single pass", [] {}, 0},
    };
    std::error_code ignored;
    const std::string saved = recording + ".saved";
    // A copy is kept aside because two of the cases delete or overwrite the recording.
    std::filesystem::copy_file(recording, saved);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar soundfonts("SDL_SOUNDFONTS", "");
        WriteOneNoteMidi(tune);
        // overwrite_existing restores the file whether it was removed or overwritten; copy errors
        // are ignored.
        std::filesystem::copy_file(saved, recording,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        ASSERT_TRUE(PlaysFromRecording());
        c.change();
        EXPECT_FALSE(PlaysFromRecording(c.repeats));
    }
}

TEST_F(RecordedTuneTest, MusicOffAndOnStopsAndStartsTheRecording) {
    ASSERT_TRUE(PlaysFromRecording());
    ASSERT_EQ(dx.objDM->Stop(), kOk);
    EXPECT_FALSE(sdl::RecordedTunePlays());
    // While music synthesis is switched off, even a fitting recording does not play; switching it
    // back on lets the recording play again.
    SetMusicSynthesised(false);
    EXPECT_FALSE(PlaysFromRecording());
    SetMusicSynthesised(true);
    EXPECT_TRUE(PlaysFromRecording());
}

}  // namespace
}  // namespace tunnex::test
