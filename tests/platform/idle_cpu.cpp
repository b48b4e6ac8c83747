// Measures the processor time of a menu-style polling loop (yield, read the
// keyboard, again) over two seconds. Not a test: the figure depends on the machine.
//   SDL_VIDEODRIVER=dummy ./platform_idle_cpu   or, under X, ./platform_idle_cpu --windowed
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "LibraryClsDirectX.h"
#include "Platform.h"

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tunnex;
    const bool windowed = argc > 1 && std::strcmp(argv[1], "--windowed") == 0;
    OpenGameWindow({"Tunnex", !windowed});
    LibraryClsDirectX dx;
    if (!dx.Init(640, 480, -1)) return 1;
    dx.objDID->Acquire();
    dx.surfPrimary->BltColorFill(nullptr, 0x203040);
    DoEvents();  // the first picture is presented before the measurement starts
    KeyTable keys{};
    long polls = 0;
    const double cpuStart = CpuSeconds();
    const uint32_t start = TickCount();
    while (!TickReached(TickCount(), start + 2000)) {
        DoEvents();
        if (dx.objDID->GetDeviceStateKeyboard(keys) != kOk) dx.objDID->Acquire();
        ++polls;
    }
    const double cpu = CpuSeconds() - cpuStart;
    std::printf("%ld polls in 2 s, processor time %.3f s = %.2f %% of one core\n", polls, cpu,
                cpu / 2.0 * 100);
    CloseGameWindow();
    return 0;
}
