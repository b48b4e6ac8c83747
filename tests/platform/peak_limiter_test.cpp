/*
 * Checks PeakLimiter on synthetic stereo tones, fed in 512-sample pieces as an audio callback
 * would feed them. A quiet mix must come out only delayed by the look-ahead and raised by 12 dB. A
 * full-scale overload must never pass the -1 dBFS ceiling, yet must stay close to it. The gain
 * must change in small steps, falling before a burst and coming back after it. SetUp resets the
 * limiter before each test, and the overload test calls it again for each frequency so that the
 * runs share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "PeakLimiter.h"

namespace tunnex::sdl {
namespace {

constexpr int kRate = 44100;
// The limiter holds back kLookAheadFrames frames; with two interleaved channels that is twice as
// many samples.
constexpr size_t kDelay = 2 * PeakLimiter::kLookAheadFrames;  // in stereo samples
// 12 dB of make-up gain, about 3.98 times.
const double kMakeUp = std::pow(10.0, 12.0 / 20.0);

// Stereo frames, both channels alike: a sine, or a constant where hz is 0.
std::vector<int16_t> Tone(double amplitude, double hz, double seconds) {
    std::vector<int16_t> out;
    const int frames = static_cast<int>(kRate * seconds);
    for (int i = 0; i < frames; ++i) {
        // With hz 0 the phase stays at a quarter turn, sin gives 1, and every sample equals the
        // amplitude.
        const double phase = hz == 0 ? 0.25 : hz * i / kRate;
        const auto s = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * phase)));
        out.insert(out.end(), {s, s});
    }
    return out;
}

std::vector<int16_t> Concat(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

int Peak(const std::vector<int16_t>& xs, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, xs.size()); ++i) {
        peak = std::max(peak, std::abs(int{xs[i]}));
    }
    return peak;
}

// Converts seconds to an interleaved sample index: 0.2 s is 8820 frames, so index 17640.
size_t At(double seconds) {
    return 2 * static_cast<size_t>(kRate * seconds);
}

class PeakLimiterTest : public ::testing::Test {
  protected:
    void SetUp() override { limiter.Reset(2, kRate, 12.0, -1.0, 0.08); }

    // Runs the signal through in pieces of an audio callback's size.
    std::vector<int16_t> Limit(std::vector<int16_t> xs) {
        for (size_t at = 0; at < xs.size(); at += 512) {
            limiter.Process(xs.data() + at, std::min<size_t>(512, xs.size() - at));
        }
        return xs;
    }

    PeakLimiter limiter;
};

TEST_F(PeakLimiterTest, QuietMixComesOutRaisedAndDelayedOnly) {
    const auto in = Tone(7000, 440, 0.2);  // raised, it stays below the ceiling
    const auto out = Limit(in);
    for (size_t i = 0; i < kDelay; ++i) ASSERT_EQ(out[i], 0);
    for (size_t i = kDelay; i < out.size(); ++i) {
        // 7000 times 3.98 is about 27870, which is under the 29204 ceiling, so only gain and delay
        // apply, within one step of rounding.
        ASSERT_NEAR(out[i], kMakeUp * in[i - kDelay], 1.0) << i;
    }
}

// A pile of effects that filled the mixer's bus to its 16-bit limit, in quiet music.
TEST_F(PeakLimiterTest, OverloadNeverPassesTheCeilingAndStaysLoud) {
    const int ceiling = limiter.CeilingSample();
    // 32767 lowered by 1 dB.
    EXPECT_EQ(ceiling, 29204);  // -1 dBFS
    for (double hz : {40.0, 440.0, 5000.0}) {
        SCOPED_TRACE(hz);
        SetUp();
        const auto out =
            Limit(Concat({Tone(3000, 330, 0.1), Tone(32767, hz, 0.5), Tone(3000, 330, 0.5)}));
        EXPECT_LE(Peak(out), ceiling);
        // This span of output falls inside the delayed full-scale tone, which must be held close
        // to the ceiling.
        EXPECT_GE(Peak(out, At(0.3), At(0.6)), ceiling - 2) << "turned down more than needed";
    }
}

TEST_F(PeakLimiterTest, GainGlidesDownBeforeAPeakAndBackAfterIt) {
    const auto in = Concat({Tone(5000, 0, 0.2), Tone(30000, 0, 0.1), Tone(5000, 0, 1.0)});
    const auto out = Limit(in);
    std::vector<double> gain;
    for (size_t i = kDelay; i < out.size(); i += 2)
        gain.push_back(out[i] / (kMakeUp * in[i - kDelay]));
    const size_t burst = At(0.2) / 2;  // its first frame
    double largestStep = 0;
    for (size_t i = 1; i < gain.size(); ++i)
        largestStep = std::max(largestStep, std::abs(gain[i] - gain[i - 1]));
    EXPECT_LT(largestStep, 0.02) << "the gain jumps";
    // One frame before the look-ahead reaches the burst, the gain must still be untouched.
    EXPECT_NEAR(gain[burst - PeakLimiter::kLookAheadFrames - 1], 1.0, 1e-4);
    EXPECT_LT(gain[burst - 1], 0.3) << "not down in time";
    // 30000 made up is about 119400, so holding it at 29204 needs a gain of about 0.2445.
    EXPECT_NEAR(gain[burst + 100], 29204 / (kMakeUp * 30000), 1e-3);
    // The burst ends at 0.3 s, so by 1.1 s the gain must be fully back.
    EXPECT_NEAR(gain[At(1.1) / 2], 1.0, 1e-4) << "the gain stays down";
}

}  // namespace
}  // namespace tunnex::sdl
