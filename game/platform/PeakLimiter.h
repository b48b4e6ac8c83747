// The last stage of the sound output: the mixer adds effects and music on a bus
// that runs below the output level, so that a stack of loud effects does not
// overflow its 16-bit sums; this stage brings the bus up to the output level and,
// where the sum would pass the ceiling, turns the gain down just in time and lets
// it back up slowly. No sample leaves louder than the ceiling; a mix that stays
// below it only gets the make-up gain and the delay of the look-ahead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tunnex::sdl {

class PeakLimiter {
  public:
    static constexpr int kLookAheadFrames = 64;  // 1.5 ms at 44.1 kHz
    static constexpr int kMaxChannels = 8;
    static constexpr float kNoReduction = 1e-6f;  // a gain this close to 1 is 1

    // Starts afresh: silence in the look-ahead and the gain at rest.
    void Reset(int channels, int rate, double makeUpDb, double ceilingDb, double releaseSeconds);

    // Limits interleaved 16-bit samples in place, whole frames of them.
    void Process(int16_t* samples, size_t count);

    // The largest magnitude a sample can leave with.
    int CeilingSample() const { return static_cast<int>(ceiling_); }

  private:
    // The gain a frame needs so that its loudest channel stays at the ceiling.
    float NeededGain(const float* frame) const;
    void TakeNeededGain(float need);

    int channels_ = 2;
    float makeUp_ = 1.0f;
    float ceiling_ = 32767.0f;
    float keep_ = 0.0f;  // share of the distance to full gain left after one frame of release

    // Rings of the last frames: the delayed input, the gains the frames need (one
    // more than the look-ahead) and the released gains that are averaged.
    std::array<float, kLookAheadFrames * kMaxChannels> delayed_{};
    std::array<float, kLookAheadFrames + 1> needed_{};
    std::array<float, kLookAheadFrames> released_{};
    int delayedAt_ = 0;
    int neededAt_ = 0;
    float lowest_ = 1.0f;     // the least entry of needed_
    float reduction_ = 0.0f;  // 1 - the last released gain
    double releasedSum_ = kLookAheadFrames;
};

}  // namespace tunnex::sdl
