// Records a tune as the game's synthesiser plays it, into a FLAC file that the
// game plays in place of synthesising the tune: the first pass, then the loop
// body (the second pass, which holds what rings over from the first) with its
// loop points as tags, then what rings on after the last pass.
//
//   record_tune MIDI SOUNDFONT          writes the recording beside MIDI
//   record_tune --check MIDI SOUNDFONT  exits 1 unless that recording holds
//                                        exactly what this would write
#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TuneSettings.h"

namespace {

using tunnex::tunes::kSampleRate;
constexpr int kChannels = 2;
// The synthesiser renders in blocks of this many frames. The game asks it for
// the mixer's buffer at a time and checks after each whether it is done; what it
// renders depends a little on how many frames are asked for at once.
constexpr size_t kBlockFrames = 64;
constexpr size_t kGameCallFrames = 1024;
// Where the loop joins, one pass is blended into another over this many frames:
// the chorus has moved on by a pass and the notes fall a little differently
// into the game's calls, so passes differ a little, and a hard cut could click.
// Each blend lies where the two passes differ least, this far from the join at most.
constexpr size_t kBlendFrames = 4096;
constexpr size_t kBlendSearchFrames = 2 * kSampleRate;

struct LinkedFluid {
    static constexpr auto setNum = &fluid_settings_setnum;
    static constexpr auto setInt = &fluid_settings_setint;
    static constexpr auto setStr = &fluid_settings_setstr;
};

struct Render {
    std::vector<int16_t> samples;    // interleaved stereo
    std::vector<size_t> passStarts;  // frames at which a pass after the first began
};

size_t Frames(const std::vector<int16_t>& samples) {
    return samples.size() / kChannels;
}

// The tune played `passes` times, as the game's music engine plays it, asked for
// `callFrames` at a time: to its end (the last notes died away), or until
// `maxFrames` when that is not 0. Pass starts are found to the call.
std::optional<Render> RenderTune(const std::vector<uint8_t>& midi, const std::string& soundfont,
                                 int passes, size_t maxFrames, size_t callFrames) {
    fluid_settings_t* settings = new_fluid_settings();
    tunnex::tunes::ApplySynthSettings(LinkedFluid{}, settings, kSampleRate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::optional<Render> render;
    if (synth != nullptr && fluid_synth_sfload(synth, soundfont.c_str(), 1) != FLUID_FAILED) {
        fluid_synth_set_gain(
            synth, static_cast<float>(tunnex::tunes::SynthGain(tunnex::tunes::kGameMusicVolume)));
        fluid_synth_system_reset(synth);
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, midi.data(), midi.size());
        fluid_player_set_loop(player, passes);
        fluid_player_play(player);
        render.emplace();
        int lastTick = 0;
        for (size_t frame = 0; maxFrames == 0 || frame < maxFrames; frame += callFrames) {
            const size_t at = render->samples.size();
            render->samples.resize(at + callFrames * kChannels);
            int16_t* call = render->samples.data() + at;
            fluid_synth_write_s16(synth, static_cast<int>(callFrames), call, 0, 2, call, 1, 2);
            const int tick = fluid_player_get_current_tick(player);
            if (tick < lastTick) render->passStarts.push_back(frame);
            lastTick = tick;
            if (fluid_player_get_status(player) == FLUID_PLAYER_DONE &&
                fluid_synth_get_active_voice_count(synth) == 0) {
                break;
            }
        }
        delete_fluid_player(player);
    }
    if (synth != nullptr) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return render;
}

// `from` fading into `to` over `frames` frames, written at `out`.
void Blend(const int16_t* from, const int16_t* to, size_t frames, int16_t* out) {
    for (size_t f = 0; f < frames; ++f) {
        const double weight = (f + 0.5) / frames;
        for (int c = 0; c < kChannels; ++c) {
            const size_t i = f * kChannels + c;
            const double mixed = from[i] * (1 - weight) + to[i] * weight;
            out[i] = static_cast<int16_t>(std::clamp(std::lrint(mixed), -32768L, 32767L));
        }
    }
}

struct Recording {
    std::vector<int16_t> samples;
    size_t loopStart = 0;  // frames
    size_t loopLength = 0;
};

// The first frame of the kBlendFrames-frame window within [from, to) where the
// samples differ least from those `pass` frames later.
size_t QuietestBlend(const std::vector<int16_t>& samples, size_t from, size_t to, size_t pass) {
    std::vector<double> sum(to - from + kBlendFrames + 1, 0.0);  // of squared differences
    for (size_t f = from; f < to + kBlendFrames; ++f) {
        double squares = 0;
        for (int c = 0; c < kChannels; ++c) {
            const double d = samples[(f + pass) * kChannels + c] - samples[f * kChannels + c];
            squares += d * d;
        }
        sum[f - from + 1] = sum[f - from] + squares;
    }
    size_t best = from;
    for (size_t f = from; f < to; ++f) {
        const size_t i = f - from;
        if (sum[i + kBlendFrames] - sum[i] < sum[best - from + kBlendFrames] - sum[best - from]) {
            best = f;
        }
    }
    return best;
}

std::optional<Recording> MakeRecording(const std::vector<uint8_t>& midi,
                                       const std::string& soundfont) {
    // Three passes rendered block by block show where the second and the third
    // begin; rendered as the game does, they give the loop's neighbourhood, and
    // two passes played to their end the same samples up to the third, then the
    // ring-out.
    const auto blocks = RenderTune(midi, soundfont, 3, 0, kBlockFrames);
    if (!blocks || blocks->passStarts.size() < 2) return std::nullopt;
    const size_t pass = blocks->passStarts[0], third = blocks->passStarts[1];
    if (third - pass != pass) {
        std::fprintf(stderr, "passes of unequal length: %zu, %zu frames\n", pass, third - pass);
        return std::nullopt;
    }
    const size_t search = std::min(kBlendSearchFrames, pass / 2);
    const auto three = RenderTune(midi, soundfont, 3, third + search, kGameCallFrames);
    if (search < kBlendFrames || !three || Frames(three->samples) < third + search) {
        return std::nullopt;
    }
    auto two = RenderTune(midi, soundfont, 2, 0, kGameCallFrames);
    if (!two || Frames(two->samples) < third ||
        !std::equal(two->samples.begin(), two->samples.begin() + third * kChannels,
                    three->samples.begin())) {
        std::fprintf(stderr, "the synthesiser does not render the same tune twice alike\n");
        return std::nullopt;
    }
    Recording recording{std::move(two->samples), pass, pass};
    const std::vector<int16_t>& passes = three->samples;
    auto copy = [&](size_t from, size_t to, size_t into) {
        std::copy(passes.begin() + from * kChannels, passes.begin() + to * kChannels,
                  recording.samples.begin() + into * kChannels);
    };
    auto blend = [&](size_t from, size_t to, size_t into) {
        Blend(&passes[from * kChannels], &passes[to * kChannels], kBlendFrames,
              &recording.samples[into * kChannels]);
    };
    // The first pass ends as the second does, so that both lead into the loop's
    // start...
    const size_t intoSecond = QuietestBlend(passes, pass - search, pass - kBlendFrames, pass);
    blend(intoSecond, intoSecond + pass, intoSecond);
    copy(intoSecond + kBlendFrames + pass, third, intoSecond + kBlendFrames);
    // ...which is the third pass's start (what follows the second's end) turning
    // into the second's (which holds the first pass's ring-over).
    const size_t intoLoop = QuietestBlend(passes, pass, pass + search - kBlendFrames, pass);
    copy(third, intoLoop + pass, pass);
    blend(intoLoop + pass, intoLoop, intoLoop);
    return recording;
}

bool WriteFlac(const Recording& recording, const std::string& path) {
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, kChannels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, kSampleRate);
    FLAC__stream_encoder_set_compression_level(encoder, 8);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, Frames(recording.samples));
    FLAC__StreamMetadata* tags = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    for (const auto& [name, value] : {std::pair{"LOOPSTART", recording.loopStart},
                                      std::pair{"LOOPLENGTH", recording.loopLength}}) {
        FLAC__StreamMetadata_VorbisComment_Entry entry;
        FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(
            &entry, name, std::to_string(value).c_str());
        FLAC__metadata_object_vorbiscomment_append_comment(tags, entry, false);
    }
    FLAC__stream_encoder_set_metadata(encoder, &tags, 1);
    bool ok = FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) ==
              FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    std::vector<FLAC__int32> wide(recording.samples.begin(), recording.samples.end());
    ok = ok &&
         FLAC__stream_encoder_process_interleaved(encoder, wide.data(), Frames(recording.samples));
    ok = FLAC__stream_encoder_finish(encoder) && ok;
    FLAC__stream_encoder_delete(encoder);
    FLAC__metadata_object_delete(tags);
    return ok;
}

struct Decoded {
    std::vector<int16_t> samples;
    std::map<std::string, std::string> tags;
    bool stereo16 = true;
};

FLAC__StreamDecoderWriteStatus TakeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* data) {
    auto* decoded = static_cast<Decoded*>(data);
    if (frame->header.channels != kChannels || frame->header.bits_per_sample != 16) {
        decoded->stereo16 = false;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    for (unsigned i = 0; i < frame->header.blocksize; ++i) {
        for (int c = 0; c < kChannels; ++c) {
            decoded->samples.push_back(static_cast<int16_t>(buffer[c][i]));
        }
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void TakeTags(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    if (metadata->type != FLAC__METADATA_TYPE_VORBIS_COMMENT) return;
    const auto& comments = metadata->data.vorbis_comment;
    for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
        const std::string entry(reinterpret_cast<const char*>(comments.comments[i].entry),
                                comments.comments[i].length);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            static_cast<Decoded*>(data)->tags[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
    }
}

void IgnoreError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

std::optional<Decoded> ReadFlac(const std::string& path) {
    Decoded decoded;
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    FLAC__stream_decoder_set_metadata_respond(decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    bool ok =
        FLAC__stream_decoder_init_file(decoder, path.c_str(), TakeFrame, TakeTags, IgnoreError,
                                       &decoded) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    ok = ok && FLAC__stream_decoder_process_until_end_of_stream(decoder) && decoded.stereo16;
    FLAC__stream_decoder_delete(decoder);
    if (!ok) return std::nullopt;
    return decoded;
}

bool SameAs(const Recording& recording, const std::string& path) {
    const auto decoded = ReadFlac(path);
    if (!decoded) {
        std::fprintf(stderr, "%s: missing or not a FLAC file\n", path.c_str());
        return false;
    }
    const bool loopSame = decoded->tags.count("LOOPSTART") != 0 &&
                          decoded->tags.at("LOOPSTART") == std::to_string(recording.loopStart) &&
                          decoded->tags.count("LOOPLENGTH") != 0 &&
                          decoded->tags.at("LOOPLENGTH") == std::to_string(recording.loopLength);
    if (!loopSame || decoded->samples != recording.samples) {
        std::fprintf(stderr, "%s: not what the tune and the soundfont make now\n", path.c_str());
        return false;
    }
    return true;
}

// Written beside, then renamed over; recordings of earlier versions of the tune go.
bool Store(const Recording& recording, const std::filesystem::path& path, const std::string& stem) {
    const std::filesystem::path partial = path.string() + ".part";
    if (!WriteFlac(recording, partial) || !SameAs(recording, partial)) {
        std::filesystem::remove(partial);
        return false;
    }
    std::filesystem::rename(partial, path);
    for (const auto& file : std::filesystem::directory_iterator(path.parent_path())) {
        const std::string name = file.path().filename().string();
        const bool older = name.size() == stem.size() + 22 && name.starts_with(stem + "-") &&
                           name.ends_with(".flac") && file.path() != path;
        if (older) std::filesystem::remove(file.path());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::string(argv[1]) == "--check";
    if (argc != 3 && !check) {
        std::fprintf(stderr, "usage: record_tune [--check] MIDI SOUNDFONT\n");
        return 2;
    }
    const std::string midiPath = argv[argc - 2], soundfont = argv[argc - 1];
    std::ifstream in(midiPath, std::ios::binary);
    const std::vector<uint8_t> midi{std::istreambuf_iterator<char>(in), {}};
    if (!in.is_open() || midi.empty()) {
        std::fprintf(stderr, "%s: cannot be read\n", midiPath.c_str());
        return 1;
    }
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    const auto recording = MakeRecording(midi, soundfont);
    if (!recording) {
        std::fprintf(stderr, "%s: cannot be recorded with %s\n", midiPath.c_str(),
                     soundfont.c_str());
        return 1;
    }
    const std::string path = tunnex::tunes::RecordingPath(midiPath, midi);
    if (check) return SameAs(*recording, path) ? 0 : 1;
    const std::string stem = std::filesystem::path(midiPath).stem().string();
    if (!Store(*recording, path, stem)) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return 1;
    }
    std::printf("%s: %zu frames, loop %zu + %zu\n", path.c_str(), Frames(recording->samples),
                recording->loopStart, recording->loopLength);
    return 0;
}
