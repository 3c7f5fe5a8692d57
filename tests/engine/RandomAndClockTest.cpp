/*
 * Pins the random streams and the engine clock to outside references. Each stream is seeded and
 * drawn in step with its standard or C library counterpart, so one draw too many or too few on
 * either side shifts everything after it and fails. The streams behind seedAll and the clock are
 * static state shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

namespace {

TEST(RandomStreams, Mt19937MatchesTheStandardEngine) {
    for (std::uint32_t seed : {0u, 1u, 5489u, 4294967295u}) {
        engine::Random::Mt19937 stream;
        stream.seed(seed);
        std::mt19937 reference(seed);
        // Both sides skip 37 draws, so discard is checked along with next. The 1000 draws that
        // follow run past the engine's 624-word state, which covers a regeneration in mid-run.
        reference.discard(37);
        stream.discard(37);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(stream.next(), reference()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(RandomStreams, Lrand48GivesThePosixSequence) {
    engine::Random::Lrand48 stream;
    stream.seed(1);
    EXPECT_EQ(stream.next(), 89400484);
    EXPECT_EQ(stream.next(), 976015093);
    EXPECT_EQ(stream.next(), 1792756325);

    // And it agrees with the C library for other seeds and for drand48.
    for (long seed : {0L, 7L, 123456789L, -5L}) {
        stream.seed(seed);
        srand48(seed);
        for (int i = 0; i < 200; ++i) {
            // Integer and double draws alternate on one state, as in the C library, so nextDouble
            // must advance it by exactly one step.
            ASSERT_EQ(stream.next(), lrand48()) << "seed " << seed;
            ASSERT_EQ(stream.nextDouble(), drand48()) << "seed " << seed;
        }
    }
}

TEST(RandomStreams, RandStreamMatchesTheCLibrary) {
    engine::Random::RandR stream;
    for (unsigned seed : {0u, 1u, 42u, 2147483647u, 4294967295u}) {
        stream.seed(seed);
        srandom(seed);
        for (int i = 0; i < 500; ++i) {
            ASSERT_EQ(stream.next(), static_cast<std::int32_t>(random())) << "seed " << seed;
        }
    }
}

TEST(RandomStreams, SeedAllMakesRunsReproducibleAndKeepsCosmeticApart) {
    engine::Random::seedAll(99);
    const std::uint32_t spin = engine::Random::spins().next();
    const std::uint32_t cosmetic = engine::Random::cosmetic().next();
    const long lcg = engine::Random::lrand48().next();
    engine::Random::seedAll(99);
    EXPECT_EQ(engine::Random::spins().next(), spin);
    EXPECT_EQ(engine::Random::cosmetic().next(), cosmetic);
    EXPECT_EQ(engine::Random::lrand48().next(), lcg);
    EXPECT_NE(spin, cosmetic);
}

TEST(EngineClock, FixedClockCanBeSetAndAdvanced) {
    engine::Clock::setFixedMilliseconds(1700000000123);
    EXPECT_EQ(engine::Clock::nowMilliseconds(), 1700000000123);
    EXPECT_EQ(engine::Clock::nowSeconds(), 1700000000);
    // The steady clock has no absolute value to expect, so only its change by the same 2500 is
    // checked.
    const std::int64_t steady = engine::Clock::steadyMilliseconds();

    engine::Clock::advanceMilliseconds(2500);
    EXPECT_EQ(engine::Clock::nowMilliseconds(), 1700000002623);
    EXPECT_EQ(engine::Clock::steadyMilliseconds(), steady + 2500);

    // -1500 ms is -1.5 s: cutting towards zero would give -1, flooring gives -2.
    engine::Clock::setFixedMilliseconds(-1500);
    EXPECT_EQ(engine::Clock::nowSeconds(), -2);  // floored, as time() counts

    // Gives up the fixed time, which would otherwise stay in force for later tests in this
    // process.
    engine::Clock::useSystemTime();
    EXPECT_FALSE(engine::Clock::isFixed());
    EXPECT_GT(engine::Clock::nowSeconds(), 1700000000);
}

}  // namespace
