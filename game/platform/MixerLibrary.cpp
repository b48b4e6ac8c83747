// SDL_mixer opened at run time, on a thread of its own: see SdlPlatform.h.
#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "SdlPlatform.h"

namespace tunnex::sdl {

#define TUNNEX_DEFINE_MIXER_FUNCTION(name) decltype(&::name) name = nullptr;
TUNNEX_MIXER_FUNCTIONS(TUNNEX_DEFINE_MIXER_FUNCTION)
#undef TUNNEX_DEFINE_MIXER_FUNCTION
decltype(&::Mix_GetMusicLoopLengthTime) Mix_GetMusicLoopLengthTime = nullptr;

namespace {

struct MixerLoading {
    std::mutex mutex;  // the fields below
    std::condition_variable finished;
    std::thread thread;
    bool started = false;
    bool done = false;
    bool loaded = false;
};

// Never destroyed: a program that ends before its sound was set up must not
// have the loading thread's object torn down under it.
MixerLoading& Loading() {
    static MixerLoading* loading = new MixerLoading;
    return *loading;
}

// Every entry point or none: a library without one of them is not used.
bool LoadMixer() {
    void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return false;
    bool all = true;
    auto find = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        all = all && entry != nullptr;
    };
#define TUNNEX_FIND_MIXER_FUNCTION(name) find(name, #name);
    TUNNEX_MIXER_FUNCTIONS(TUNNEX_FIND_MIXER_FUNCTION)
#undef TUNNEX_FIND_MIXER_FUNCTION
    Mix_GetMusicLoopLengthTime = reinterpret_cast<decltype(Mix_GetMusicLoopLengthTime)>(
        dlsym(library, "Mix_GetMusicLoopLengthTime"));
    // The library stays loaded for the rest of the run.
    return all;
}

}  // namespace

void StartLoadingMixer() {
    MixerLoading& loading = Loading();
    std::lock_guard<std::mutex> lock(loading.mutex);
    if (loading.started) return;
    loading.started = true;
    loading.thread = std::thread([&loading] {
        const bool loaded = LoadMixer();
        std::lock_guard<std::mutex> done(loading.mutex);
        loading.loaded = loaded;
        loading.done = true;
        loading.finished.notify_all();
    });
}

void FinishLoadingMixer() {
    MixerLoading& loading = Loading();
    std::unique_lock<std::mutex> lock(loading.mutex);
    if (!loading.started) return;
    loading.finished.wait(lock, [&loading] { return loading.done; });
    if (!loading.thread.joinable()) return;
    std::thread thread = std::move(loading.thread);
    lock.unlock();
    thread.join();
}

bool MixerReady() {
    MixerLoading& loading = Loading();
    {
        std::lock_guard<std::mutex> lock(loading.mutex);
        if (!loading.started) {
            loading.started = true;
            loading.loaded = LoadMixer();
            loading.done = true;
            return loading.loaded;
        }
    }
    FinishLoadingMixer();
    std::lock_guard<std::mutex> lock(loading.mutex);
    return loading.loaded;
}

}  // namespace tunnex::sdl
