/*
 * Turns a sound's voices into 16-bit samples. render places the steps of each voice in time, and
 * renderNote adds every note to one shared mix: summed sines or noise, filtered, then shaped by an
 * envelope. Notes of a loop wrap round to its start. Reverb, the closing fade of a sound that
 * doesn't loop, and scaling by the peak follow in that order, since the first two change the peak
 * that the last one measures.
 */
#include "tools/assetgen/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundSynth::kRate;

// xorshift32: the same noise on every run and platform.
class Noise {
public:
    // A state of 0 would give 0 for ever, so that seed is swapped for another value.
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// A two-pole filter; a moving cutoff is tuned again every few samples.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    // Changes the coefficients and leaves the past samples alone, so a running filter can be
    // retuned without starting over. The clamp ends at 9922.5 Hz, so a cutoff of 11,000 is treated
    // as that.
    void tune(Kind kind, double frequency, double q) {
        const double w = 2 * kPi * std::clamp(frequency, 20.0, 0.45 * kRate) / kRate;
        const double c = std::cos(w);
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        switch (kind) {
            case Kind::LowPass:
                b0_ = b2_ = (1 - c) / 2 / a0;
                b1_ = (1 - c) / a0;
                break;
            case Kind::HighPass:
                b0_ = b2_ = (1 + c) / 2 / a0;
                b1_ = -(1 + c) / a0;
                break;
            default:
                b0_ = alpha / a0;
                b1_ = 0;
                b2_ = -alpha / a0;
                break;
        }
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }

    double run(double in) {
        const double out = b0_ * in + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = in;
        y2_ = y1_;
        y1_ = out;
        return out;
    }

private:
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A small Schroeder room: parallel damped combs into two all-passes.
class Reverb {
public:
    // Feedback runs from 0.68 to 0.94, with 0.81 for a room of 0.5, and has to stay below 1 for
    // the ringing to die away.
    explicit Reverb(double room) : feedback_(0.68 + 0.26 * std::clamp(room, 0.0, 1.0)) {
        for (int delay : {557, 593, 641, 677, 709, 749}) {
            combs_.push_back({std::vector<double>(static_cast<std::size_t>(delay), 0.0), 0, 0.0});
        }
        for (int delay : {278, 220}) {
            passes_.push_back({std::vector<double>(static_cast<std::size_t>(delay), 0.0), 0});
        }
    }

    double run(double in) {
        double sum = 0;
        for (Comb& comb : combs_) {
            const double out = comb.line[comb.at];
            comb.low = out * 0.7 + comb.low * 0.3;  // damping: the room swallows the highs first
            comb.line[comb.at] = in + comb.low * feedback_;
            comb.at = comb.at + 1 == comb.line.size() ? 0 : comb.at + 1;
            sum += out;
        }
        double out = sum / static_cast<double>(combs_.size());
        for (Pass& pass : passes_) {
            const double held = pass.line[pass.at];
            // Has to come before `out` is overwritten below, since both lines need the value that
            // entered this pass.
            pass.line[pass.at] = out + held * 0.5;
            pass.at = pass.at + 1 == pass.line.size() ? 0 : pass.at + 1;
            out = held - out * 0.5;
        }
        return out;
    }

private:
    struct Comb {
        std::vector<double> line;
        std::size_t at;
        double low;
    };
    struct Pass {
        std::vector<double> line;
        std::size_t at;
    };
    double feedback_;
    std::vector<Comb> combs_;
    std::vector<Pass> passes_;
};

// Moves from a to b over progress 0..1 by equal ratios; 0 at either end means no filter.
double sweep(const double (&range)[2], double progress) {
    // A start of 0 means no filter; an end of 0 holds the start throughout. [200, 3200] is at 800
    // halfway: 200 * 16^0.5.
    if (range[0] <= 0) {
        return 0;
    }
    const double end = range[1] > 0 ? range[1] : range[0];
    return range[0] * std::pow(end / range[0], progress);
}

// One note of a voice added into the mix from sample `start` (round the circle for a loop).
void renderNote(const SoundVoice& voice, double pitch, double gain, long start, double hold, Noise& noise,
                bool loop, std::vector<double>& mix) {
    const long count = static_cast<long>(mix.size());
    const long samples = static_cast<long>(std::lround((hold + voice.release) * kRate));
    const long held = static_cast<long>(std::lround(hold * kRate));
    // Glide and decays advance by a factor a sample rather than a power each.
    const double glideStep = held > 0 ? std::pow(voice.glide, 1.0 / held) : 1.0;
    // The decay is the time in which the level falls to 1/e, about 37 %.
    const double decayStep = voice.decay > 0 ? std::exp(-1 / (voice.decay * kRate)) : 1.0;
    const bool damped = voice.decay > 0 && voice.damping > 0;
    // A phase per partial: a partial that is no whole multiple would jump where a shared phase wraps.
    std::vector<double> phases(voice.partials.size(), 0.0);
    std::vector<double> damping(voice.partials.size(), 1.0), dampingSteps(voice.partials.size(), 1.0);
    for (std::size_t k = 0; damped && k < voice.partials.size(); ++k) {
        // Comes on top of the shared decay: with damping 0.6 and a decay of 1 s, the partial at
        // twice the pitch falls to e^-1.6 in a second, the fundamental to e^-1.
        dampingSteps[k] = std::exp(-voice.damping * (voice.partials[k].ratio - 1) / (voice.decay * kRate));
    }
    const bool moving = voice.glide != 1 || voice.vibratoDepth > 0 || voice.lowpass[0] != voice.lowpass[1] ||
                        voice.highpass[0] != voice.highpass[1];
    // These belong to one note, so overlapping notes don't disturb each other's past samples.
    Biquad low, high, band;
    double glided = 1, decayed = 1;
    for (long i = 0; i < samples; ++i) {
        long at = start + i;
        if (loop) {
            at %= count;
        } else if (at >= count) {
            break;
        }
        if (decayed < 1e-5) {
            break;  // 100 dB down: nothing more to hear
        }
        const double t = i / kRate;
        const double progress = hold > 0 ? std::min(1.0, t / hold) : 1.0;
        double frequency = pitch * glided;
        if (i < held) {
            glided *= glideStep;
        }
        if (voice.vibratoDepth > 0) {
            frequency *= std::pow(2.0, voice.vibratoDepth * std::sin(2 * kPi * voice.vibratoRate * t) / 12);
        }
        double envelope = (voice.attack > 0 ? std::min(1.0, t / voice.attack) : 1.0) * decayed;
        decayed *= decayStep;
        if (t > hold) {
            envelope *= voice.release > 0 ? std::max(0.0, 1 - (t - hold) / voice.release) : 0.0;
        }
        if (voice.tremoloDepth > 0) {
            envelope *= 1 - voice.tremoloDepth * (0.5 - 0.5 * std::cos(2 * kPi * voice.tremoloRate * t));
        }
        double value = 0;
        if (voice.partials.empty()) {
            // The notes of a voice draw from one Noise, so a later note goes on in the sequence
            // instead of repeating it.
            value = noise.next();
        } else {
            for (std::size_t k = 0; k < voice.partials.size(); ++k) {
                const Partial& partial = voice.partials[k];
                // Full weight up to 8820 Hz, half at 9371.25 and none from 9922.5, below the
                // 11,025 Hz where folding begins.
                const double heard = partial.ratio * frequency;
                // Partials fade out before they fold over the top of the band.
                const double weight = partial.weight * damping[k] *
                                      std::clamp((0.45 * kRate - heard) / (0.05 * kRate), 0.0, 1.0);
                damping[k] *= dampingSteps[k];
                if (weight > 0) {
                    value += weight * std::sin(phases[k]);
                }
                // Adding up steps keeps the sine unbroken as the frequency moves. It advances even
                // while the partial is too high to be heard, so a glide can bring it back without
                // a jump.
                phases[k] += 2 * kPi * heard / kRate;
                if (phases[k] >= 2 * kPi) {
                    phases[k] -= 2 * kPi;
                }
            }
        }
        // A fixed filter is tuned once, a moving one every 16 samples, about 0.7 ms. The first
        // sample must tune, since the coefficients start at 0 and would give silence.
        if (i == 0 || (moving && i % 16 == 0)) {
            if (voice.lowpass[0] > 0) {
                low.tune(Biquad::Kind::LowPass, sweep(voice.lowpass, progress), 0.707);
            }
            if (voice.highpass[0] > 0) {
                high.tune(Biquad::Kind::HighPass, sweep(voice.highpass, progress), 0.707);
            }
            if (voice.band > 0) {
                band.tune(Biquad::Kind::BandPass, frequency, voice.band);
            }
        }
        if (voice.lowpass[0] > 0) {
            value = low.run(value);
        }
        if (voice.highpass[0] > 0) {
            value = high.run(value);
        }
        if (voice.band > 0) {
            value = band.run(value);
        }
        // The envelope comes after the filters, so a filter still ringing can't outlast the
        // release.
        mix[static_cast<std::size_t>(at)] += gain * envelope * value;
    }
}

}  // namespace

std::vector<std::int16_t> SoundSynth::render(const SoundDescription& sound) {
    const long count = std::max(1L, static_cast<long>(std::lround(sound.seconds * kRate)));
    std::vector<double> mix(static_cast<std::size_t>(count), 0.0);
    std::uint32_t voiceSeed = sound.seed;
    for (const SoundVoice& voice : sound.voices) {
        // Each voice's seed follows from the one before, so adding a voice at the end leaves the
        // noise of the others as it was.
        voiceSeed = voiceSeed * 1664525u + 1013904223u;
        Noise noise(voiceSeed);
        const std::size_t steps = voice.steps.size();
        for (int round = 0; round < voice.repeat; ++round) {
            for (std::size_t s = 0; s < steps; ++s) {
                // Both counts start at 0. With at 0.5, step 0.25 and 4 steps, step 2 of round 1
                // begins at 0.5 + 6 * 0.25 = 2 s.
                const double begins = voice.at + (static_cast<double>(round) * steps + s) * voice.step;
                const long start = static_cast<long>(std::lround(begins * kRate));
                // Even in a loop a note that would start past the end is dropped; just tails wrap.
                // Beyond this check `begins` lies before the end, so the hold below is positive.
                if (start >= count) {
                    break;
                }
                const double hold = voice.length > 0 ? voice.length : sound.seconds - begins;
                for (double pitch : voice.steps[s]) {
                    renderNote(voice, pitch, voice.gain, start, hold, noise, sound.loop, mix);
                    // Two copies at half gain join the note: a detune of 10 multiplies the pitch
                    // by about 1.0058 and 0.9942.
                    if (voice.detune > 0 && !voice.partials.empty()) {
                        for (double cents : {voice.detune, -voice.detune}) {
                            renderNote(voice, pitch * std::pow(2.0, cents / 1200), voice.gain * 0.5, start,
                                       hold, noise, sound.loop, mix);
                        }
                    }
                }
            }
        }
    }
    if (sound.reverb > 0) {
        // A loop runs through the room twice so that its start hears the ringing of its end.
        Reverb room(sound.room);
        const int passes = sound.loop ? 2 : 1;
        std::vector<double> wet(mix.size(), 0.0);
        for (int pass = 0; pass < passes; ++pass) {
            for (std::size_t i = 0; i < mix.size(); ++i) {
                // The second pass overwrites the first, but finds the room still ringing from it.
                wet[i] = room.run(mix[i]);
            }
        }
        for (std::size_t i = 0; i < mix.size(); ++i) {
            mix[i] += sound.reverb * wet[i];
        }
    }
    if (!sound.loop) {
        // What still rings at the end fades out rather than stopping with a click.
        const long fade = std::min(count / 4, static_cast<long>(0.03 * kRate));
        for (long i = 0; i < fade; ++i) {
            mix[static_cast<std::size_t>(count - 1 - i)] *= static_cast<double>(i) / fade;
        }
    }
    double peak = 0;
    for (double value : mix) {
        peak = std::max(peak, std::abs(value));
    }
    // Silence can't be scaled by its peak; runSound reports the empty result as an error.
    if (peak < 1e-9) {
        return {};
    }
    // The loudest sample lands at the level: 0.7 gives about 22,937. The limit of 0.95 keeps the
    // cast below within 16 bits, and voice gains count just against each other.
    const double scale = std::clamp(sound.level, 0.05, 0.95) * 32767 / peak;
    std::vector<std::int16_t> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(std::lround(mix[i] * scale));
    }
    return samples;
}

}  // namespace assetgen
