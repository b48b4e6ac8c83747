#include "PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace tunnex::sdl {

void PeakLimiter::Reset(int channels, int rate, double makeUpDb, double ceilingDb,
                        double releaseSeconds) {
    channels_ = std::clamp(channels, 1, kMaxChannels);
    makeUp_ = static_cast<float>(std::pow(10.0, makeUpDb / 20.0));
    ceiling_ = std::floor(std::min(32768.0 * std::pow(10.0, ceilingDb / 20.0), 32767.0));
    keep_ = static_cast<float>(std::exp(-1.0 / (releaseSeconds * std::max(rate, 1))));
    delayed_.fill(0.0f);
    needed_.fill(1.0f);
    released_.fill(1.0f);
    delayedAt_ = neededAt_ = 0;
    lowest_ = 1.0f;
    reduction_ = 0.0f;
    releasedSum_ = kLookAheadFrames;
}

float PeakLimiter::NeededGain(const float* frame) const {
    float peak = 0.0f;
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
    return peak > ceiling_ ? ceiling_ / peak : 1.0f;
}

// Keeps lowest_ the least of the gains needed over the look-ahead and this frame.
void PeakLimiter::TakeNeededGain(float need) {
    const float dropped = needed_[neededAt_];
    needed_[neededAt_] = need;
    if (++neededAt_ == static_cast<int>(needed_.size())) neededAt_ = 0;
    if (need <= lowest_) {
        lowest_ = need;
    } else if (dropped <= lowest_) {
        lowest_ = *std::min_element(needed_.begin(), needed_.end());
    }
}

// Every frame leaves the look-ahead with the average of the last released gains.
// Each of them is at most the least gain needed by any frame still in the
// look-ahead, so the average is at most what the leaving frame needs: the gain
// ramps down over the look-ahead before a peak instead of jumping at it.
void PeakLimiter::Process(int16_t* samples, size_t count) {
    const size_t frames = count / static_cast<size_t>(channels_);
    for (size_t f = 0; f < frames; ++f) {
        int16_t* frame = samples + f * channels_;
        float in[kMaxChannels];
        for (int c = 0; c < channels_; ++c) in[c] = frame[c] * makeUp_;

        TakeNeededGain(NeededGain(in));
        // Counted as the distance from full gain, so that it dies away completely.
        reduction_ = std::max(1.0f - lowest_, reduction_ * keep_);
        if (reduction_ < kNoReduction) reduction_ = 0.0f;
        const float released = 1.0f - reduction_;

        releasedSum_ += released - released_[delayedAt_];
        released_[delayedAt_] = released;
        const auto gain = static_cast<float>(releasedSum_ / kLookAheadFrames);

        float* leaving = &delayed_[delayedAt_ * kMaxChannels];
        for (int c = 0; c < channels_; ++c) {
            const float out = std::clamp(leaving[c] * gain, -ceiling_, ceiling_);
            frame[c] = static_cast<int16_t>(out < 0 ? out - 0.5f : out + 0.5f);
            leaving[c] = in[c];
        }
        if (++delayedAt_ == kLookAheadFrames) delayedAt_ = 0;
    }
}

}  // namespace tunnex::sdl
