// The high-score file: its stored line decoded on its own, and the whole file
// loaded. A loaded table saved and loaded again is the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "MeClsHiscore.h"

namespace {

std::vector<std::pair<std::string, int32_t>> Entries(const tunnex::MeClsHiscore& table) {
    std::vector<std::pair<std::string, int32_t>> entries;
    std::string name;
    int32_t score = 0;
    for (int16_t i = 1; table.GetHiscore(i, name, score) && i < INT16_MAX; ++i)
        entries.emplace_back(name, score);
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = tunnex::fuzz::AsText(data, size);
    tunnex::MeClsHiscore::DecodeScores(bytes);

    const auto file = tunnex::fuzz::ScratchFolder() / "hiscore.dat";
    tunnex::fuzz::WriteWholeFile(file, bytes);
    tunnex::MeClsHiscore table;
    table.Load(file.string());
    const auto loaded = Entries(table);

    table.Save();
    tunnex::MeClsHiscore again;
    again.Load(file.string());
    if (Entries(again) != loaded) std::abort();
    return 0;
}
