// The sound command: one RIFF WAVE file (PCM, 16-bit, mono, 22,050 Hz) per entry of a sound source.
// Effects are a soft tone whose pitch comes from the name, faded in and out; music is a few
// seconds of a chord on that pitch whose every partial completes whole cycles, so it loops
// without a click. Names ending ".mp3" get the same WAVE body: the audio backend tells formats
// by their content.
#include <cmath>
#include <cstdint>
#include <set>

#include "tools/assetgen/CommandGuard.h"
#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/SourceFile.h"

namespace assetgen {
namespace {

constexpr int kRate = 22050;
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
    const int step = steps[hash % 5] + 12 * static_cast<int>((hash / 5) % 3);
    return 220.0 * std::pow(2.0, step / 12.0);
}

std::string wave(const std::vector<std::int16_t>& samples) {
    std::string out;
    out += "RIFF";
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
        put16(out, static_cast<std::uint16_t>(sample));
    }
    return out;
}

std::vector<std::int16_t> effect(double pitch, int count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    const int fadeIn = std::min(count / 4, kRate / 200);  // 5 ms
    for (int n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / kRate;
        double envelope = n < fadeIn ? static_cast<double>(n) / fadeIn : 1.0;
        // The last 60 % falls away softly to silence.
        const double tail = (static_cast<double>(n) - count * 0.4) / (count * 0.6);
        if (tail > 0) {
            envelope *= std::cos(tail * kPi / 2);
        }
        const double tone = 0.8 * std::sin(2 * kPi * pitch * t) + 0.2 * std::sin(4 * kPi * pitch * t);
        samples[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(9000 * envelope * tone));
    }
    return samples;
}

std::vector<std::int16_t> music(double pitch, int count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    // Root, fifth and octave, each rounded to whole cycles over the piece, and a swell of one cycle.
    const double partials[][2] = {{1.0, 0.5}, {1.5, 0.3}, {2.0, 0.2}};
    for (int n = 0; n < count; ++n) {
        const double phase = static_cast<double>(n) / count;
        double value = 0;
        for (const auto& [ratio, weight] : partials) {
            const double cycles = std::round(pitch * ratio * count / kRate);
            value += weight * std::sin(2 * kPi * cycles * phase);
        }
        const double swell = 0.75 + 0.25 * std::cos(2 * kPi * phase);
        samples[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::lround(8000 * swell * value));
    }
    return samples;
}

}  // namespace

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
        };
        std::vector<Sound> sounds;
        std::set<std::string> names;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            Sound sound;
            sound.name = source.text(list[i], "name", "sounds[" + std::to_string(i) + "]");
            const std::string label = "sound \"" + sound.name + "\"";
            source.checkName(sound.name, label);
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
            sounds.push_back(sound);
        }
        return withManifest(line, error, [&](Manifest& manifest, TextPainter&) {
            const std::string sourceName = source.fileName();
            for (const Sound& sound : sounds) {
                const std::string relative = joinPath(line.folder, sound.name);
                const std::string path = joinPath(line.out, relative);
                if (!makeFolders(path.substr(0, path.find_last_of('/')), error)) {
                    return false;
                }
                const double pitch = pitchFor(sound.name);
                const int count = static_cast<int>(std::lround(sound.seconds * kRate));
                const std::vector<std::int16_t> samples =
                    sound.music ? music(pitch, count) : effect(pitch, count);
                if (!writeFileAtomically(path, wave(samples), error) ||
                    !manifest.addFile(relative, sourceName, error)) {
                    return false;
                }
                Json::Value record(Json::objectValue);
                record["kind"] = sound.music ? "music" : "effect";
                record["frames"] = count;
                record["pitch"] = std::round(pitch * 100) / 100;
                manifest.section("sounds")[relative] = record;
            }
            return true;
        });
    });
}

}  // namespace assetgen
