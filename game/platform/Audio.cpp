// Sound effects and MIDI music on SDL_mixer. Effects: one buffer per wave file,
// one voice per buffer. Music: MIDI through SDL_mixer's synthesiser, repeated.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "SdlPlatform.h"

namespace tunnex::sdl {
namespace {

constexpr int kMixChannels = 16;
constexpr int kMixFrequency = 44100;
constexpr int kMixChunkBytes = 1024;
// Effects and music are mixed into one output: both play this far below full
// scale, so that a loud effect over loud music does not clip. The music's
// master volume is counted from the same level.
constexpr double kMixHeadroomDb = -6.0;

int MixVolume(double decibels) {
    double factor = std::pow(10.0, decibels / 20.0);
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::min(factor, 1.0)));
}

bool& AudioIsOpen() {
    static bool open = false;
    return open;
}

// kOk when the file can be opened for reading, otherwise the error number.
ErrorNumber CheckReadable(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? kErrFileNotFound : kErrFail;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return kErrFail;
    std::fclose(f);
    return kOk;
}

class MixSoundBuffer final : public SoundBuffer {
  public:
    explicit MixSoundBuffer(Mix_Chunk* chunk) : chunk_(chunk) {}
    ~MixSoundBuffer() override { Mix_FreeChunk(chunk_); }
    MixSoundBuffer(const MixSoundBuffer&) = delete;
    MixSoundBuffer& operator=(const MixSoundBuffer&) = delete;

    // Like a hardware buffer: a request while the buffer still plays lets it play
    // on; once it has ended, the next request plays it again from the start.
    ErrorNumber Play() override {
        if (!AudioOpen()) return kErrFail;
        if (channel_ >= 0 && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_) return kOk;
        channel_ = Mix_PlayChannel(-1, chunk_, 0);
        return channel_ >= 0 ? kOk : kErrFail;
    }

  private:
    Mix_Chunk* chunk_;
    int channel_ = -1;
};

class MixMusicSegment final : public MusicSegment {
  public:
    explicit MixMusicSegment(Mix_Music* music) : music_(music) {}
    ~MixMusicSegment() override {
        if (music_ != nullptr) Mix_FreeMusic(music_);
    }
    MixMusicSegment(const MixMusicSegment&) = delete;
    MixMusicSegment& operator=(const MixMusicSegment&) = delete;

    ErrorNumber SetStandardMidiFile() override { return kOk; }
    ErrorNumber SetRepeats(int32_t repeats) override {
        if (repeats < 0) return kErrInvalidParams;
        repeats_ = repeats;
        return kOk;
    }

    Mix_Music* Music() const { return music_; }
    int32_t Repeats() const { return repeats_; }

  private:
    Mix_Music* music_;  // none on a machine without sound: the segment is silent
    int32_t repeats_ = 0;
};

class MixMusicLoader final : public MusicLoader {
  public:
    ErrorNumber LoadSegment(const std::string& path, MusicSegmentRef& out) override {
        ErrorNumber readable = CheckReadable(path);
        if (readable != kOk) return readable;
        if (!AudioOpen()) {
            out = std::make_shared<MixMusicSegment>(nullptr);
            return kOk;
        }
        // Each MIDI load reads the whole soundfont: some 30 ms.
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music == nullptr) return kErrFail;
        out = std::make_shared<MixMusicSegment>(music);
        return kOk;
    }
};

}  // namespace

bool OpenAudioDevice() {
    bool& open = AudioIsOpen();
    if (open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kMixFrequency, MIX_DEFAULT_FORMAT, 2, kMixChunkBytes) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    Mix_Volume(-1, MixVolume(kMixHeadroomDb));
    Mix_VolumeMusic(MixVolume(kMixHeadroomDb));
    open = true;
    return true;
}

bool AudioOpen() {
    return AudioIsOpen();
}

void CloseAudioDevice() {
    bool& open = AudioIsOpen();
    if (!open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
}

ErrorNumber LoadSoundBuffer(const std::string& path, SoundBufferRef& out) {
    ErrorNumber readable = CheckReadable(path);
    if (readable != kOk) return readable;
    if (!AudioOpen()) return kErrFail;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) return kErrFail;
    out = std::make_shared<MixSoundBuffer>(chunk);
    return kOk;
}

MusicLoaderRef MakeMusicLoader() {
    return std::make_shared<MixMusicLoader>();
}

ErrorNumber MixMusicPerformance::Init() {
    // MIDI support is loaded on demand; without it every MIDI load fails later.
    if (AudioOpen()) Mix_Init(MIX_INIT_MID);
    return kOk;
}

ErrorNumber MixMusicPerformance::SetPort(int32_t portIndex) {
    // -1 is the default synthesiser, the only MIDI output there is.
    if (portIndex != -1) return kErrNoDevice;
    portReady_ = true;
    return kOk;
}

ErrorNumber MixMusicPerformance::SetMasterVolume(int32_t hundredthsOfDecibel) {
    if (!AudioOpen()) return kOk;
    // Music louder than the effects by the gain, up to full scale at most.
    Mix_VolumeMusic(MixVolume(kMixHeadroomDb + hundredthsOfDecibel / 100.0));
    return kOk;
}

ErrorNumber MixMusicPerformance::PlaySegment(MusicSegment* segment) {
    auto* mix = dynamic_cast<MixMusicSegment*>(segment);
    if (mix == nullptr || !portReady_) return kErrInvalidParams;
    if (mix->Music() == nullptr || !AudioOpen()) return kOk;
    // The first pass and then the repeats: SetRepeats(100) gives 101 passes.
    return Mix_PlayMusic(mix->Music(), mix->Repeats() + 1) == 0 ? kOk : kErrFail;
}

ErrorNumber MixMusicPerformance::Stop() {
    if (AudioOpen()) Mix_HaltMusic();
    return kOk;
}

}  // namespace tunnex::sdl
