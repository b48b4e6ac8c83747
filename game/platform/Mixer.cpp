// The part of the SDL_mixer interface the game uses, on SDL's own audio device:
// one device, a fixed set of channels that each play one wave chunk, a music
// hook mixed in first, a post-mix hook last.
//
// Why not the library itself: it is linked to every decoder and to the MIDI
// synthesiser with all of theirs, some forty shared libraries that every start
// would load (about 20 ms and 5 MB), music on or off. The game needs none of
// them; the synthesiser is opened at run time when a tune first plays.
//
// The mixing is the library's: the stream starts silent, the music hook writes
// into it, then each playing channel is added with SDL_MixAudioFormat at the
// channel's volume times the chunk's, and wave files are converted to the
// device's format with SDL's own converter, so the output is the same sample
// for sample. Everything the audio thread reads is changed only under the
// device lock.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDefaultChannels = 8;

struct Channel {
    Mix_Chunk* chunk = nullptr;  // the last chunk played, kept after it ended
    const Uint8* next = nullptr;
    Uint32 left = 0;  // bytes still to play in this pass
    int loops = 0;    // passes still to come; -1: for ever
    int volume = MIX_MAX_VOLUME;
    Uint32 expire = 0;  // ticks at which it stops; 0: never

    bool Playing() const { return left > 0 || loops != 0; }
    void Halt() {
        left = 0;
        loops = 0;
        expire = 0;
    }
};

using Hook = void(SDLCALL*)(void*, Uint8*, int);

struct Mixer {
    SDL_AudioDeviceID device = 0;
    int timesOpened = 0;
    SDL_AudioSpec spec{};
    std::vector<Channel> channels;
    Hook music = nullptr;
    void* musicArg = nullptr;
    Hook postMix = nullptr;
    void* postMixArg = nullptr;
    int masterVolume = MIX_MAX_VOLUME;
};

Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}

// Holds the device lock: the audio thread is not inside the callback meanwhile.
class DeviceLock {
  public:
    DeviceLock() : device_(TheMixer().device) {
        if (device_ != 0) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

Channel* ChannelAt(int which) {
    auto& channels = TheMixer().channels;
    return which >= 0 && which < int(channels.size()) ? &channels[size_t(which)] : nullptr;
}

void MixChannel(Channel& c, Uint8* stream, int len, Uint32 now, int masterVolume, Uint16 format) {
    if (c.expire != 0 && SDL_TICKS_PASSED(now, c.expire)) c.Halt();
    int index = 0;
    while (c.left > 0 && index < len) {
        int volume = c.volume * c.chunk->volume / MIX_MAX_VOLUME;
        if (masterVolume != MIX_MAX_VOLUME) volume = volume * masterVolume / MIX_MAX_VOLUME;
        const Uint32 part = std::min(c.left, Uint32(len - index));
        SDL_MixAudioFormat(stream + index, c.next, format, part, volume);
        c.next += part;
        c.left -= part;
        index += int(part);
        if (c.left == 0 && c.loops != 0) {
            if (c.loops > 0) --c.loops;
            c.next = c.chunk->abuf;
            c.left = c.chunk->alen;
        }
    }
}

void SDLCALL MixAll(void*, Uint8* stream, int len) {
    Mixer& m = TheMixer();
    SDL_memset(stream, m.spec.silence, size_t(len));
    if (m.music != nullptr) m.music(m.musicArg, stream, len);
    const Uint32 now = SDL_GetTicks();
    for (Channel& c : m.channels) MixChannel(c, stream, len, now, m.masterVolume, m.spec.format);
    if (m.postMix != nullptr) m.postMix(m.postMixArg, stream, len);
}

int FrameBytes(const SDL_AudioSpec& spec) {
    return SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
}

Mix_Chunk* NewChunk(Uint8* samples, Uint32 length) {
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (chunk == nullptr) {
        SDL_free(samples);
        SDL_OutOfMemory();
        return nullptr;
    }
    *chunk = Mix_Chunk{1, samples, length, Uint8(MIX_MAX_VOLUME)};
    return chunk;
}

// The game's own effects: 16-bit mono at the device's rate, played in stereo.
bool MonoOfStereoDevice(const SDL_AudioSpec& wave, const SDL_AudioSpec& out) {
    return wave.format == AUDIO_S16SYS && out.format == AUDIO_S16SYS && wave.channels == 1 &&
           out.channels == 2 && wave.freq == out.freq;
}

// What SDL's converter makes of them, in one pass and without its work buffer:
// each sample goes to float and back (x / 32768 * 32767, rounded to the
// nearest, halves to even) and is written to both sides. (SDL cuts the last
// few samples of a buffer towards zero instead: one step at most, at the end.)
Mix_Chunk* MonoToStereo(Uint8* samples, Uint32 length) {
    const Uint32 count = length / 2;
    auto* stereo = static_cast<Sint16*>(SDL_malloc(size_t(std::max<Uint32>(count, 1)) * 4));
    if (stereo == nullptr) {
        SDL_FreeWAV(samples);
        SDL_OutOfMemory();
        return nullptr;
    }
    const auto* mono = reinterpret_cast<const Sint16*>(samples);
    for (Uint32 i = 0; i < count; ++i) {
        const float sample = float(mono[i]) * 0.000030517578125f;
        const auto converted = Sint16(std::lrint(sample * 32767.0f));
        stereo[2 * i] = converted;
        stereo[2 * i + 1] = converted;
    }
    SDL_FreeWAV(samples);
    return NewChunk(reinterpret_cast<Uint8*>(stereo), count * 4);
}

// The samples in the device's format, in a buffer of exactly their size.
Mix_Chunk* ConvertedChunk(const SDL_AudioSpec& wave, Uint8* samples, Uint32 length) {
    const SDL_AudioSpec& out = TheMixer().spec;
    if (MonoOfStereoDevice(wave, out)) return MonoToStereo(samples, length);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wave.format, wave.channels, wave.freq, out.format, out.channels,
                          out.freq) < 0) {
        SDL_FreeWAV(samples);
        return nullptr;
    }
    cvt.len = int(length) & ~(FrameBytes(wave) - 1);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(size_t(cvt.len) * size_t(cvt.len_mult)));
    if (cvt.buf == nullptr) {
        SDL_FreeWAV(samples);
        SDL_OutOfMemory();
        return nullptr;
    }
    SDL_memcpy(cvt.buf, samples, size_t(cvt.len));
    SDL_FreeWAV(samples);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    const int converted = cvt.needed ? cvt.len_cvt : cvt.len;
    // The converter works in a buffer several times the result's size.
    auto* fitted = static_cast<Uint8*>(SDL_realloc(cvt.buf, size_t(std::max(converted, 1))));
    return NewChunk(fitted != nullptr ? fitted : cvt.buf, Uint32(converted));
}

}  // namespace

extern "C" {

int SDLCALL Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    Mixer& m = TheMixer();
    if (m.device != 0) {
        ++m.timesOpened;
        return 0;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = format;
    wanted.channels = Uint8(channels);
    wanted.samples = Uint16(chunksize);
    wanted.callback = MixAll;
    // The channel count stays as asked (the music is written as interleaved
    // stereo); SDL converts for a device that has another.
    m.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &m.spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m.device == 0) return -1;
    m.channels.assign(kDefaultChannels, Channel{});
    m.timesOpened = 1;
    SDL_PauseAudioDevice(m.device, 0);
    return 0;
}

void SDLCALL Mix_CloseAudio(void) {
    Mixer& m = TheMixer();
    if (m.device == 0 || --m.timesOpened > 0) return;
    SDL_CloseAudioDevice(m.device);  // returns once the callback has finished
    m.device = 0;
    m.channels.clear();
    m.music = nullptr;
    m.postMix = nullptr;
}

void SDLCALL Mix_Quit(void) {}

int SDLCALL Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    const Mixer& m = TheMixer();
    if (m.device == 0) {
        SDL_SetError("Audio device hasn't been opened");
        return 0;
    }
    if (frequency != nullptr) *frequency = m.spec.freq;
    if (format != nullptr) *format = m.spec.format;
    if (channels != nullptr) *channels = m.spec.channels;
    return m.timesOpened;
}

int SDLCALL Mix_AllocateChannels(int numchans) {
    Mixer& m = TheMixer();
    if (numchans < 0) return int(m.channels.size());
    DeviceLock lock;
    m.channels.resize(size_t(numchans));
    return numchans;
}

int SDLCALL Mix_Volume(int channel, int volume) {
    Mixer& m = TheMixer();
    DeviceLock lock;
    volume = std::min(volume, MIX_MAX_VOLUME);
    if (channel == -1) {
        if (m.channels.empty()) return 0;
        int sum = 0;
        for (Channel& c : m.channels) {
            sum += c.volume;
            if (volume >= 0) c.volume = volume;
        }
        return sum / int(m.channels.size());
    }
    Channel* c = ChannelAt(channel);
    if (c == nullptr) return 0;
    const int previous = c->volume;
    if (volume >= 0) c->volume = volume;
    return previous;
}

int SDLCALL Mix_VolumeChunk(Mix_Chunk* chunk, int volume) {
    if (chunk == nullptr) return -1;
    DeviceLock lock;
    const int previous = chunk->volume;
    if (volume >= 0) chunk->volume = Uint8(std::min(volume, MIX_MAX_VOLUME));
    return previous;
}

int SDLCALL Mix_MasterVolume(int volume) {
    Mixer& m = TheMixer();
    DeviceLock lock;
    const int previous = m.masterVolume;
    if (volume >= 0) m.masterVolume = std::min(volume, MIX_MAX_VOLUME);
    return previous;
}

Mix_Chunk* SDLCALL Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    if (TheMixer().device == 0) {
        if (src != nullptr && freesrc != 0) SDL_RWclose(src);
        SDL_SetError("Audio device hasn't been opened");
        return nullptr;
    }
    SDL_AudioSpec wave{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(src, freesrc, &wave, &samples, &length) == nullptr) return nullptr;
    return ConvertedChunk(wave, samples, length);
}

Mix_Chunk* SDLCALL Mix_LoadWAV(const char* file) {
    SDL_RWops* src = SDL_RWFromFile(file, "rb");
    return src != nullptr ? Mix_LoadWAV_RW(src, 1) : nullptr;
}

void SDLCALL Mix_FreeChunk(Mix_Chunk* chunk) {
    if (chunk == nullptr) return;
    {
        DeviceLock lock;
        for (Channel& c : TheMixer().channels) {
            if (c.chunk != chunk) continue;
            c.Halt();
            c.chunk = nullptr;
        }
    }
    if (chunk->allocated != 0) SDL_free(chunk->abuf);
    SDL_free(chunk);
}

int SDLCALL Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    if (chunk == nullptr) {
        SDL_SetError("Tried to play a NULL chunk");
        return -1;
    }
    Mixer& m = TheMixer();
    DeviceLock lock;
    if (channel == -1) {
        auto free = std::find_if(m.channels.begin(), m.channels.end(),
                                 [](const Channel& c) { return !c.Playing(); });
        if (free == m.channels.end()) {
            SDL_SetError("No free channels available");
            return -1;
        }
        channel = int(free - m.channels.begin());
    }
    Channel* c = ChannelAt(channel);
    if (c == nullptr) {
        SDL_SetError("Invalid channel");
        return -1;
    }
    c->chunk = chunk;
    c->next = chunk->abuf;
    c->left = chunk->alen;
    c->loops = loops;
    c->expire = ticks > 0 ? SDL_GetTicks() + Uint32(ticks) : 0;
    return channel;
}

int SDLCALL Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return Mix_PlayChannelTimed(channel, chunk, loops, -1);
}

int SDLCALL Mix_Playing(int channel) {
    Mixer& m = TheMixer();
    DeviceLock lock;
    if (channel == -1) {
        return int(std::count_if(m.channels.begin(), m.channels.end(),
                                 [](const Channel& c) { return c.Playing(); }));
    }
    const Channel* c = ChannelAt(channel);
    return c != nullptr && c->Playing() ? 1 : 0;
}

Mix_Chunk* SDLCALL Mix_GetChunk(int channel) {
    DeviceLock lock;
    const Channel* c = ChannelAt(channel);
    return c != nullptr ? c->chunk : nullptr;
}

int SDLCALL Mix_HaltChannel(int channel) {
    DeviceLock lock;
    if (channel == -1) {
        for (Channel& c : TheMixer().channels) c.Halt();
    } else if (Channel* c = ChannelAt(channel)) {
        c->Halt();
    }
    return 0;
}

void SDLCALL Mix_HookMusic(void(SDLCALL* mix_func)(void* udata, Uint8* stream, int len),
                           void* arg) {
    Mixer& m = TheMixer();
    DeviceLock lock;
    m.music = mix_func;
    m.musicArg = arg;
}

void SDLCALL Mix_SetPostMix(void(SDLCALL* mix_func)(void* udata, Uint8* stream, int len),
                            void* arg) {
    Mixer& m = TheMixer();
    DeviceLock lock;
    m.postMix = mix_func;
    m.postMixArg = arg;
}

}  // extern "C"
