/*
 * Implements the two C-library style generators and hands out one function-local static object per
 * stream, so a draw from one stream never moves another. Until seedAll() runs, each stream starts
 * from a fixed default state.
 */
#include "engine/platform/Random.h"

namespace engine {

namespace {
constexpr std::uint64_t kLcgMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kLcgIncrement = 0xB;
constexpr std::uint64_t kLcgMask = (1ULL << 48) - 1;
}  // namespace

void Random::Lrand48::seed(long value) {
    // A seed of 1 gives the state 0x1330E; bits of a wider long above the low 32 are dropped.
    state_ = ((static_cast<std::uint64_t>(value) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

long Random::Lrand48::next() {
    state_ = (kLcgMultiplier * state_ + kLcgIncrement) & kLcgMask;
    // The top 31 of the 48 state bits, which are more random than the low ones.
    return static_cast<long>(state_ >> 17);
}

double Random::Lrand48::nextDouble() {
    state_ = (kLcgMultiplier * state_ + kLcgIncrement) & kLcgMask;
    return static_cast<double>(state_) / static_cast<double>(1ULL << 48);
}

void Random::RandR::seed(std::uint32_t value) {
    // A zero word would stay zero through the whole recurrence below.
    std::int32_t word = value == 0 ? 1 : static_cast<std::int32_t>(value);
    table_[0] = word;
    for (int i = 1; i < 31; ++i) {
        // 16807 * word % 2147483647 without overflow (Schrage's method).
        const std::int32_t hi = word / 127773;
        const std::int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) {
            word += 2147483647;
        }
        table_[i] = word;
    }
    front_ = 3;
    rear_ = 0;
    // Discards ten rounds of the 31-word table, so that the first results handed out are well
    // mixed.
    for (int i = 0; i < 310; ++i) {
        next();
    }
}

std::int32_t Random::RandR::next() {
    // Added as unsigned, because the sum is meant to wrap and signed overflow is undefined.
    const std::uint32_t sum =
        static_cast<std::uint32_t>(table_[front_]) + static_cast<std::uint32_t>(table_[rear_]);
    table_[front_] = static_cast<std::int32_t>(sum);
    front_ = (front_ + 1) % 31;
    rear_ = (rear_ + 1) % 31;
    return static_cast<std::int32_t>((sum >> 1) & 0x7FFFFFFF);
}

Random::Mt19937& Random::spins() {
    static Mt19937 stream;
    return stream;
}

Random::Lrand48& Random::lrand48() {
    static Lrand48 stream;
    return stream;
}

Random::RandR& Random::rand() {
    static RandR stream;
    return stream;
}

Random::Mt19937& Random::cosmetic() {
    static Mt19937 stream;
    return stream;
}

void Random::seedAll(std::uint32_t seed) {
    spins().seed(seed);
    lrand48().seed(static_cast<long>(seed));
    rand().seed(seed);
    // A different seed, so cosmetic draws are not a copy of the spin sequence.
    cosmetic().seed(seed ^ 0x9E3779B9U);
}

}  // namespace engine
