// The game's mixer: wave files must come out as SDL's converter makes them (the
// effects sound as before), and channels play, let play on and stop as the
// effects rely on.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "BmpWriter.h"

namespace tunnex::test {
namespace {

// Builds a complete 16-bit mono PCM wave file in memory: a 44-byte RIFF header followed by the
// samples. The RIFF size field counts everything after its first 8 bytes, hence 36 plus the data
// length.
std::vector<uint8_t> MonoWave(const std::vector<int16_t>& samples, int rate) {
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutLe(out, 36 + bytes, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, rate, 4);
    // Byte rate and block alignment follow from two bytes per mono frame, so 22050 Hz gives 44100
    // bytes per second.
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    PutLe(out, bytes, 4);
    // The cast keeps the two's-complement bits, so -1 is written as 0xFFFF.
    for (int16_t s : samples) PutLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

// SDL's converter rounds most samples but cuts the last few of a buffer towards
// zero (its vector loop leaves them to a plain one): one step apart at most.
bool SameWithinOneStep(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    // Samples are read as signed little-endian pairs, and a trailing odd byte is never compared.
    // Two empty buffers count as the same.
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        const int x = int16_t(a[i] | a[i + 1] << 8), y = int16_t(b[i] | b[i + 1] << 8);
        if (std::abs(x - y) > 1) return false;
    }
    return true;
}

class MixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The device may differ from what was asked for, so SetUp queries the spec actually
        // opened, and SdlConverted targets that.
        ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << SDL_GetError();
        Mix_QuerySpec(&rate, &format, &channels);
    }
    void TearDown() override {
        Mix_CloseAudio();
        // Closing the audio subsystem as well lets each test open the device afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // What SDL's own converter makes of a wave file for this device.
    std::vector<uint8_t> SdlConverted(const std::vector<uint8_t>& wave) const {
        SDL_AudioSpec spec{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        // Returns empty when SDL cannot read the file; the test asserts against that, since two
        // empty buffers would compare equal.
        if (SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1, &spec, &samples,
                           &length) == nullptr)
            return {};
        SDL_AudioCVT cvt;
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format, Uint8(channels),
                          rate);
        // SDL_ConvertAudio works in place and may grow the data up to len_mult times, for example
        // when mono becomes stereo, so the buffer is sized for that before the copy.
        std::vector<uint8_t> work(size_t(length) * size_t(cvt.len_mult));
        std::copy(samples, samples + length, work.begin());
        SDL_FreeWAV(samples);
        cvt.buf = work.data();
        cvt.len = int(length);
        if (cvt.needed) SDL_ConvertAudio(&cvt);
        // When no conversion is needed, the loaded bytes are returned unchanged at their own
        // length.
        work.resize(size_t(cvt.needed ? cvt.len_cvt : cvt.len));
        return work;
    }

    static std::vector<uint8_t> Loaded(const std::vector<uint8_t>& wave) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
        if (chunk == nullptr) return {};
        std::vector<uint8_t> bytes(chunk->abuf, chunk->abuf + chunk->alen);
        Mix_FreeChunk(chunk);
        return bytes;
    }

    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
};

TEST_F(MixerTest, WavesComeOutAsSdlsConverterMakesThem) {
    std::vector<int16_t> everyValue;
    // Covers all 65536 sample values, once at 44100 Hz and once at 22050 Hz, which must be
    // resampled.
    for (int v = -32768; v <= 32767; ++v) everyValue.push_back(int16_t(v));
    std::vector<std::vector<uint8_t>> waves = {MonoWave(everyValue, 44100),
                                               MonoWave(everyValue, 22050)};
    // TUNNEX_SOURCE_DIR, when set, overrides the source folder fixed at build time.
    const char* source = std::getenv("TUNNEX_SOURCE_DIR");
    const std::filesystem::path sounds =
        std::filesystem::path(source != nullptr ? source : TUNNEX_CONFIGURED_SOURCE_DIR) /
        "data/sound";
    for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        waves.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // More than the two synthetic waves means at least one .wav was found in data/sound.
    ASSERT_GT(waves.size(), 2u);
    for (size_t i = 0; i < waves.size(); ++i) {
        const std::vector<uint8_t> expected = SdlConverted(waves[i]);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(SameWithinOneStep(Loaded(waves[i]), expected)) << "wave " << i;
    }
}

TEST_F(MixerTest, ChannelsPlayUntilHaltedOrFreed) {
    const std::vector<uint8_t> wave = MonoWave(std::vector<int16_t>(44100, 1000), 44100);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), int(wave.size())), 1);
    ASSERT_NE(chunk, nullptr);
    // Only two channels are allocated, so a third play with -1 finds none free and returns -1.
    ASSERT_EQ(Mix_AllocateChannels(2), 2);

    // Channel -1 takes the first free channel, so the plays land on 0 and then 1.
    const int first = Mix_PlayChannel(-1, chunk, 0);
    const int second = Mix_PlayChannel(-1, chunk, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Mix_PlayChannel(-1, chunk, 0), -1) << "no free channel left";
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_GetChunk(first), chunk);

    Mix_HaltChannel(first);
    EXPECT_EQ(Mix_Playing(first), 0);
    EXPECT_EQ(Mix_GetChunk(first), chunk) << "the chunk is remembered after it ended";
    // Halting frees channel 0, so the next free-channel play reuses it.
    EXPECT_EQ(Mix_PlayChannel(-1, chunk, 0), first);

    // Freeing a chunk that is still playing stops every channel using it and clears their chunk.
    Mix_FreeChunk(chunk);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_GetChunk(second), nullptr);
}

TEST_F(MixerTest, VolumesAreKeptWithinTheirRange) {
    Mix_AllocateChannels(4);
    // Mix_Volume returns the previous volume. All channels start at MIX_MAX_VOLUME, 500 was
    // clamped to the maximum before being read back with -1, and channel 9 does not exist among
    // the four.
    EXPECT_EQ(Mix_Volume(-1, 64), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(2, 500), 64);
    EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(9, 10), 0) << "no such channel";
}

}  // namespace
}  // namespace tunnex::test
