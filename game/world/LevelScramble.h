// How one line of the level file is stored: each plain character becomes a
// group of four or five printable characters. Reader and writer share these
// constants, so they live in this one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tunnex::levelfile {

// plain code = code(second) + code(first) * kScrambleMultiplier - kScrambleOffset
inline constexpr int kScrambleMultiplier = 7;
inline constexpr int kScrambleOffset = 419;
// A group whose third character is the marker is four characters long, else five.
inline constexpr char kScrambleMarker = '%';

// The writer only ever emits these characters, so a stored line never holds a
// line break, a space or a control code.
inline constexpr int kFirstStoredCode = 0x21;
inline constexpr int kLastStoredCode = 0x7E;

// The plain line of a stored line. A line that cannot be unscrambled (a group
// cut after its first two characters, a code outside 0..255) reads as empty.
std::string DecodeLine(std::string_view stored);

// The deterministic pseudo-random source the writer draws its choices from.
class ScrambleNoise {
  public:
    explicit ScrambleNoise(uint32_t seed) : mState(seed) {}
    uint32_t Next();
    int Below(int bound) { return static_cast<int>(Next() % static_cast<uint32_t>(bound)); }

  private:
    uint32_t mState;
};

// The stored form of a plain line. The same plain line and noise state always
// give the same stored line; group lengths four and five are both used.
std::string EncodeLine(std::string_view plain, ScrambleNoise& noise);

// Adds 1 x a1 + 2 x a2 + ... + n x an of the plain line to the running total.
// The total wraps around like a two's-complement 32-bit register.
void AddToChecksum(int32_t& total, std::string_view plain);
int32_t LineWeight(std::string_view plain);

}  // namespace tunnex::levelfile
