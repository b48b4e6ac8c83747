/*
 * Turns each plain character of a level-file line into a stored group of four or five printable
 * characters and back, and weights plain lines for the file's checksum. The encoder picks a first
 * character at random among those whose partner second character stays printable, writes the pair,
 * then pads the group with either the marker plus one filler or three fillers. The decoder
 * rebuilds each code from a group's first two characters and uses its third to find where the next
 * group starts. ScrambleNoise makes every choice, so a given seed always yields the same output.
 */
#include "LevelScramble.h"

namespace tunnex::levelfile {

namespace {

constexpr int Code(char c) {
    return static_cast<unsigned char>(c);
}

constexpr bool IsMarkerGroup(std::string_view stored, std::size_t groupStart) {
    return stored[groupStart + 2] == kScrambleMarker;
}

// Smallest and largest first character whose partner lands in the printable range.
constexpr int FirstCharLow(int code) {
    // The second character is code + offset - 7 x first and must not exceed the last stored code.
    // For code 0 this gives need = 293, so the first character must be at least 42.
    const int need = code + kScrambleOffset - kLastStoredCode;
    // Rounds up. need is at least 293 for every code from 0 to 255, so integer division of a
    // positive value is enough.
    const int low = (need + kScrambleMultiplier - 1) / kScrambleMultiplier;
    return low < kFirstStoredCode ? kFirstStoredCode : low;
}
constexpr int FirstCharHigh(int code) {
    // For code 65 the range is 52 to 64. With first = 60, the second is 65 + 419 - 420 = 64.
    const int high = (code + kScrambleOffset - kFirstStoredCode) / kScrambleMultiplier;
    return high > kLastStoredCode ? kLastStoredCode : high;
}

// Every plain code must have at least one stored pair.
constexpr bool EveryCodeHasAPair() {
    for (int code = 0; code <= 255; ++code) {
        if (FirstCharLow(code) > FirstCharHigh(code)) return false;
    }
    return true;
}
// Checked at compile time, so changing the constants cannot silently make a plain byte unwritable.
static_assert(EveryCodeHasAPair(), "scramble constants leave some plain codes unwritable");
static_assert(kScrambleMarker >= kFirstStoredCode && kScrambleMarker <= kLastStoredCode);

char PrintableOtherThanMarker(ScrambleNoise& noise) {
    constexpr int span = kLastStoredCode - kFirstStoredCode + 1;
    char c;
    // Retries until the draw differs from the marker, so a filler in third place never shortens a
    // five-character group.
    do {
        c = static_cast<char>(kFirstStoredCode + noise.Below(span));
    } while (c == kScrambleMarker);
    return c;
}

}  // namespace

std::string DecodeLine(std::string_view stored) {
    std::string plain;
    const std::size_t n = stored.size();
    std::size_t start = 0;
    // A group must start before the last character: a lone one is passed over.
    while (start + 1 < n) {
        // Only the first two characters of a group are needed. A trailing group cut after three or
        // four characters still decodes, because start then passes n and the loop ends.
        if (start + 2 == n) return {};  // a group without its third character
        const int code =
            Code(stored[start + 1]) + Code(stored[start]) * kScrambleMultiplier - kScrambleOffset;
        // Stored characters outside the encoder's range can push the code below 0 or above 255.
        if (code < 0 || code > 255) return {};
        plain.push_back(static_cast<char>(code));
        start += IsMarkerGroup(stored, start) ? 4 : 5;
    }
    return plain;
}

uint32_t ScrambleNoise::Next() {
    // xorshift32; a zero state would stay zero, so it is nudged away from it.
    if (mState == 0) mState = 0x9E3779B9u;
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return mState;
}

std::string EncodeLine(std::string_view plain, ScrambleNoise& noise) {
    std::string stored;
    stored.reserve(plain.size() * 5);
    for (char c : plain) {
        const int code = Code(c);
        const int low = FirstCharLow(code);
        // A draw in low..high keeps the second character printable by the bounds worked out above.
        const int first = low + noise.Below(FirstCharHigh(code) - low + 1);
        const int second = code + kScrambleOffset - first * kScrambleMultiplier;
        stored.push_back(static_cast<char>(first));
        stored.push_back(static_cast<char>(second));
        // A coin flip decides whether this group is four or five characters long.
        if (noise.Below(2) == 0) {
            stored.push_back(kScrambleMarker);
            stored.push_back(PrintableOtherThanMarker(noise));
        } else {
            stored.push_back(PrintableOtherThanMarker(noise));
            stored.push_back(PrintableOtherThanMarker(noise));
            stored.push_back(PrintableOtherThanMarker(noise));
        }
    }
    return stored;
}

void AddToChecksum(int32_t& total, std::string_view plain) {
    // Adding in unsigned arithmetic wraps on overflow, with no signed overflow.
    total = static_cast<int32_t>(static_cast<uint32_t>(total) +
                                 static_cast<uint32_t>(LineWeight(plain)));
}

int32_t LineWeight(std::string_view plain) {
    uint32_t weight = 0;
    uint32_t position = 1;
    // Positions count from 1 and bytes are read as 0..255. For "AB" the weight is 1 x 65 + 2 x 66
    // = 197.
    for (char c : plain) weight += position++ * static_cast<uint32_t>(Code(c));
    return static_cast<int32_t>(weight);
}

}  // namespace tunnex::levelfile
