// The sound command: one RIFF WAVE file (PCM, 16-bit, mono, 22,050 Hz) per entry of a sound source.
// An entry with "voices" is synthesised from them (SoundSynth); one without is a plain tone whose
// pitch comes from the name: an effect faded in and out, music a chord whose every partial completes
// whole cycles, so it loops without a click. Names ending ".mp3" get the same WAVE body: the audio
// backend tells formats by their content.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "tools/assetgen/CommandGuard.h"
#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/SoundSynth.h"
#include "tools/assetgen/SourceFile.h"

namespace assetgen {
namespace {

constexpr int kRate = SoundSynth::kRate;
constexpr double kPi = 3.14159265358979323846;

void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A pitch of the pentatonic scale over three octaves from A3, by the name's hash.
double pitchFor(const std::string& name) {
    static const int steps[] = {0, 2, 4, 7, 9};
    const std::uint32_t hash = Palette::hash(name);
    // Remainder and quotient of one hash pick step and octave. A hash of 13 gives step 13 % 5 = 3,
    // which is 7 semitones, and octave 13 / 5 % 3 = 2, so 7 + 24 = 31 semitones above A3, about
    // 1318.5 Hz.
    const int step = steps[hash % 5] + 12 * static_cast<int>((hash / 5) % 3);
    return 220.0 * std::pow(2.0, step / 12.0);
}

std::string wave(const std::vector<std::int16_t>& samples) {
    std::string out;
    out += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
    // head, two a sample. One second gives 36 + 44,100 = 44,136.
    put32(out, static_cast<std::uint32_t>(36 + samples.size() * 2));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<std::uint32_t>(samples.size() * 2));
    for (std::int16_t sample : samples) {
        // The cast keeps the bits of a negative sample, so -1 is written as FF FF.
        put16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

// The weights 0.8 and 0.2 add up to 1, so no sample passes 9000 and the cast to 16 bits can't
// overflow.
std::vector<std::int16_t> effect(double pitch, int count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    const int fadeIn = std::min(count / 4, kRate / 200);  // 5 ms
    for (int n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / kRate;
        double envelope = n < fadeIn ? static_cast<double>(n) / fadeIn : 1.0;
        // The last 60 % falls away softly to silence.
        const double tail = (static_cast<double>(n) - count * 0.4) / (count * 0.6);
        // The tail is negative before 40 % of the piece. With 22,050 samples it begins at n =
        // 8820; at n = 15,435 it is 0.5 and the cosine leaves 0.71 of the level.
        if (tail > 0) {
            envelope *= std::cos(tail * kPi / 2);
        }
        const double tone = 0.8 * std::sin(2 * kPi * pitch * t) + 0.2 * std::sin(4 * kPi * pitch * t);
        samples[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(9000 * envelope * tone));
    }
    return samples;
}

// The phase runs over the piece, not over seconds, so sample `count` would equal sample 0 and the
// end joins the start. Weights and swell peak at 1, which keeps the samples within 8000.
std::vector<std::int16_t> music(double pitch, int count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    // Root, fifth and octave, each rounded to whole cycles over the piece, and a swell of one cycle.
    const double partials[][2] = {{1.0, 0.5}, {1.5, 0.3}, {2.0, 0.2}};
    for (int n = 0; n < count; ++n) {
        const double phase = static_cast<double>(n) / count;
        double value = 0;
        for (const auto& [ratio, weight] : partials) {
            // Rounding shifts a partial by at most half a cycle over the piece. At 246.94 Hz for
            // one second, 246.94, 370.41 and 493.88 cycles become 247, 370 and 494.
            const double cycles = std::round(pitch * ratio * count / kRate);
            value += weight * std::sin(2 * kPi * cycles * phase);
        }
        const double swell = 0.75 + 0.25 * std::cos(2 * kPi * phase);
        samples[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(8000 * swell * value));
    }
    return samples;
}

// A number member in [low, high], or the fallback when absent.
double number(const SourceFile& source, const Json::Value& value, const char* key, const std::string& object,
              double fallback, double low, double high) {
    if (!value.isMember(key)) {
        return fallback;
    }
    const Json::Value& member = value[key];
    if (!member.isNumeric() || member.asDouble() < low || member.asDouble() > high) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", low, high);
        source.fail(object, "\"" + std::string(key) + "\" is a number of " + range);
    }
    return member.asDouble();
}

// A member written as one number or a pair [from, to] of numbers in [low, high].
void range(const SourceFile& source, const Json::Value& value, const char* key, const std::string& object,
           double low, double high, double (&out)[2]) {
    // Leaves `out` as it was when the key is absent, so the caller sets the default beforehand.
    if (!value.isMember(key)) {
        return;
    }
    const Json::Value& member = value[key];
    const bool pair =
        member.isArray() && member.size() == 2 && member[0].isNumeric() && member[1].isNumeric();
    if (!member.isNumeric() && !pair) {
        source.fail(object, "\"" + std::string(key) + "\" is a number or a pair [from, to]");
    }
    out[0] = pair ? member[0].asDouble() : member.asDouble();
    // One number fills both ends: 800 becomes [800, 800], which as a cutoff stays still. The ends
    // may come in either order, so a sweep can also go down.
    out[1] = pair ? member[1].asDouble() : out[0];
    for (double v : out) {
        if (v < low || v > high) {
            char text[64];
            std::snprintf(text, sizeof text, "%g to %g", low, high);
            source.fail(object, "\"" + std::string(key) + "\" holds numbers of " + text);
        }
    }
}

// "A4", "F#3", "Bb5" (A4 = 440 Hz) or a frequency "110"; 0 when the word is neither.
double pitchOfNote(const std::string& word) {
    if (word.empty()) {
        return 0;
    }
    if (std::isdigit(static_cast<unsigned char>(word[0]))) {
        char* end = nullptr;
        const double hz = std::strtod(word.c_str(), &end);
        // strtod has to use up the whole word, so "110x" gives 0, and so does "5", which lies
        // under 20 Hz.
        return *end == '\0' && hz >= 20 && hz <= 10000 ? hz : 0;
    }
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    if (letter < 'A' || letter > 'G') {
        return 0;
    }
    // Semitones above C, since octave numbers change at C. A flat may lead out of the octave: Cb4
    // counts as -1 and comes out as B3.
    int semitone = kSemitones[letter - 'A'];
    std::size_t at = 1;
    // The letter is taken in either case but a flat is a small b, so "bb5" is Bb5 and "b5" is B5.
    if (at < word.size() && (word[at] == '#' || word[at] == 'b')) {
        semitone += word[at] == '#' ? 1 : -1;
        ++at;
    }
    // Exactly one digit has to remain, so "A", "A10" and "A4x" give 0.
    if (at + 1 != word.size() || !std::isdigit(static_cast<unsigned char>(word[at]))) {
        return 0;
    }
    // C4 is 12 * 5 + 0 = 60 and A4 is 69, the 440 Hz reference. F#3 is 12 * 4 + 6 = 54, 15
    // semitones below it, about 185 Hz.
    const int midi = 12 * (word[at] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The named timbres: partials as [multiple of the pitch, weight], and how much sooner the higher
// ones die away. Bells, glass and wood ring with partials that are no whole multiples.
struct Timbre {
    std::vector<Partial> partials;
    // renderNote multiplies this by (multiple - 1), so the fundamental isn't touched, and it has
    // no effect in a voice whose decay is 0.
    double damping;
};

// Built once, on the first call, and kept, so the reference stays valid. The weights needn't add
// up to 1, since render scales the finished mix by its peak.
const std::map<std::string, Timbre>& timbres() {
    static const std::map<std::string, Timbre> kTimbres = [] {
        std::map<std::string, Timbre> t;
        t["sine"] = {{{1, 1}}, 0};
        t["soft"] = {{{1, 1}, {2, 0.35}, {3, 0.12}}, 0.3};
        t["bell"] = {{{1, 1}, {2, 0.6}, {2.76, 0.45}, {4.07, 0.25}, {5.4, 0.2}, {8.93, 0.1}}, 0.6};
        t["glass"] = {{{1, 1}, {2.32, 0.5}, {4.25, 0.3}, {6.63, 0.15}}, 0.5};
        t["wood"] = {{{1, 1}, {2.57, 0.4}, {4.21, 0.2}, {6.8, 0.1}}, 1.5};
        t["organ"] = {{{1, 1}, {2, 0.6}, {3, 0.3}, {4, 0.35}, {6, 0.2}, {8, 0.15}}, 0};
        Timbre brass{{}, 0}, saw{{}, 0}, reed{{}, 0}, pluck{{}, 0.8};
        static const double kBrass[] = {1, 0.85, 0.7, 0.55, 0.4, 0.3, 0.2, 0.12};
        for (int k = 1; k <= 10; ++k) {
            // kBrass has 8 weights, so the loop must not read it beyond k = 8.
            if (k <= 8) {
                brass.partials.push_back({static_cast<double>(k), kBrass[k - 1]});
            }
            saw.partials.push_back({static_cast<double>(k), 1.0 / k});
            pluck.partials.push_back({static_cast<double>(k), 1.0 / k});
            if (k % 2 == 1) {
                reed.partials.push_back({static_cast<double>(k), 1.0 / k});
            }
        }
        t["brass"] = brass;
        t["saw"] = saw;
        t["reed"] = reed;
        t["pluck"] = pluck;
        // An empty list of partials is the mark by which renderNote takes noise instead of sines.
        t["noise"] = {{}, 0};
        return t;
    }();
    return kTimbres;
}

// render and renderNote rely on the limits set here, such as a glide above 0 and a tremolo depth
// of at most 1.
SoundVoice readVoice(const SourceFile& source, const Json::Value& value, const std::string& object) {
    static const std::set<std::string> kKeys = {"timbre",   "partials", "damping", "notes",   "at",
                                                "step",     "length",   "repeat",  "attack",  "decay",
                                                "release",  "glide",    "vibrato", "tremolo", "lowpass",
                                                "highpass", "band",     "detune",  "gain"};
    if (!value.isObject()) {
        source.fail(object, "is not an object");
    }
    for (const std::string& key : value.getMemberNames()) {
        // A misspelt key would otherwise leave its default in force unnoticed. A new setting has
        // to be added to kKeys as well as read below.
        if (kKeys.count(key) == 0) {
            source.fail(object, "unknown key \"" + key + "\"");
        }
    }
    SoundVoice voice;
    if (value.isMember("partials")) {
        const Json::Value& partials = value["partials"];
        // A value that is no list gets no turn of the loop and fails like an empty one below. That
        // check also keeps a voice with "partials" from turning into noise.
        for (Json::ArrayIndex i = 0; partials.isArray() && i < partials.size(); ++i) {
            const Json::Value& p = partials[i];
            if (!p.isArray() || p.size() != 2 || !p[0].isNumeric() || !p[1].isNumeric() ||
                p[0].asDouble() <= 0) {
                source.fail(object, "\"partials\" are pairs [multiple, weight]");
            }
            voice.partials.push_back({p[0].asDouble(), p[1].asDouble()});
        }
        if (voice.partials.empty()) {
            source.fail(object, "\"partials\" is a list of pairs [multiple, weight]");
        }
        voice.damping = number(source, value, "damping", object, 0, 0, 10);
    } else {
        // A timbre brings its own damping; the "damping" key counts just beside "partials", where
        // in turn "timbre" isn't read.
        const std::string name = source.text(value, "timbre", object, "soft");
        const auto found = timbres().find(name);
        if (found == timbres().end()) {
            source.fail(object, "no timbre \"" + name + "\"");
        }
        voice.partials = found->second.partials;
        voice.damping = found->second.damping;
    }
    const std::string notes = source.text(value, "notes", object, "A4");
    std::size_t from = 0;
    while (from < notes.size()) {
        // find gives npos after the last word, which min turns into the end of the text. In "A4
        // C5" the words end at 2 and 5; `from` is then 6, past the size, and the loop ends.
        const std::size_t to = std::min(notes.find(' ', from), notes.size());
        const std::string word = notes.substr(from, to - from);
        from = to + 1;
        if (word.empty()) {
            continue;
        }
        std::vector<double> chord;
        // A rest adds an empty chord: it sounds nothing but still takes up its step in time.
        if (word != "-") {
            std::size_t part = 0;
            // `<=` lets the part after a closing plus be looked at: in "C4+", of size 3, it starts
            // at 3, is empty and fails. After "C4+E4", of size 5, `part` is 6 and the loop ends.
            while (part <= word.size()) {
                const std::size_t plus = std::min(word.find('+', part), word.size());
                const double pitch = pitchOfNote(word.substr(part, plus - part));
                if (pitch <= 0) {
                    source.fail(object, "\"notes\": \"" + word + "\" is no note, chord (C4+E4) or rest (-)");
                }
                chord.push_back(pitch);
                part = plus + 1;
            }
        }
        voice.steps.push_back(chord);
    }
    voice.at = number(source, value, "at", object, 0, 0, 30);
    // 0 holds a note to the end of the sound; render works out how long that is.
    voice.length = number(source, value, "length", object, 0, 0, 30);
    // Has to come after the length, which is its default and makes notes follow end to end. With
    // both at 0 the steps begin together.
    voice.step = number(source, value, "step", object, voice.length, 0, 30);
    // A fraction is cut off: 2.7 plays twice.
    voice.repeat = static_cast<int>(number(source, value, "repeat", object, 1, 1, 1000));
    voice.attack = number(source, value, "attack", object, 0.005, 0.001, 30);
    voice.decay = number(source, value, "decay", object, 0, 0, 30);
    voice.release = number(source, value, "release", object, 0.02, 0, 30);
    // The factor the pitch has reached at the end of the hold: 2 is an octave up, 0.5 an octave
    // down.
    voice.glide = number(source, value, "glide", object, 1, 0.01, 100);
    double pair[2] = {0, 0};
    // Rate in Hz, then depth in semitones: [5, 0.3] sways five times a second by up to 0.3
    // semitones either way. A depth of 0 turns it off.
    range(source, value, "vibrato", object, 0, 100, pair);
    voice.vibratoRate = pair[0];
    voice.vibratoDepth = pair[1];
    double tremolo[2] = {0, 0};
    range(source, value, "tremolo", object, 0, 100, tremolo);
    voice.tremoloRate = tremolo[0];
    // The shared range lets 100 through for the rate; a depth over 1 would take the envelope below
    // 0 in renderNote.
    voice.tremoloDepth = std::min(1.0, tremolo[1]);
    range(source, value, "lowpass", object, 20, 11000, voice.lowpass);
    range(source, value, "highpass", object, 20, 11000, voice.highpass);
    voice.band = number(source, value, "band", object, 0, 0, 100);
    voice.detune = number(source, value, "detune", object, 0, 0, 100);
    voice.gain = number(source, value, "gain", object, 1, 0, 10);
    return voice;
}

}  // namespace

// Reads, checks and renders the whole list before the manifest is opened, so a wrong entry stops
// the command before a sound is written.
int runSound(const CommandLine& line) {
    return guardCommand([&](std::string& error) {
        const SourceFile source(line.input);
        const Json::Value& list = source.member(source.root(), "sounds", "file");
        if (!list.isArray()) {
            source.fail("file", "\"sounds\" is not a list");
        }
        struct Sound {
            std::string name;
            bool music;
            double seconds;
            SoundDescription design;  // no voices: the plain tone
            std::vector<std::int16_t> samples;
        };
        std::vector<Sound> sounds;
        std::set<std::string> names;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            Sound sound;
            sound.name = source.text(list[i], "name", "sounds[" + std::to_string(i) + "]");
            const std::string label = "sound \"" + sound.name + "\"";
            source.checkName(sound.name, label);
            // Two sounds of one name would share a path and a manifest key.
            if (!names.insert(sound.name).second) {
                source.fail(label, "two sounds have this name");
            }
            const std::string kind = source.text(list[i], "kind", label);
            if (kind != "effect" && kind != "music") {
                source.fail(label, "\"kind\" is effect or music, not " + kind);
            }
            sound.music = kind == "music";
            const Json::Value& seconds = source.member(list[i], "seconds", label);
            if (!seconds.isNumeric() || seconds.asDouble() < 0.05 || seconds.asDouble() > 30) {
                source.fail(label, "\"seconds\" is a length of 0.05 to 30");
            }
            sound.seconds = seconds.asDouble();
            const Json::Value& voices = source.list(list[i], "voices", label);
            SoundDescription& design = sound.design;
            design.seconds = sound.seconds;
            // The kind sets the default; "loop" overrides it for a sound with voices, while a
            // plain tone follows its kind.
            design.loop = sound.music;
            if (list[i].isMember("loop")) {
                if (!list[i]["loop"].isBool()) {
                    source.fail(label, "\"loop\" is true or false");
                }
                design.loop = list[i]["loop"].asBool();
            }
            design.reverb = number(source, list[i], "reverb", label, 0, 0, 1);
            design.room = number(source, list[i], "room", label, 0.5, 0, 1);
            design.level = number(source, list[i], "level", label, 0.7, 0.05, 0.95);
            // Seeding by name gives a sound the same noise on each run, even when the list is
            // reordered; a new name changes it.
            design.seed = Palette::hash(sound.name);
            for (Json::ArrayIndex v = 0; v < voices.size(); ++v) {
                design.voices.push_back(
                    readVoice(source, voices[v], label + ": voices[" + std::to_string(v) + "]"));
            }
            const double pitch = pitchFor(sound.name);
            const int count = static_cast<int>(std::lround(sound.seconds * kRate));
            sound.samples = !design.voices.empty() ? SoundSynth::render(design)
                            : sound.music          ? music(pitch, count)
                                                   : effect(pitch, count);
            // render returns nothing for silence. A plain tone passes, since 0.05 seconds already
            // make over 1100 samples.
            if (sound.samples.empty()) {
                source.fail(label, "its voices make no sound");
            }
            sounds.push_back(std::move(sound));
        }
        return withManifest(line, error, [&](Manifest& manifest, TextPainter&) {
            const std::string sourceName = source.fileName();
            for (const Sound& sound : sounds) {
                const std::string relative = joinPath(line.folder, sound.name);
                const std::string path = joinPath(line.out, relative);
                if (!makeFolders(path.substr(0, path.find_last_of('/')), error)) {
                    return false;
                }
                const bool designed = !sound.design.voices.empty();
                const std::vector<std::int16_t>& samples = sound.samples;
                // The file is written first and listed only if that worked, so the manifest gains
                // no entry for a failed write.
                if (!writeFileAtomically(path, wave(samples), error) ||
                    !manifest.addFile(relative, sourceName, error)) {
                    return false;
                }
                Json::Value record(Json::objectValue);
                record["kind"] = sound.music ? "music" : "effect";
                record["frames"] = static_cast<int>(samples.size());
                record["loop"] = designed ? sound.design.loop : sound.music;
                if (designed) {
                    record["voices"] = static_cast<int>(sound.design.voices.size());
                } else {
                    // Rounded to two decimals, 1318.5102 as 1318.51. For music it is the pitch by
                    // name, before music fits the partials to whole cycles.
                    record["pitch"] = std::round(pitchFor(sound.name) * 100) / 100;
                }
                manifest.section("sounds")[relative] = record;
            }
            return true;
        });
    });
}

}  // namespace assetgen
