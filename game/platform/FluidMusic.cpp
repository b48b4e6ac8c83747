// MIDI music through our own FluidSynth synthesiser, mixed into SDL_mixer's
// output with its music hook; or, where a tune has a recording of what the
// synthesiser makes of it, that recording through SDL_mixer's music player.
//
// Why not SDL_mixer's own MIDI playback: it reads the whole soundfont at every
// tune loaded (some 35 ms and 17 MB, even with the music switched off) and runs
// its synthesiser with settings no one can change. Here the library is opened
// and the soundfont read on a thread of their own when a tune is first played,
// so start-up never waits for them; only the instruments a tune uses are
// loaded; the synthesiser renders only while a tune plays or its last notes
// die away.
#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProgramPaths.h"
#include "Recording.h"
#include "SdlPlatform.h"
#include "TuneSettings.h"

namespace tunnex::sdl {
namespace {

// The loading thread yields to the game's own thread (0 is the normal share).
constexpr int kLoaderNiceness = 10;

// The few library entry points the music needs, found when the library is opened.
struct FluidLibrary {
    decltype(&new_fluid_settings) newSettings = nullptr;
    decltype(&delete_fluid_settings) deleteSettings = nullptr;
    decltype(&fluid_settings_setint) setInt = nullptr;
    decltype(&fluid_settings_setnum) setNum = nullptr;
    decltype(&fluid_settings_setstr) setStr = nullptr;
    decltype(&fluid_set_log_function) setLogFunction = nullptr;
    decltype(&new_fluid_synth) newSynth = nullptr;
    decltype(&delete_fluid_synth) deleteSynth = nullptr;
    decltype(&fluid_synth_sfload) sfload = nullptr;
    decltype(&fluid_synth_set_gain) setGain = nullptr;
    decltype(&fluid_synth_write_s16) writeS16 = nullptr;
    decltype(&fluid_synth_system_reset) systemReset = nullptr;
    decltype(&fluid_synth_get_active_voice_count) activeVoices = nullptr;
    decltype(&new_fluid_player) newPlayer = nullptr;
    decltype(&delete_fluid_player) deletePlayer = nullptr;
    decltype(&fluid_player_add_mem) addMem = nullptr;
    decltype(&fluid_player_set_loop) setLoop = nullptr;
    decltype(&fluid_player_play) play = nullptr;
    decltype(&fluid_player_stop) stop = nullptr;
    decltype(&fluid_player_get_status) status = nullptr;

    bool Open() {
        void* lib = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) return false;
        bool all = true;
        auto find = [&](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(lib, name));
            all = all && entry != nullptr;
        };
        find(newSettings, "new_fluid_settings");
        find(deleteSettings, "delete_fluid_settings");
        find(setInt, "fluid_settings_setint");
        find(setNum, "fluid_settings_setnum");
        find(setStr, "fluid_settings_setstr");
        find(setLogFunction, "fluid_set_log_function");
        find(newSynth, "new_fluid_synth");
        find(deleteSynth, "delete_fluid_synth");
        find(sfload, "fluid_synth_sfload");
        find(setGain, "fluid_synth_set_gain");
        find(writeS16, "fluid_synth_write_s16");
        find(systemReset, "fluid_synth_system_reset");
        find(activeVoices, "fluid_synth_get_active_voice_count");
        find(newPlayer, "new_fluid_player");
        find(deletePlayer, "delete_fluid_player");
        find(addMem, "fluid_player_add_mem");
        find(setLoop, "fluid_player_set_loop");
        find(play, "fluid_player_play");
        find(stop, "fluid_player_stop");
        find(status, "fluid_player_get_status");
        // The library stays loaded for the rest of the run.
        return all;
    }
};

FluidLibrary& Fluid() {
    static FluidLibrary library;
    return library;
}

class MusicEngine {
  public:
    // Replaces what plays with `midi`, played `passes` times; empty: silence.
    void Play(std::shared_ptr<const std::vector<uint8_t>> midi, int32_t passes) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wanted_ = std::move(midi);
            passes_ = passes;
            if (!loaderStarted_ && wanted_) {
                loaderStarted_ = true;
                loader_ = std::thread([this] { Load(); });
            }
        }
        Apply();
    }

    void SetGain(double gain) {
        std::lock_guard<std::mutex> lock(mutex_);
        gain_ = static_cast<float>(gain);
        if (synth_ != nullptr) Fluid().setGain(synth_, gain_);
    }

    void Shutdown() {
        if (loader_.joinable()) loader_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        DropPlayer();
        if (synth_ != nullptr) Fluid().deleteSynth(synth_);
        if (settings_ != nullptr) Fluid().deleteSettings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
        wanted_.reset();
        loaderStarted_ = false;
    }

    // The audio thread: fills `stream` (silence already) while a tune sounds.
    void Render(Uint8* stream, int len) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (synth_ == nullptr || !sounding_) return;
        auto* samples = reinterpret_cast<int16_t*>(stream);
        const int frames = len / 4;
        Fluid().writeS16(synth_, frames, samples, 0, 2, samples, 1, 2);
        const bool tuneOver = player_ == nullptr || Fluid().status(player_) == FLUID_PLAYER_DONE;
        if (tuneOver && Fluid().activeVoices(synth_) == 0) sounding_ = false;
    }

  private:
    // The loader thread: library, synthesiser and soundfont, then the wanted tune.
    void Load() {
        // The first menu picture is drawn while this runs: it goes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLoaderNiceness);
        FluidLibrary& fluid = Fluid();
        if (!fluid.Open()) return;
        fluid.setLogFunction(FLUID_WARN, nullptr, nullptr);
        fluid.setLogFunction(FLUID_INFO, nullptr, nullptr);
        fluid.setLogFunction(FLUID_DBG, nullptr, nullptr);
        fluid_settings_t* settings = fluid.newSettings();
        if (settings == nullptr) return;
        int frequency = tunes::kSampleRate, channels = 2;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        tunes::ApplySynthSettings(fluid, settings, frequency);
        fluid_synth_t* synth = fluid.newSynth(settings);
        const std::string soundfont = FindSoundfont();
        if (synth == nullptr || soundfont.empty() ||
            fluid.sfload(synth, soundfont.c_str(), 1) == FLUID_FAILED) {
            if (synth != nullptr) fluid.deleteSynth(synth);
            fluid.deleteSettings(settings);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            settings_ = settings;
            synth_ = synth;
            fluid.setGain(synth_, gain_);
        }
        Apply();
    }

    // Brings the player in line with the wanted tune, once the synthesiser is there.
    void Apply() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (synth_ == nullptr) return;
        DropPlayer();
        Fluid().systemReset(synth_);
        if (!wanted_) return;
        player_ = Fluid().newPlayer(synth_);
        if (player_ == nullptr) return;
        Fluid().addMem(player_, wanted_->data(), wanted_->size());
        Fluid().setLoop(player_, passes_);
        Fluid().play(player_);
        sounding_ = true;
    }

    void DropPlayer() {
        if (player_ == nullptr) return;
        Fluid().stop(player_);
        Fluid().deletePlayer(player_);
        player_ = nullptr;
        sounding_ = false;
    }

    std::mutex mutex_;  // everything below; the audio thread holds it while rendering
    std::thread loader_;
    bool loaderStarted_ = false;
    std::shared_ptr<const std::vector<uint8_t>> wanted_;
    int32_t passes_ = 1;
    float gain_ = 0.2f;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    bool sounding_ = false;
};

bool& Synthesised() {
    static bool synthesised = true;
    return synthesised;
}

// Never destroyed: at the program's exit the audio thread may still render, and
// the loader may still run; the device's closing shuts the engine down in order.
MusicEngine& Engine() {
    static MusicEngine* engine = new MusicEngine;
    return *engine;
}

void RenderMusic(void*, Uint8* stream, int len) {
    Engine().Render(stream, len);
}

double& WantedGain() {
    static double gain = tunes::SynthGain(0);
    return gain;
}

// Recordings are made at the game's own music volume; another plays them softer.
int RecordingVolume() {
    const double ratio = WantedGain() / tunes::SynthGain(tunes::kGameMusicVolume);
    return std::clamp(static_cast<int>(std::lround(MIX_MAX_VOLUME * ratio)), 0, MIX_MAX_VOLUME);
}

// The recording that plays or last played. While it plays, the mixer's music
// player has the music hook's place.
struct RecordedTune {
    Mix_Music* music = nullptr;
    bool playing = false;
};

RecordedTune& Recorded() {
    static RecordedTune tune;
    return tune;
}

void HandMusicToSynthesiser() {
    RecordedTune& tune = Recorded();
    if (!tune.playing) return;
    Mix_HaltMusic();
    Mix_HookMusic(RenderMusic, nullptr);
    tune.playing = false;
}

void DropRecording() {
    HandMusicToSynthesiser();
    RecordedTune& tune = Recorded();
    if (tune.music != nullptr) Mix_FreeMusic(tune.music);
    tune = {};
}

// A recording holds the first pass, the loop (a later pass) and the ring-out; one
// that cannot loop (or a mixer that cannot) would not repeat the tune.
Mix_Music* LoadRecording(const std::string& path) {
    if (Mix_GetMusicLoopLengthTime == nullptr) return nullptr;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music != nullptr && Mix_GetMusicLoopLengthTime(music) <= 0) {
        Mix_FreeMusic(std::exchange(music, nullptr));
    }
    return music;
}

}  // namespace

std::string FindSoundfont() {
    if (const char* listed = std::getenv("SDL_SOUNDFONTS"); listed != nullptr && *listed != 0) {
        std::string first = listed;
        first = first.substr(0, first.find(';'));
        return access(first.c_str(), R_OK) == 0 ? first : std::string();
    }
    // The game's own: just the instruments its tunes play (made by
    // tools/soundfont from the General MIDI font below), so that much less of a
    // font is held in memory.
    if (std::string own = ProgramPath("\\data\\sound\\tunes.sf2"); access(own.c_str(), R_OK) == 0)
        return own;
    // Where the General MIDI soundfont packages put their files.
    for (const char* path :
         {"/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"}) {
        if (access(path, R_OK) == 0) return path;
    }
    return {};
}

void StartMusicHook() {
    Mix_HookMusic(RenderMusic, nullptr);
}

void PlayMidi(std::shared_ptr<const std::vector<uint8_t>> midi, int32_t passes) {
    if (!Synthesised()) midi.reset();
    HandMusicToSynthesiser();
    Engine().Play(std::move(midi), passes);
}

bool PlayRecordedTune(const std::string& path, int32_t passes) {
    if (path.empty() || !Synthesised() || (passes >= 0 && passes < 2)) return false;
    DropRecording();
    RecordedTune& tune = Recorded();
    tune.music = LoadRecording(path);
    if (tune.music == nullptr) return false;
    Engine().Play(nullptr, 0);
    Mix_HookMusic(nullptr, nullptr);
    tune.playing = true;
    Mix_VolumeMusic(RecordingVolume());
    // The first pass plays once; the loop plays for each further pass.
    if (Mix_PlayMusic(tune.music, passes < 0 ? -1 : passes - 1) != 0) {
        HandMusicToSynthesiser();
        return false;
    }
    return true;
}

bool RecordedTunePlays() {
    return Recorded().playing && Mix_PlayingMusic() != 0;
}

void StopMidi() {
    HandMusicToSynthesiser();
    Engine().Play(nullptr, 0);
}

void SetMidiGain(double gain) {
    WantedGain() = gain;
    Mix_VolumeMusic(RecordingVolume());
    Engine().SetGain(gain);
}

void ShutDownMidi() {
    DropRecording();
    Mix_HookMusic(nullptr, nullptr);
    Engine().Shutdown();
}

}  // namespace tunnex::sdl

void tunnex::SetMusicSynthesised(bool synthesised) {
    sdl::Synthesised() = synthesised;
}
