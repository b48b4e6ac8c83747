// "errors.ini" and "noerror.ini" as the error report reads them. The input holds
// both files, split at its first form feed. Boxes go to a scripted world, so
// nothing is ever shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "LibraryErrorHandling.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"

namespace {

struct Report {
    const char* tag;
    const char* number;
    bool showOnce;
};

// A report of each kind: a prepared text that may match, one shown only once,
// one without a number.
constexpr Report kReports[] = {
    {"CPS", "-2005532109", false},
    {"IOSND", "-2147024894", true},
    {"LCDX.I", "", false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto world = [] {
        auto scripted = std::make_shared<tunnex::ScriptedWorld>();
        tunnex::SetOutsideWorld(scripted);
        return scripted;
    }();
    const auto& folder = tunnex::fuzz::ScratchFolder();
    tunnex::SetProgramFolder(folder.string());
    const auto [errorTexts, shownErrors] =
        tunnex::fuzz::SplitAtFormFeed(tunnex::fuzz::AsText(data, size));
    tunnex::fuzz::WriteWholeFile(folder / "errors.ini", errorTexts);
    tunnex::fuzz::WriteWholeFile(folder / "noerror.ini", shownErrors);

    for (const Report& report : kReports) {
        world->answers.push_back(tunnex::MessageBoxAnswer::Yes);
        tunnex::ReportError(report.tag, "Fuzzing", report.number, report.showOnce);
    }
    // The memory is only ever appended to: what it held before stays as it was.
    std::ifstream memory(folder / "noerror.ini", std::ios::binary);
    const std::string after{std::istreambuf_iterator<char>(memory),
                            std::istreambuf_iterator<char>()};
    if (after.compare(0, shownErrors.size(), shownErrors) != 0) std::abort();

    world->answers.clear();
    world->boxesShown.clear();
    world->urlsOpened.clear();
    return 0;
}
