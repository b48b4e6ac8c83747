/*
 * Tests the scrambled line format of level files. A plain character is stored as a pair of
 * printable characters followed by filler, making a four-character group whose third character is
 * kScrambleMarker or a five-character group. The tests decode hand-built groups, round-trip
 * EncodeLine with seeded ScrambleNoise, check the position-weighted checksum, and check how
 * DecodeLevelText splits text into lines.
 */
#include <gtest/gtest.h>

#include "LevelFile.h"
#include "LevelScramble.h"

namespace tunnex::levelfile {
namespace {

// The two stored characters that carry a plain code.
std::string Pair(int code) {
    // Inverts code = first * kScrambleMultiplier + second - kScrambleOffset. It tries first
    // characters from the lowest stored code upward and takes the first whose second also lies in
    // the stored range, so each code gets one fixed pair.
    for (int first = kFirstStoredCode; first <= kLastStoredCode; ++first) {
        const int second = code + kScrambleOffset - first * kScrambleMultiplier;
        if (second >= kFirstStoredCode && second <= kLastStoredCode) {
            return {static_cast<char>(first), static_cast<char>(second)};
        }
    }
    ADD_FAILURE() << "no pair for " << code;
    return {};
}
std::string Group4(char c) {
    return Pair(static_cast<unsigned char>(c)) + kScrambleMarker + "q";
}
std::string Group5(char c) {
    return Pair(static_cast<unsigned char>(c)) + "abc";
}

struct DecodeCase {
    const char* name;
    std::string stored;
    std::string plain;
};

TEST(DecodeLine, StoredShapes) {
    // These sums come to 589 and -155, outside the codes 0 to 255 a pair may carry.
    const std::string outOfRangeHigh = std::string(1, '~') + '~';  // 126 + 7 * 126 - 419
    const std::string outOfRangeLow = "!!";                        // 33 + 7 * 33 - 419
    const DecodeCase cases[] = {
        {"empty line", "", ""},
        {"groups of four", Group4('M') + Group4('a') + Group4('p'), "Map"},
        {"groups of five", Group5('M') + Group5('a') + Group5('p'), "Map"},
        {"mixed groups", Group4('R') + Group5('o') + Group4('u') + Group5('n'), "Roun"},
        {"lone character at the end is passed over", Group4('A') + "z", "A"},
        {"lone character after a five group", Group5('A') + "z", "A"},
        {"two characters left make the line empty", Group4('A') + Pair('B'), ""},
        {"two characters alone make the line empty", Pair('B'), ""},
        {"five group cut after its third character", Group4('A') + Pair('B') + "x", "AB"},
        {"five group cut after its fourth character", Group4('A') + Pair('B') + "xy", "AB"},
        {"code above 255 makes the line empty", Group4('A') + outOfRangeHigh + "%q", ""},
        {"code below 0 makes the line empty", outOfRangeLow + "%q" + Group4('A'), ""},
        {"code 0 and code 255", Group4('\0') + Group5('\xff'), std::string("\0\xff", 2)},
    };
    // A tail of one character is dropped. A tail of two, or any code outside 0 to 255, empties the
    // whole line. A five group cut short after its pair still gives its character.
    for (const auto& c : cases) EXPECT_EQ(DecodeLine(c.stored), c.plain) << c.name;
}

TEST(EncodeLine, EveryCodeRoundTripsInPrintableCharacters) {
    std::string everyCode;
    for (int code = 0; code <= 255; ++code) everyCode.push_back(static_cast<char>(code));
    // Encodes all 256 codes under four seeds; decoding takes no seed.
    for (uint32_t seed : {1u, 2u, 77u, 0xDEADBEEFu}) {
        ScrambleNoise noise(seed);
        const std::string stored = EncodeLine(everyCode, noise);
        EXPECT_EQ(DecodeLine(stored), everyCode);
        for (char c : stored) {
            ASSERT_GE(static_cast<unsigned char>(c), kFirstStoredCode);
            ASSERT_LE(static_cast<unsigned char>(c), kLastStoredCode);
        }
    }
}

TEST(EncodeLine, UsesBothGroupLengthsDeterministically) {
    const std::string plain = "WxxxxSxxxxCxxxxMxxxxW";
    ScrambleNoise a(42), b(42);
    const std::string stored = EncodeLine(plain, a);
    EXPECT_EQ(stored, EncodeLine(plain, b));
    int fours = 0, fives = 0;
    for (std::size_t start = 0; start < stored.size();) {
        // A group counts as four characters when its third character is the marker, else five, the
        // same split the Group4 and Group5 helpers build.
        const bool four = stored[start + 2] == kScrambleMarker;
        (four ? fours : fives)++;
        start += four ? 4 : 5;
    }
    EXPECT_GT(fours, 0);
    EXPECT_GT(fives, 0);
}

TEST(Checksum, WeighsEveryCharacterByItsPosition) {
    EXPECT_EQ(LineWeight(""), 0);
    EXPECT_EQ(LineWeight("AB"), 65 + 2 * 66);
    // '\xff' counts as 255, so characters weigh as unsigned bytes.
    EXPECT_EQ(LineWeight("\xff"), 255);
    int32_t total = 5;
    AddToChecksum(total, "Map");
    EXPECT_EQ(total, 5 + 77 + 2 * 97 + 3 * 112);
}

TEST(Checksum, WrapsInsteadOfOverflowing) {
    int32_t total = INT32_MAX;
    AddToChecksum(total, "A");
    // INT32_MAX plus the 65 of 'A' wraps round the 32-bit range to INT32_MIN + 64.
    EXPECT_EQ(total, INT32_MIN + 64);
}

TEST(LevelText, LinesEndAtCrOrCrLf) {
    const std::string bytes = EncodeLevelText({"Round1", "Map"});
    EXPECT_EQ(DecodeLevelText(bytes), (std::vector<std::string>{"Round1", "Map"}));
    std::string crOnly;
    for (char c : bytes) {
        if (c != '\n') crOnly.push_back(c);
    }
    // With every LF removed, CR alone ends the lines and the same two lines come back.
    EXPECT_EQ(DecodeLevelText(crOnly), (std::vector<std::string>{"Round1", "Map"}));
    // A last line without its end is still a line.
    EXPECT_EQ(DecodeLevelText(crOnly.substr(0, crOnly.size() - 1)),
              (std::vector<std::string>{"Round1", "Map"}));
    // A lone LF ends nothing: it stays inside the stored line and garbles it.
    std::string lfOnly;
    for (char c : bytes) {
        if (c != '\r') lfOnly.push_back(c);
    }
    EXPECT_EQ(DecodeLevelText(lfOnly).size(), 1u);
}

}  // namespace
}  // namespace tunnex::levelfile
