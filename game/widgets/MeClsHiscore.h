// The high-score table: (name, score) entries, best first, kept between runs in
// one scrambled line of "hiscore.dat".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tunnex {

// How the stored line is scrambled: each plain character becomes its code plus
// kScrambleOffset, a count character (kCountBase + n) and n filler characters
// drawn from [kFillerLow, kFillerHigh], with n from 0 to kMaxFillers.
constexpr int kScrambleOffset = 100;
constexpr int kCountBase = 200;
constexpr int kMaxFillers = 9;
constexpr int kFillerLow = 128;
constexpr int kFillerHigh = 199;

class MeClsHiscore {
  public:
    // Remembers `filename` for saving and reads the table from it. A missing or
    // damaged file keeps what could be read (nothing, for a missing file).
    void Load(const std::string& filename);

    // Writes the whole table to the file given to Load, replacing it in one step;
    // a failure keeps the file that was there and the table in memory.
    void Save() const;

    // Whether `score` would stand among the first `maxscores` entries.
    bool Qualified(int32_t score, int16_t maxscores) const;
    // Inserts the entry before the first lower score, or at the end; nothing is removed.
    void AddHiscore(int32_t score, const std::string& name);

    // The entry at `index` (from 1); false, leaving the outputs alone, beyond the end.
    bool GetHiscore(int16_t index, std::string& hName, int32_t& hValue) const;

    int Count() const { return static_cast<int>(mNames.size()); }
    const std::string& Path() const { return mPath; }

    // The plain line of a stored one; decoding stops at a damaged group.
    static std::string DecodeScores(std::string_view stored);
    // The stored line of a plain one, with filler drawn from the game's random source.
    static std::string EncodeScores(std::string_view plain);

  private:
    // Where a new score goes: after every entry that is not lower, so that
    // among equal scores the older entry comes first.
    size_t PlaceFor(int32_t score) const;

    std::vector<std::string> mNames;
    std::vector<int32_t> mScores;
    std::string mPath;
};

}  // namespace tunnex
