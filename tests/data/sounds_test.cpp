// The eleven sound effects: plain 16-bit PCM at 44.1 kHz, short, equally loud
// but never clipping, and starting and ending at silence so they do not click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data_readers.h"

namespace tunnex::datatest {
namespace {

const char* const kSounds[] = {"menumove.wav", "menusel.wav", "dig.wav",     "monsdead.wav",
                               "plrdead.wav",  "coin.wav",    "fall.wav",    "p_life.wav",
                               "p_all.wav",    "p_bonus.wav", "levelend.wav"};

double Dbfs(double level) {
    return 20 * std::log10(level / 32768);
}

// RMS of the loudest tenth of a second (all of it when shorter), of the first channel.
double Loudness(const Wave& w) {
    std::vector<double> power;
    for (size_t i = 0; i < w.samples.size(); i += w.channels) {
        power.push_back(static_cast<double>(w.samples[i]) * w.samples[i]);
    }
    const size_t width = std::min<size_t>(power.size(), w.sampleRate / 10);
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < power.size(); ++i) {
        sum += power[i] - (i >= width ? power[i - width] : 0);
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(loudest / width);
}

class SoundTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SoundTest, IsCleanLevelledPcm) {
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
    EXPECT_LE(Dbfs(peak), -0.99) << "peaks above -1 dBFS";
    // Every effect sounds about as loud as the others: at -10 dBFS over its loudest
    // tenth of a second, or as close to it as a peak at -1 dBFS lets it come.
    const double loudness = Dbfs(Loudness(*w));
    EXPECT_LE(loudness, -9.5) << "louder than the other effects";
    if (Dbfs(peak) < -1.1) {
        EXPECT_GE(loudness, -10.5) << "quieter than it could be";
    }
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
