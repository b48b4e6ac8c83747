// The options file, read from the program's folder as at start-up. Options that
// were loaded, saved and loaded again are the same options.
#include "Options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>

#include "FuzzSupport.h"
#include "ProgramPaths.h"
#include "clsGlobals.h"

namespace {

auto Fields(const tunnex::clsGlobals& g) {
    return std::make_tuple(g.fPlaySound, g.fPlayMusic, g.fJoystick, g.iGameSpeedUser, g.iMusicPort);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& folder = tunnex::fuzz::ScratchFolder();
    tunnex::SetProgramFolder(folder.string());
    tunnex::fuzz::WriteWholeFile(folder / "tunnex.ini", tunnex::fuzz::AsText(data, size));
    tunnex::clsGlobals globals;
    tunnex::LoadOptions(globals);

    tunnex::SaveOptions(globals);
    tunnex::clsGlobals again;
    tunnex::LoadOptions(again);
    if (Fields(again) != Fields(globals)) std::abort();
    return 0;
}
