// The eleven sound effects: plain 16-bit PCM at 44.1 kHz, short, loud enough
// but never clipping, and starting and ending at silence so they do not click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "data_readers.h"

namespace tunnex::datatest {
namespace {

const char* const kSounds[] = {"menumove.wav", "menusel.wav", "dig.wav",     "monsdead.wav",
                               "plrdead.wav",  "coin.wav",    "fall.wav",    "p_life.wav",
                               "p_all.wav",    "p_bonus.wav", "levelend.wav"};

class SoundTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SoundTest, IsCleanNormalisedPcm) {
    std::string error;
    auto w = ReadWave(DataDir() / "sound" / GetParam(), &error);
    ASSERT_TRUE(w) << GetParam() << ": " << error;
    EXPECT_EQ(w->format, 1) << "PCM";
    EXPECT_EQ(w->sampleRate, 44100u);
    EXPECT_EQ(w->bitsPerSample, 16);
    ASSERT_TRUE(w->channels == 1 || w->channels == 2);
    const double seconds = static_cast<double>(w->samples.size()) / w->channels / w->sampleRate;
    EXPECT_GE(seconds, 0.03);
    EXPECT_LE(seconds, 3.0) << "an effect, not a tune";
    int peak = 0;
    for (int16_t s : w->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GE(peak, 23197) << "quieter than -3 dBFS: not normalised";
    // no click: the first and last samples of every channel are close to silence
    for (size_t c = 0; c < w->channels; ++c) {
        EXPECT_LT(std::abs(w->samples[c]), 328) << "starts with a click";
        EXPECT_LT(std::abs(w->samples[w->samples.size() - w->channels + c]), 328)
            << "ends with a click";
    }
}

INSTANTIATE_TEST_SUITE_P(DataFolder, SoundTest, ::testing::ValuesIn(kSounds), [](const auto& info) {
    std::string name = info.param;
    return name.substr(0, name.find('.'));
});

}  // namespace
}  // namespace tunnex::datatest
