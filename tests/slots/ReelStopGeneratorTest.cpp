/*
 * Checks the random numbers behind the reel stops: the raw generator, the seeding of each stream,
 * the reduction of an output to a range, and the evenness of the result. Expected values come from
 * the standard library's engine, the C library's generators and scripted outputs. The streams are
 * shared by the whole process, so tests that draw from them seed them first. One draw too many or
 * too few shifts all later values, which is why draw counts matter as much as results.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <deque>
#include <random>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "studio/slots/ReelStopGenerator.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SpinGenerator.h"
#include "tests/slots/SlotTestSupport.h"

namespace {

using kestrane::DrawInRangeByRemainder;
using kestrane::SlotMachineUtils;

TEST(ReelStopStreams, RawStreamIsTheStandardMersenneTwister) {
    engine::Random::Mt19937 stream;  // unseeded: the standard default seed 5489
    std::mt19937 reference;
    std::uint32_t output = 0;
    for (int i = 0; i < 10000; ++i) {
        output = stream.next();
        ASSERT_EQ(output, reference()) << "output " << i + 1;
    }
    // The C++ standard fixes this value as the 10000th output of a default-seeded mt19937, so the
    // check does not rest on the reference engine alone.
    EXPECT_EQ(output, 4123659995u);
}

TEST(ReelStopStreams, SeedingDiscards37OutputsThenFollowsTheStandardEngine) {
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    for (std::uint32_t seed : {0u, 1u, 5489u, 20261226u, 4294967295u}) {
        utils->SeedStreams(seed);
        std::mt19937 reference(seed);
        reference.discard(37);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(utils->getReelStopGenerator().NextOutput(), reference())
                << "seed " << seed << " draw " << i;
        }
        // Stops drawn through IRandomX come from the same outputs.
        utils->SeedStreams(seed);
        slots_test::ReferenceStops stops(seed);
        // All lengths draw from one running stream, so a wrong number of draws at one length also
        // shows at the lengths after it.
        for (int length : {1, 3, 20, 37, 64, 512, 1000}) {
            ASSERT_EQ(utils->IRandomX(0, length - 1), stops.draw(0, length - 1)) << "seed " << seed;
        }
    }
}

TEST(ReelStopStreams, SecondaryStreamsFollowThePosixGenerators) {
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    utils->SeedStreams(1);
    // These are the first outputs of srand48(1): unlike the reel stream, this one discards nothing
    // after seeding.
    EXPECT_EQ(utils->Lrand48(), 89400484);
    EXPECT_EQ(utils->Lrand48(), 976015093);
    EXPECT_EQ(utils->Lrand48(), 1792756325);

    utils->SeedStreams(77);
    srand48(77);
    srandom(77);
    // Alternating the two calls shows that each stream keeps its own state; a shared one would
    // drift from the C library at once.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(utils->Lrand48(), lrand48());
        ASSERT_EQ(utils->Rand(), static_cast<std::int32_t>(random()));
    }
}

TEST(ReelStopStreams, CreationKeepsAGivenSeedAndSeedsFreshStreamsWithTheTime) {
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    // The host's --seed seeds every engine stream before the slot engine starts.
    engine::Random::seedAll(4242);
    // The spin stream has already been seeded, so creation keeps 4242 and still applies the 37
    // discards. The lrand48 stream starts at its first output for that seed.
    SlotMachineUtils::SeedOnCreation();
    std::mt19937 reference(4242);
    reference.discard(37);
    EXPECT_EQ(utils->getReelStopGenerator().NextOutput(), reference());
    srand48(4242);
    EXPECT_EQ(utils->Lrand48(), lrand48());

    // Without a seed the streams take the time in seconds, whatever was drawn from lrand48 before.
    engine::Clock::setFixedMilliseconds(1766700000000);
    // Puts back an unseeded generator, the state in which creation turns to the clock for a seed.
    engine::Random::spins() = engine::Random::Mt19937();
    utils->Lrand48();
    SlotMachineUtils::SeedOnCreation();
    // The fixed clock of 1766700000000 ms divided by 1000 gives this seed, which fits in 32 bits.
    std::mt19937 timed(1766700000u);
    timed.discard(37);
    EXPECT_EQ(utils->getReelStopGenerator().NextOutput(), timed());
    srand48(1766700000L);
    EXPECT_EQ(utils->Lrand48(), lrand48());
}

TEST(ReelStopStreams, CosmeticDrawsNeverShiftASpin) {
    slots_test::SlotStateGuard guard;
    slots_test::setMachine(5, 3, 9, 10, 11, 0);
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    utils->isQuiet = true;
    const kestrane::ReelStrips strips = slots_test::plainStrips(
        {{1, 2, 3, 4, 5, 6, 7}, {8, 9, 10}, {1, 1, 2}, {3, 4, 5, 6}, {7, 8, 9, 10, 11}});
    // One entry per visible cell: 5 reels x 3 rows = 15.
    std::int32_t first[15];
    std::int32_t second[15];
    utils->SeedStreams(9);
    kestrane::SpinGenerator::GenerateSpin(strips, kestrane::SpinGenerator::NormalSpin, first);
    // The same seed puts both spins at the same starting point, so the 1000 cosmetic draws are the
    // only difference between them.
    utils->SeedStreams(9);
    for (int i = 0; i < 1000; ++i) {
        utils->CosmeticRandom();
    }
    kestrane::SpinGenerator::GenerateSpin(strips, kestrane::SpinGenerator::NormalSpin, second);
    EXPECT_TRUE(std::equal(first, first + 15, second));
}

// IRandomX with a scripted source: which outputs are rejected and what the accepted ones give.
TEST(IRandomX, RejectsTheIncompleteTopIntervalOnly) {
    struct Case {
        const char* what;
        std::int32_t min;
        // Inclusive, so 10 to 17 is a range of length 8.
        std::int32_t max;
        std::deque<std::uint32_t> outputs;
        std::int32_t expected;
        // Counts rejected outputs as well as the accepted one.
        std::size_t draws;
    };
    // With length L = max - min + 1, outputs from 2^32 - (2^32 mod L) upwards are drawn again, and
    // an accepted one gives min + output mod L. For 100 to 119 the limit is 4294967280: the first
    // two outputs are rejected, then 41 mod 20 = 1 gives 101. In the long and full ranges the
    // length itself does not fit in a signed 32-bit integer.
    const std::vector<Case> cases = {
        // 2^32 mod 3 = 1: only the very top output is rejected.
        {"length 3, top output rejected", 0, 2, {4294967295u, 7u}, 1, 2},
        {"length 3, just below the top", 0, 2, {4294967294u}, 2, 1},
        // Length 3e9 leaves 1294967296 outputs in the incomplete interval [3e9, 2^32).
        {"long range, two rejections",
         -1500000000,
         1499999999,
         {3000000000u, 4294967295u, 5u},
         -1499999995,
         3},
        {"long range, last complete output", -1500000000, 1499999999, {2999999999u}, 1499999999, 1},
        {"power of two never rejects", 10, 17, {4294967295u}, 17, 1},
        {"full 32-bit range never rejects", INT_MIN, INT_MAX, {4294967295u}, INT_MAX, 1},
        {"min equals max draws nothing", 5, 5, {}, 5, 0},
        {"length 20: 2^32 mod 20 = 16 rejected", 100, 119, {4294967280u, 4294967295u, 41u}, 101, 3},
        {"length 20: last accepted output", 100, 119, {4294967279u}, 119, 1},
    };
    for (const Case& c : cases) {
        // The case is const and the source below consumes its script, so it works on a copy.
        std::deque<std::uint32_t> outputs = c.outputs;
        std::size_t draws = 0;
        const std::int32_t value = DrawInRangeByRemainder(
            [&] {
                ++draws;
                // Returning 0 after the failure ends the draw, because 0 is below the rejection
                // limit of any length; the loop cannot spin on an empty script.
                if (outputs.empty()) {
                    ADD_FAILURE() << c.what << ": drew more than scripted";
                    return 0u;
                }
                const std::uint32_t output = outputs.front();
                outputs.pop_front();
                return output;
            },
            c.min, c.max);
        EXPECT_EQ(value, c.expected) << c.what;
        EXPECT_EQ(draws, c.draws) << c.what;
    }
}

// The stop of a plain strip takes its remainder without a division; it must be the remainder for
// every strip length and output, the ends of the 32-bit range included.
TEST(IRandomX, RemainderByFactorIsTheRemainder) {
    std::mt19937 random(5);
    for (std::uint32_t length = 1; length <= 4096; ++length) {
        // Depends on the length alone, so one factor serves all values tested against that length.
        const std::uint64_t factor = kestrane::RemainderFactor(length);
        // The edges sit where the remainder wraps: for length 20, 19 gives 19 and 20 gives 0. The
        // last one is the largest output a draw accepts.
        const std::uint32_t edges[] = {0u,
                                       1u,
                                       length - 1,
                                       length,
                                       4294967295u,
                                       4294967295u - length,
                                       kestrane::RejectionLimit(length) - 1};
        for (std::uint32_t value : edges) {
            ASSERT_EQ(kestrane::RemainderByFactor(value, length, factor), value % length)
                << value << " % " << length;
        }
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t value = static_cast<std::uint32_t>(random());
            ASSERT_EQ(kestrane::RemainderByFactor(value, length, factor), value % length)
                << value << " % " << length;
        }
    }
}

TEST(IRandomX, IsUniformOverASmallRange) {
    SlotMachineUtils* utils = SlotMachineUtils::GetInstance();
    // A fixed seed makes the counts the same on each run, so the statistical check below cannot
    // fail by chance from one run to the next.
    utils->SeedStreams(123);
    int counts[7] = {};
    const int draws = 70000;
    for (int i = 0; i < draws; ++i) {
        const int value = utils->IRandomX(3, 9);
        // The two range checks come before the count because value - 3 indexes an array of 7; an
        // assertion failure leaves the test first.
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 9);
        ++counts[value - 3];
    }
    // Chi-square with 6 degrees of freedom; 22.5 is beyond the 0.1% point.
    double chi = 0;
    for (int count : counts) {
        // 70000 / 7 = 10000 per value; a count of 10100 would add 100 x 100 / 10000 = 1 to the
        // sum.
        const double expected = draws / 7.0;
        chi += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chi, 22.5);
}

}  // namespace
