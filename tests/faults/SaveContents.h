// The two contents the crash-safety victim saves by turns, and how a test tells
// them apart on disk.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MeClsHiscore.h"
#include "clsGlobals.h"

namespace tunnex::test {

using ScoreTable = std::vector<std::pair<std::string, int32_t>>;

inline ScoreTable OldScores() {
    return {{"ann", 9000}, {"bob", 4200}, {"cyd", 300}};
}
// Longer than the old table, so that a file cut anywhere cannot pass for either.
inline ScoreTable NewScores() {
    return {{"dora", 12000}, {"ann", 9000}, {"eve", 5100}, {"bob", 4200}, {"fay", 10}};
}

inline void SetOldOptions(clsGlobals& g) {
    g.fPlaySound = true;
    g.fPlayMusic = true;
    g.fJoystick = false;
    g.iGameSpeedUser = 3;
}
inline void SetNewOptions(clsGlobals& g) {
    g.fPlaySound = false;
    g.fPlayMusic = false;
    g.fJoystick = true;
    g.iGameSpeedUser = 5;
}

// Adds `entries` (best first) to `table`, from the lowest: each entry goes
// before the first lower score.
inline void AddAll(MeClsHiscore& table, const ScoreTable& entries) {
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        table.AddHiscore(entry->second, entry->first);
}

// The entries of the table in `file`, best first.
inline ScoreTable LoadScores(const std::string& file) {
    MeClsHiscore table;
    table.Load(file);
    ScoreTable entries;
    std::string name;
    int32_t score = 0;
    for (int16_t i = 1; table.GetHiscore(i, name, score); ++i) entries.emplace_back(name, score);
    return entries;
}

}  // namespace tunnex::test
