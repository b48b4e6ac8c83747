// Reading and writing whole level files: stored lines end at CR or CR LF, and
// every line is scrambled on its own (LevelScramble.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tunnex::levelfile {

inline constexpr std::string_view kHeadKey = "Round";
inline constexpr std::string_view kMapKey = "Map";
inline constexpr std::string_view kEndMapKey = "EndMap";
inline constexpr std::string_view kChecksumKey = "checksum=";

// A head line is "Round" followed by a whole number that fits 16 bits (spaces
// around it are allowed); false for any other line.
bool ReadRoundHead(std::string_view line, int16_t& round);

// Whether the line begins with the checksum key, in any letter case.
bool IsChecksumLine(std::string_view line);

// The number written after the checksum key; false when it is no whole number
// that fits 32 bits.
bool ReadChecksum(std::string_view line, int32_t& checksum);

// Hands out the stored lines of a level file one by one.
class StoredLineReader {
  public:
    explicit StoredLineReader(std::istream& in) : mIn(in) {}
    // False at the end of the file or after a read error; the line is then empty.
    bool Next(std::string& line);

  private:
    std::istream& mIn;
    bool mFailed = false;
};

// Reads, unscrambles and counts lines: each plain line is added to the total
// the caller hands in. A line that cannot be unscrambled reads as empty.
class PlainLineReader {
  public:
    explicit PlainLineReader(std::istream& in) : mStoredLines(in) {}
    // False at the end of the file; the line is then empty and adds nothing.
    bool Next(int32_t& total, std::string& plain);

  private:
    StoredLineReader mStoredLines;
    std::string mStored;
};

// The stored bytes of a level file made of these plain lines (CR LF endings).
std::string EncodeLevelText(const std::vector<std::string>& plainLines);

// The plain lines of a level file's bytes, in order.
std::vector<std::string> DecodeLevelText(const std::string& bytes);

// The checksum line for a round whose plain lines add up to total.
std::string ChecksumLine(int32_t total);

// Writes the file beside its final place and renames it over the old one, so
// a reader never sees half a file. False with a reason when it fails.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         std::string& error);

}  // namespace tunnex::levelfile
