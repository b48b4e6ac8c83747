// The options file, read from the program's folder as at start-up.
#include "Options.h"

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ProgramPaths.h"
#include "clsGlobals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& folder = tunnex::fuzz::ScratchFolder();
    tunnex::SetProgramFolder(folder.string());
    tunnex::fuzz::WriteWholeFile(folder / "tunnex.ini", tunnex::fuzz::AsText(data, size));
    tunnex::clsGlobals globals;
    tunnex::LoadOptions(globals);
    return 0;
}
