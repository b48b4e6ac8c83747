// Sound effects and MIDI music on SDL_mixer. Effects: one buffer per wave file,
// one voice per buffer. Music: MIDI through our synthesiser (FluidMusic.cpp),
// mixed into the same output, repeated.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "PeakLimiter.h"
#include "ProgramPaths.h"
#include "SdlPlatform.h"
#include "TuneSettings.h"

namespace tunnex::sdl {
namespace {

using tunes::kBusHeadroomDb;
using tunes::kMixHeadroomDb;

constexpr int kMixChannels = 16;
constexpr int kMixChunkBytes = 1024;
// The output limiter brings the mixer's bus back up and holds its peaks here.
constexpr double kOutputCeilingDb = -1.0;
constexpr double kLimiterReleaseSeconds = 0.08;

int MixVolume(double decibels) {
    double factor = std::pow(10.0, decibels / 20.0);
    return static_cast<int>(std::lround(MIX_MAX_VOLUME * std::min(factor, 1.0)));
}

PeakLimiter& OutputLimiter() {
    static PeakLimiter limiter;
    return limiter;
}

void LimitOutput(void* limiter, Uint8* stream, int len) {
    static_cast<PeakLimiter*>(limiter)->Process(reinterpret_cast<int16_t*>(stream),
                                                static_cast<size_t>(len) / sizeof(int16_t));
}

// The mixer's output is 16-bit (its format may not change), in up to 8 channels.
void StartOutputLimiter() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    OutputLimiter().Reset(channels, frequency, -kBusHeadroomDb, kOutputCeilingDb,
                          kLimiterReleaseSeconds);
    Mix_SetPostMix(LimitOutput, &OutputLimiter());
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

// An effect's samples in the device's format, in a buffer of just their size
// (the mixer's own loader keeps its converter's larger one).
struct Effect {
    Mix_Chunk* chunk = nullptr;  // null: the file could not be decoded
    Uint8* samples = nullptr;
};

Effect DecodeEffect(const std::string& path) {
    SDL_AudioSpec source{};
    Uint8* wave = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &source, &wave, &length) == nullptr) return {};
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    SDL_AudioCVT cvt{};
    const int needed = SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, format,
                                         static_cast<Uint8>(channels), frequency);
    Effect effect;
    if (needed < 0) {
        SDL_FreeWAV(wave);
        return effect;
    }
    cvt.len = static_cast<int>(length);
    cvt.buf = wave;
    if (needed > 0) {
        cvt.buf = static_cast<Uint8*>(SDL_malloc(length * static_cast<size_t>(cvt.len_mult)));
        if (cvt.buf != nullptr) std::memcpy(cvt.buf, wave, length);
        SDL_FreeWAV(wave);
        if (cvt.buf == nullptr || SDL_ConvertAudio(&cvt) != 0) {
            SDL_free(cvt.buf);
            return effect;
        }
        length = static_cast<Uint32>(cvt.len_cvt);
        if (auto* tight = static_cast<Uint8*>(SDL_realloc(cvt.buf, length))) cvt.buf = tight;
    }
    effect.samples = cvt.buf;
    effect.chunk = Mix_QuickLoad_RAW(effect.samples, length);
    if (effect.chunk == nullptr) SDL_free(std::exchange(effect.samples, nullptr));
    return effect;
}

// Effects are decoded on a thread of their own, in the order asked, so that the
// start-up does not wait for them; an effect waits for its decoding only when it
// is first played.
class EffectDecoder {
  public:
    std::shared_future<Effect> Add(std::string path) {
        std::promise<Effect> decoded;
        std::shared_future<Effect> effect = decoded.get_future().share();
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(path), std::move(decoded)});
        if (!running_) {
            if (thread_.joinable()) thread_.join();  // it has ended
            running_ = true;
            thread_ = std::thread([this] { Run(); });
        }
        return effect;
    }

    // Returns when every effect asked for is decoded.
    void Finish() {
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            thread = std::move(thread_);
        }
        if (thread.joinable()) thread.join();
    }

  private:
    struct Job {
        std::string path;
        std::promise<Effect> decoded;
    };

    void Run() {
        for (;;) {
            Job job;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (jobs_.empty()) {
                    running_ = false;
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job.decoded.set_value(DecodeEffect(job.path));
        }
    }

    std::mutex mutex_;  // the fields below
    std::deque<Job> jobs_;
    std::thread thread_;
    bool running_ = false;
};

// Never destroyed: a program may end while its thread still decodes.
EffectDecoder& Decoder() {
    static EffectDecoder* decoder = new EffectDecoder;
    return *decoder;
}

class MixSoundBuffer final : public SoundBuffer {
  public:
    MixSoundBuffer(std::string path, bool decodeAtOnce) : path_(std::move(path)) {
        if (decodeAtOnce) DecodeNow();
    }
    ~MixSoundBuffer() override {
        if (!effect_.valid()) return;
        const Effect& effect = effect_.get();
        if (effect.chunk != nullptr) Mix_FreeChunk(effect.chunk);
        SDL_free(effect.samples);
    }
    MixSoundBuffer(const MixSoundBuffer&) = delete;
    MixSoundBuffer& operator=(const MixSoundBuffer&) = delete;

    void DecodeNow() override {
        if (!effect_.valid() && AudioOpen()) effect_ = Decoder().Add(path_);
    }

    // Like a hardware buffer: a request while the buffer still plays lets it play
    // on; once it has ended, the next request plays it again from the start.
    ErrorNumber Play() override {
        if (!AudioOpen()) return kErrFail;
        DecodeNow();
        Mix_Chunk* chunk = effect_.get().chunk;
        if (chunk == nullptr) return kErrFail;
        if (channel_ >= 0 && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk) return kOk;
        channel_ = Mix_PlayChannel(-1, chunk, 0);
        return channel_ >= 0 ? kOk : kErrFail;
    }

  private:
    std::string path_;
    std::shared_future<Effect> effect_;  // none until its decoding is asked for
    int channel_ = -1;
};

// A RIFF file of the WAVE form; the rest is read when the effect is decoded.
bool LooksLikeWave(const std::string& path) {
    char header[12] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(header, sizeof header) && std::memcmp(header, "RIFF", 4) == 0 &&
           std::memcmp(header + 8, "WAVE", 4) == 0;
}

class MixMusicSegment final : public MusicSegment {
  public:
    explicit MixMusicSegment(std::shared_ptr<const std::vector<uint8_t>> midi,
                             std::string recording = {})
        : midi_(std::move(midi)), recording_(std::move(recording)) {}

    ErrorNumber SetStandardMidiFile() override { return kOk; }
    ErrorNumber SetRepeats(int32_t repeats) override {
        if (repeats < 0) return kErrInvalidParams;
        repeats_ = repeats;
        return kOk;
    }

    const std::shared_ptr<const std::vector<uint8_t>>& Midi() const { return midi_; }
    const std::string& Recording() const { return recording_; }
    int32_t Repeats() const { return repeats_; }

  private:
    // The file's bytes; none on a machine without sound: the segment is silent.
    std::shared_ptr<const std::vector<uint8_t>> midi_;
    // The path of its recording, when there is one made with the soundfont in use.
    std::string recording_;
    int32_t repeats_ = 0;
};

// A standard MIDI file: its 6-byte header chunk, then a track chunk.
bool LooksLikeMidi(const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kHeader[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    static constexpr uint8_t kTrack[] = {'M', 'T', 'r', 'k'};
    return bytes.size() >= 22 &&
           std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin()) &&
           std::equal(std::begin(kTrack), std::end(kTrack), bytes.begin() + 14);
}

class MixMusicLoader final : public MusicLoader {
  public:
    ErrorNumber LoadSegment(const std::string& path, MusicSegmentRef& out) override {
        ErrorNumber readable = CheckReadable(path);
        if (readable != kOk) return readable;
        if (!AudioOpen()) {
            out = std::make_shared<MixMusicSegment>(nullptr);
            return kOk;
        }
        // Only the file is read here; the synthesiser comes when a tune first plays.
        std::ifstream in(path, std::ios::binary);
        auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
        if (!in.is_open() || !LooksLikeMidi(*bytes)) return kErrFail;
        // Without a soundfont no tune can sound: say so now, as a load that fails.
        const std::string soundfont = FindSoundfont();
        if (soundfont.empty()) return kErrFail;
        out = std::make_shared<MixMusicSegment>(bytes, RecordingOf(path, *bytes, soundfont));
        return kOk;
    }

  private:
    // Recordings are made with the game's own soundfont, of the very bytes of the tune.
    static std::string RecordingOf(const std::string& path, const std::vector<uint8_t>& midi,
                                   const std::string& soundfont) {
        if (soundfont != ProgramPath("\\data\\sound\\tunes.sf2")) return {};
        std::string recording = tunes::RecordingPath(path, midi);
        return access(recording.c_str(), R_OK) == 0 ? recording : std::string();
    }
};

}  // namespace

bool OpenAudioDevice() {
    bool& open = AudioIsOpen();
    if (open) return true;
    if (!MixerReady() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(tunes::kSampleRate, MIX_DEFAULT_FORMAT, 2, kMixChunkBytes) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    Mix_Volume(-1, MixVolume(kMixHeadroomDb + kBusHeadroomDb));
    SetMidiGain(tunes::SynthGain(0));
    StartOutputLimiter();
    StartMusicHook();
    open = true;
    return true;
}

bool AudioOpen() {
    return AudioIsOpen();
}

void CloseAudioDevice() {
    bool& open = AudioIsOpen();
    if (!open) return;
    Decoder().Finish();
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    ShutDownMidi();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = false;
}

ErrorNumber LoadSoundBuffer(const std::string& path, SoundBufferRef& out, bool decodeAtOnce) {
    ErrorNumber readable = CheckReadable(path);
    if (readable != kOk) return readable;
    if (!AudioOpen() || !LooksLikeWave(path)) return kErrFail;
    out = std::make_shared<MixSoundBuffer>(path, decodeAtOnce);
    return kOk;
}

MusicLoaderRef MakeMusicLoader() {
    return std::make_shared<MixMusicLoader>();
}

ErrorNumber MixMusicPerformance::Init() {
    return kOk;
}

ErrorNumber MixMusicPerformance::SetPort(int32_t portIndex) {
    // -1 is the default synthesiser, the only MIDI output there is.
    if (portIndex != -1) return kErrNoDevice;
    portReady_ = true;
    return kOk;
}

ErrorNumber MixMusicPerformance::SetMasterVolume(int32_t hundredthsOfDecibel) {
    if (AudioOpen()) SetMidiGain(tunes::SynthGain(hundredthsOfDecibel));
    return kOk;
}

ErrorNumber MixMusicPerformance::PlaySegment(MusicSegment* segment) {
    auto* mix = dynamic_cast<MixMusicSegment*>(segment);
    if (mix == nullptr || !portReady_) return kErrInvalidParams;
    if (!mix->Midi() || !AudioOpen()) return kOk;
    // The first pass and then the repeats: SetRepeats(100) gives 101 passes. The
    // largest count repeats for ever rather than overflowing.
    const int32_t repeats = mix->Repeats();
    const int32_t passes = repeats == INT32_MAX ? -1 : repeats + 1;
    if (!PlayRecordedTune(mix->Recording(), passes)) PlayMidi(mix->Midi(), passes);
    return kOk;
}

ErrorNumber MixMusicPerformance::Stop() {
    if (AudioOpen()) StopMidi();
    return kOk;
}

}  // namespace tunnex::sdl
