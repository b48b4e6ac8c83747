// The high-score file: its stored line decoded on its own, and the whole file loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "MeClsHiscore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = tunnex::fuzz::AsText(data, size);
    tunnex::MeClsHiscore::DecodeScores(bytes);

    const auto file = tunnex::fuzz::ScratchFolder() / "hiscore.dat";
    tunnex::fuzz::WriteWholeFile(file, bytes);
    tunnex::MeClsHiscore table;
    table.Load(file.string());
    std::string name;
    int32_t score = 0;
    for (int16_t i = 1; table.GetHiscore(i, name, score) && i < INT16_MAX; ++i) {
    }
    return 0;
}
