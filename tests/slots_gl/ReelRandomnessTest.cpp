// What the reel display draws at random (start grid, line and anticipation colours) comes from the
// cosmetic stream: drawing never moves the streams that decide spins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Random.h"
#include "studio/slots/SlotMachineUtils.h"
#include "studio/slots/SpinGenerator.h"
#include "tests/slots_gl/ReelTestSupport.h"

namespace {

using reels_test::gridOfStops;
using reels_test::ReelDisplayTest;

class ReelRandomnessTest : public ReelDisplayTest {
protected:
    struct Outcome {
        std::vector<std::vector<int>> grids;
        long nextLrand48 = 0;
        std::uint32_t nextSpinDraw = 0;
    };

    // Seeded spins from the generator, played with or without drawing and long pauses between them.
    Outcome play(bool drawing) {
        engine::Random::seedAll(4242);
        reels->UnloadContent();
        reels->LoadContent();
        engine::Dictionary* values = slots_test::reelValues(reels_test::strips());
        values->retain();
        Outcome outcome;
        for (int i = 0; i < 4; ++i) {
            auto* grid = engine::autoreleased(new engine::Array());
            kestrane::SpinGenerator::GenerateSpin(values, 3, grid);
            std::vector<int> cells;
            for (engine::Object* cell : *grid) {
                cells.push_back(static_cast<lumora::BoxedNumber<int>*>(cell)->getValue());
            }
            // Every other spin lands bonus symbols on reels 1 and 2, so its last reels run anticipated.
            spin(i % 2 == 1 ? gridOfStops({13, 5, 3, 0, 0}) : cells);
            while (reels->getIsSpinning()) {
                frame(drawing);
            }
            if (drawing) {
                runFrames(1000);
            }
            outcome.grids.emplace_back(reels->GetCurrentGrid(), reels->GetCurrentGrid() + 15);
        }
        values->release();
        outcome.nextLrand48 = engine::Random::lrand48().next();
        outcome.nextSpinDraw = engine::Random::spins().next();
        return outcome;
    }
};

TEST_F(ReelRandomnessTest, DrawingBetweenSeededSpinsChangesNeitherTheGridsNorTheOutcomeStreams) {
    const Outcome quiet = play(false);
    const Outcome drawn = play(true);
    EXPECT_EQ(quiet.grids, drawn.grids);
    EXPECT_EQ(quiet.nextLrand48, drawn.nextLrand48);
    EXPECT_EQ(quiet.nextSpinDraw, drawn.nextSpinDraw);
}

TEST_F(ReelRandomnessTest, TheFirstRunningAnticipatedReelIsFramedByABoxOrTheMachinesArt) {
    struct Case {
        const char* name;
        bool art;
    };
    for (const Case& c : {Case{"box in a random bright colour", false}, Case{"side art", true}}) {
        SCOPED_TRACE(c.name);
        if (c.art) {
            reels->SetSideAnticipationAnimation(engine::String::create("antic"));
        }
        // Bonus symbols on reels 1 and 2 mark reels 3 to 5.
        spin(gridOfStops({13, 5, 3, 0, 0}));
        int framed = 0;
        while (reels->getIsSpinning()) {
            frame();
            if (!reels->IsReelStopped(1) || reels->IsReelStopped(2)) {
                continue;
            }
            gl.readBack();
            // The box's sides run 15 points left and right of the column's centre (140), the art is
            // centred there; each is drawn over the running symbols.
            const testing_support::Rgba side = gl.pixel(125, 220);
            if (c.art) {
                const bool artColour = testing_support::rgbNear(side, 255, 60, 60, 3) ||
                                       testing_support::rgbNear(side, 255, 160, 160, 3);
                EXPECT_TRUE(artColour) << testing_support::describe(side);
            } else {
                for (std::uint8_t component : {side.r, side.g, side.b}) {
                    EXPECT_GE(component, 154) << testing_support::describe(side);
                    EXPECT_LE(component, 255) << testing_support::describe(side);
                }
            }
            ++framed;
        }
        EXPECT_GT(framed, 10);
    }
}

}  // namespace
