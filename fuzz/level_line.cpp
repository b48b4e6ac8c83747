// One stored line of the level file, and a whole file split into plain lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "LevelFile.h"
#include "LevelScramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunnex::levelfile;
    const std::string_view stored = tunnex::fuzz::AsText(data, size);
    const std::string plain = DecodeLine(stored);
    int32_t total = 0;
    AddToChecksum(total, plain);
    for (const std::string& line : DecodeLevelText(std::string(stored))) {
        int16_t round = 0;
        int32_t checksum = 0;
        ReadRoundHead(line, round);
        ReadChecksum(line, checksum);
    }
    return 0;
}
