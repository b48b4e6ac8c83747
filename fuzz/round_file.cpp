// A round file as the editor opens it: the shared reader, the document built
// from it, the level tools' check, and the text written back, which must read
// again as the same round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "RoundDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tunnex::editor::RoundDocument doc;
    std::string error;
    std::vector<std::string> notes;
    if (!doc.Load(tunnex::fuzz::AsText(data, size), error, notes)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& problem : doc.Check()) {
        if (problem.x >= doc.Width() || problem.y >= doc.Height()) std::abort();
    }
    const std::string text = doc.Text();
    tunnex::editor::RoundDocument again;
    if (!again.Load(text, error, notes) || !notes.empty() || again.Text() != text) std::abort();
    return 0;
}
