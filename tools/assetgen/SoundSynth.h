#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// One partial of a timbre: a multiple of the note's pitch and its weight.
struct Partial {
    double ratio;
    double weight;
};

// A voice of a sound: one timbre played as a run of steps (notes, chords or rests), each step's
// notes shaped by the same envelope, pitch movement and filters.
struct SoundVoice {
    std::vector<Partial> partials;             // empty: white noise
    double damping = 0;                        // how much sooner higher partials die away
    std::vector<std::vector<double>> steps;    // each step's pitches in Hz; an empty step rests
    double at = 0;                             // seconds to the first step
    double step = 0;                           // seconds from one step to the next
    double length = 0;                         // seconds a note holds; 0: to the sound's end
    int repeat = 1;                            // times the steps play
    double attack = 0.005;                     // seconds of the rise
    double decay = 0;                          // time constant of the fall while held; 0: held level
    double release = 0.02;                     // seconds of the fade after the hold
    double glide = 1;                          // pitch factor reached at the end of the hold
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0 to 1
    double lowpass[2] = {0, 0};                // cutoff (Hz) at a note's start and end of hold; 0: none
    double highpass[2] = {0, 0};
    double band = 0;    // Q of a band-pass centred on the note's pitch; 0: none
    double detune = 0;  // cents of two quieter copies either side of each note
    double gain = 1;
};

// A whole sound: its length, its voices and the room they play in.
struct SoundDescription {
    double seconds = 0.3;
    bool loop = false;       // rendered round a circle: what rings past the end sounds at the start
    double reverb = 0;       // wet level, 0 to 1
    double room = 0.5;       // 0 to 1: how long the reverb rings
    double level = 0.7;      // peak as a share of full scale
    std::uint32_t seed = 1;  // of the noise, so every run gives the same bytes
    std::vector<SoundVoice> voices;
};

// Renders a description to 16-bit mono samples at kRate. Only arithmetic on doubles and a seeded
// generator: the same description always gives the same samples.
class SoundSynth {
public:
    static constexpr int kRate = 22050;

    // Empty when the voices make no sound at all.
    static std::vector<std::int16_t> render(const SoundDescription& sound);
};

}  // namespace assetgen
