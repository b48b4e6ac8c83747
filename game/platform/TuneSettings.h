// How the game synthesises its tunes, and where a tune's recording lives. Shared
// by the game and by tools/tunes, which records the menu tune with exactly these
// settings, so that the game can play the recording instead of synthesising it.
#pragma once

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Recording.h"

namespace tunnex::tunes {

constexpr int kSampleRate = 44100;
// Voices sounding at once: the game's busiest tune needs 73 at its peak.
constexpr int kPolyphony = 80;

// Effects and music are mixed into one output: both play this far below full
// scale, so that a loud effect over loud music does not clip. The music's
// master volume is counted from the same level.
constexpr double kMixHeadroomDb = -6.0;
// The mixer adds its voices in 16 bits and cuts off what overflows. It mixes this
// much lower still, so that even a pile of effects over the music fits, and the
// output limiter brings the sum back up.
constexpr double kBusHeadroomDb = -12.0;
// The synthesiser's gain at which a tune is as loud as SDL_mixer's own MIDI
// playback at full music volume; the game's levels are counted from it.
constexpr double kSynthGainAtFullScale = 1.19;
// The music volume the game sets (hundredths of a decibel); recordings are made
// at the synthesiser's gain for it.
constexpr int32_t kGameMusicVolume = 150;

// The synthesiser's gain for a music master volume, louder than the effects by
// the volume, up to full scale at most.
inline double SynthGain(int32_t hundredthsOfDecibel) {
    const double decibels = std::min(kMixHeadroomDb + hundredthsOfDecibel / 100.0, 0.0);
    return kSynthGainAtFullScale * std::pow(10.0, (decibels + kBusHeadroomDb) / 20.0);
}

// `Fluid` holds the settings functions: the library's own, or pointers to them.
template <class Fluid>
void ApplySynthSettings(const Fluid& fluid, fluid_settings_t* settings, double sampleRate) {
    fluid.setNum(settings, "synth.sample-rate", sampleRate);
    fluid.setInt(settings, "synth.polyphony", kPolyphony);
    fluid.setInt(settings, "synth.dynamic-sample-loading", 1);
    fluid.setStr(settings, "player.timing-source", "sample");
    // The reverb costs a third of the synthesis and adds little to these tunes;
    // the chorus gives them most of their stereo width and stays.
    fluid.setInt(settings, "synth.reverb.active", 0);
    fluid.setInt(settings, "player.reset-synth", 0);
}

// The recording of the MIDI file at `midiPath` whose bytes are `midi`: beside
// it, named by the bytes' hash, so that a changed tune never plays an old
// recording ("menu.mid" -> "menu-0123456789abcdef.flac").
inline std::string RecordingPath(const std::string& midiPath, const std::vector<uint8_t>& midi) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a64(midi.data(), midi.size())));
    const size_t dot = midiPath.rfind('.');
    const size_t slash = midiPath.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return midiPath.substr(0, hasExtension ? dot : midiPath.size()) + "-" + hash + ".flac";
}

}  // namespace tunnex::tunes
