#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The process's random streams. Every draw of the game goes through one of them, so that a run
// seeded the same way replays the same outcomes. They belong to the GL thread.
class Random {
public:
    // The 32-bit Mersenne Twister (std::mt19937), used for reel stops.
    class Mt19937 {
    public:
        void seed(std::uint32_t value) { engine_.seed(value); }
        std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }
        void discard(unsigned long long count) { engine_.discard(count); }

    private:
        std::mt19937 engine_;  // default seed 5489, as std::mt19937
    };

    // The POSIX 48-bit linear congruential generator: the sequence of srand48/lrand48/drand48.
    class Lrand48 {
    public:
        // As srand48: the low 32 bits of the seed, then 0x330E.
        void seed(long value);
        // 0 to 2^31 - 1, as lrand48.
        long next();
        // [0, 1), as drand48.
        double nextDouble();

    private:
        std::uint64_t state_ = 0x1234ABCD330EULL;  // the C library's state before any srand48
    };

    // The C library's rand()/random() additive generator (degree 31), giving 0 to 2147483647.
    class RandR {
    public:
        RandR() { seed(1); }
        // As srandom; a seed of 0 counts as 1.
        void seed(std::uint32_t value);
        std::int32_t next();

    private:
        std::int32_t table_[31];
        int front_ = 3;
        int rear_ = 0;
    };

    static Mt19937& spins();
    static Lrand48& lrand48();
    static RandR& rand();
    // Effects that must never shift a spin's outcome (colours of lines, particles).
    static Mt19937& cosmetic();

    // Seeds every stream from one value (the host's --seed option, tests).
    static void seedAll(std::uint32_t seed);
};

}  // namespace engine
