// Preloaded into a whole game process (LD_PRELOAD) by bench/process_figures.py:
// wraps SDL_RenderPresent, reads back each picture just before it is shown,
// and at the first one that is not all black writes the milliseconds since
// the launcher's stamp to a file. After that it only passes the calls on.
//
//   FIRST_FRAME_T0_NS   CLOCK_MONOTONIC nanoseconds taken just before the exec
//   FIRST_FRAME_FILE    where the figures go: one line, the milliseconds since
//                       the stamp and the processor time of all the process's
//                       threads by then, in milliseconds
//
// The picture is read a row at a time into a small fixed buffer, so the shim
// adds next to nothing to the peak memory it helps to measure.
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using PresentFn = void (*)(SDL_Renderer*);

constexpr int kMaxRowPixels = 8192;
uint32_t gRow[kMaxRowPixels];
bool gSeen = false;

// Looked up as the game is loaded, before it starts any thread: a look-up at
// the first present takes the dynamic linker's lock, which a library loading
// on another thread may hold for milliseconds, and the figure would count the
// wait.
PresentFn gRealPresent = nullptr;
__attribute__((constructor)) void FindRealPresent() {
    gRealPresent = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
}

int64_t NowNs(clockid_t clock = CLOCK_MONOTONIC) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool RowHasColour(SDL_Renderer* renderer, int y, int width) {
    std::memset(gRow, 0, sizeof gRow);
    SDL_Rect row{0, y, width, 1};
    if (SDL_RenderReadPixels(renderer, &row, SDL_PIXELFORMAT_ARGB8888, gRow, int(sizeof gRow)) != 0)
        return false;
    for (int x = 0; x < width; ++x) {
        if ((gRow[x] & 0xFFFFFFu) != 0) return true;
    }
    return false;
}

bool PictureHasColour(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
    if (width > kMaxRowPixels) width = kMaxRowPixels;
    for (int y = 0; y < height; ++y) {
        if (RowHasColour(renderer, y, width)) return true;
    }
    return false;
}

void WriteFigure(int64_t nowNs, int64_t cpuNs) {
    const char* t0 = std::getenv("FIRST_FRAME_T0_NS");
    const char* path = std::getenv("FIRST_FRAME_FILE");
    if (t0 == nullptr || path == nullptr) return;
    const double ms = double(nowNs - std::strtoll(t0, nullptr, 10)) / 1e6;
    char temp[4096];
    std::snprintf(temp, sizeof temp, "%s.part", path);
    std::FILE* out = std::fopen(temp, "w");
    if (out == nullptr) return;
    std::fprintf(out, "%.3f %.3f\n", ms, double(cpuNs) / 1e6);
    std::fclose(out);
    std::rename(temp, path);  // the reader never sees half a line
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    if (!gSeen) {
        // The moment of the call, not after the reading back: the game would
        // have shown the picture then.
        const int64_t now = NowNs();
        const int64_t cpu = NowNs(CLOCK_PROCESS_CPUTIME_ID);
        if (PictureHasColour(renderer)) {
            gSeen = true;
            WriteFigure(now, cpu);
        }
    }
    gRealPresent(renderer);
}
