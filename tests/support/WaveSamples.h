#pragma once

// A generated RIFF WAVE file read back for checks of what it sounds like: its format, its samples,
// and the measures the sound tests use (peaks, windowed loudness, how much of its spectrum one
// partial holds, the jump where a loop meets itself).

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct WaveSamples {
    bool ok = false;
    int channels = 0, rate = 0, bits = 0;
    std::vector<int> samples;

    // The 44-byte header assetgen writes: "RIFF", "WAVE", one "fmt " chunk, then "data".
    static WaveSamples read(const std::string& path) {
        WaveSamples wave;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
            bytes.compare(36, 4, "data") != 0) {
            return wave;
        }
        auto u16 = [&](std::size_t at) {
            return static_cast<int>(static_cast<std::uint8_t>(bytes[at]) |
                                    (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
        };
        wave.channels = u16(22);
        wave.rate = u16(24) | (u16(26) << 16);
        wave.bits = u16(34);
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
            wave.samples.push_back(static_cast<std::int16_t>(u16(i)));
        }
        wave.ok = true;
        return wave;
    }

    int peak() const {
        int most = 0;
        for (int value : samples) {
            most = std::max(most, std::abs(value));
        }
        return most;
    }

    // Root mean square of `count` samples from `from` (clipped to the file).
    double rms(std::size_t from, std::size_t count) const {
        const std::size_t to = std::min(samples.size(), from + count);
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
    }

    // The loudest window of `count` samples (stepping by half a window) and where it starts.
    double loudestWindow(std::size_t count, std::size_t* start = nullptr) const {
        double best = 0;
        for (std::size_t from = 0; from + count <= samples.size() || from == 0; from += count / 2) {
            const double level = rms(from, count);
            if (level > best) {
                best = level;
                if (start != nullptr) {
                    *start = from;
                }
            }
            if (from + count >= samples.size()) {
                break;
            }
        }
        return best;
    }

    // How many windows of `count` samples, end to end, are louder than a tenth of the loudest one:
    // how long the sound is heard, whatever silence pads it.
    int audibleWindows(std::size_t count) const {
        const double loudest = loudestWindow(count);
        int heard = 0;
        for (std::size_t from = 0; from < samples.size(); from += count) {
            heard += rms(from, count) > loudest / 10 ? 1 : 0;
        }
        return heard;
    }

    // The share of a window's spectral energy (Hann window, 2048 samples) within three bins of its
    // strongest bin: near 1 for a bare sine, well below for harmonics, noise or chords.
    double strongestPartialShare(std::size_t from) const {
        constexpr std::size_t kSize = 2048;
        std::vector<std::complex<double>> bins(kSize);
        for (std::size_t i = 0; i < kSize; ++i) {
            const double value = from + i < samples.size() ? samples[from + i] : 0.0;
            bins[i] = value * (0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kSize));
        }
        fft(bins);
        std::vector<double> power(kSize / 2);
        std::size_t strongest = 1;
        for (std::size_t k = 1; k < kSize / 2; ++k) {
            power[k] = std::norm(bins[k]);
            strongest = power[k] > power[strongest] ? k : strongest;
        }
        double total = 0, near = 0;
        for (std::size_t k = 1; k < kSize / 2; ++k) {
            total += power[k];
            near += (k + 3 >= strongest && k <= strongest + 3) ? power[k] : 0;
        }
        return total > 0 ? near / total : 1.0;
    }

    // How far the last sample is from the first, against the largest step between neighbours
    // inside: a loop meets itself when its seam is no bigger a step than its body takes.
    double seamStepShare() const {
        int largest = 1;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
        }
        return samples.empty() ? 0
                               : std::abs(samples.back() - samples.front()) / static_cast<double>(largest);
    }

private:
    static void fft(std::vector<std::complex<double>>& a) {
        const std::size_t n = a.size();
        for (std::size_t i = 1, j = 0; i < n; ++i) {
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) {
                j ^= bit;
            }
            j ^= bit;
            if (i < j) {
                std::swap(a[i], a[j]);
            }
        }
        for (std::size_t len = 2; len <= n; len <<= 1) {
            const std::complex<double> turn = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
            for (std::size_t i = 0; i < n; i += len) {
                std::complex<double> w(1);
                for (std::size_t k = 0; k < len / 2; ++k) {
                    const std::complex<double> even = a[i + k], odd = a[i + k + len / 2] * w;
                    a[i + k] = even + odd;
                    a[i + k + len / 2] = even - odd;
                    w *= turn;
                }
            }
        }
    }
};

}  // namespace testing_support
