// The main of the game's benchmarks: SDL's dummy drivers, so that they run
// headless and never touch a display or a sound card.
#include <benchmark/benchmark.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
