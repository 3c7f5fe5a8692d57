#pragma once

// The reel display on the fixture machine tests/fixtures/slots/Reels (written by its generate.py):
// a 480 x 320 headless surface on which design points are pixels, the machine's 5 x 3 grid, and
// frames driven the way the machine screen drives them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Random.h"
#include "studio/slots/ReelStripSimulator.h"
#include "studio/slots/SlotStateEvaluator.h"
#include "tests/slots/SlotTestSupport.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace reels_test {

inline const std::string kMachine = std::string(GLH_FIXTURES_DIR) + "/slots/Reels/";

// The fixture's strips, as generate.py writes them.
inline const std::vector<std::vector<int>>& strips() {
    static const std::vector<std::vector<int>> value = {
        {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 6, 0, 11, 10, 9, 7, 7, 7, 2},
        {2, 3, 11, 4, 5, 0, 1, 6, 8, 8, 8, 9, 3},           {3, 4, 5, 6, 0, 1, 2, 11, 9, 10, 7, 7, 7},
        {4, 5, 6, 0, 1, 2, 3, 9, 10, 11, 8, 8, 1, 2, 3},
    };
    return value;
}

// A symbol part's flat colour in the fixture, by sprite key.
struct PartColour {
    const char* key;
    std::uint8_t r, g, b;
};
inline const std::vector<PartColour>& partColours() {
    static const std::vector<PartColour> value = {
        {"0", 200, 0, 0},       {"1", 0, 200, 0},     {"2", 0, 0, 200},      {"3", 200, 200, 0},
        {"4", 200, 0, 200},     {"5", 0, 200, 200},   {"6", 255, 128, 0},    {"7", 128, 0, 255},
        {"8", 0, 128, 64},      {"9", 255, 255, 255}, {"10", 128, 128, 128}, {"11", 128, 64, 0},
        {"7_a", 255, 128, 192}, {"7_b", 64, 64, 160}, {"8_a", 160, 255, 96},
    };
    return value;
}
// The three frames of symbol 5's win animation "win5".
inline const std::vector<PartColour>& winColours() {
    static const std::vector<PartColour> value = {
        {"win5/0", 255, 215, 0}, {"win5/1", 255, 240, 140}, {"win5/2", 230, 160, 0}};
    return value;
}

// The key whose colour the pixel shows, "none" for the black background, "?" for anything else.
inline std::string keyOfColour(const testing_support::Rgba& pixel) {
    for (const auto* table : {&partColours(), &winColours()}) {
        for (const PartColour& part : *table) {
            if (testing_support::rgbNear(pixel, part.r, part.g, part.b, 3)) {
                return part.key;
            }
        }
    }
    return testing_support::rgbNear(pixel, 0, 0, 0, 3) ? "none" : "?" + testing_support::describe(pixel);
}

// The sprite key a settled cell shows for a symbol whose run on the strip reaches `above` cells
// above it: parts in order, the last existing part again where the machine has no more.
inline std::string expectedPart(int symbol, int above) {
    const int parts = symbol == 7 ? 3 : symbol == 8 ? 2 : 1;
    const int repeat = above < parts ? above : (above - 1) % parts;
    return repeat == 0 ? std::to_string(symbol)
                       : std::to_string(symbol) + "_" + static_cast<char>('a' + repeat - 1);
}

// The grid (row by row) the reels show with these stops on the fixture strips.
inline std::vector<int> gridOfStops(const std::vector<int>& stops, int rows = 3) {
    const int cols = static_cast<int>(stops.size());
    std::vector<int> grid(static_cast<std::size_t>(cols * rows));
    for (int reel = 0; reel < cols; ++reel) {
        const auto& strip = strips()[static_cast<std::size_t>(reel)];
        for (int row = 0; row < rows; ++row) {
            grid[static_cast<std::size_t>(row * cols + reel)] =
                strip[(static_cast<std::size_t>(stops[static_cast<std::size_t>(reel)] + row)) % strip.size()];
        }
    }
    return grid;
}

inline engine::Array* boxedGrid(const std::vector<int>& grid) {
    engine::Array* array = engine::Array::create();
    for (int symbol : grid) {
        array->addObject(lumora::BoxedNumber<int>::numberWithValue(symbol));
    }
    return array;
}

// Records reel callbacks and "spin_completed" in one journal: "reel N" and "completed".
class SpinJournal : public engine::Object {
public:
    SpinJournal() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            this, &SpinJournal::onCompleted, kestrane::ReelStripSimulator::kSpinCompleted);
    }
    ~SpinJournal() override {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
            this, kestrane::ReelStripSimulator::kSpinCompleted);
    }
    void onReel(engine::Object* reel) {
        entries.push_back("reel " + std::to_string(static_cast<lumora::BoxedNumber<int>*>(reel)->getValue()));
    }
    void onCompleted(engine::Object*) { entries.push_back("completed"); }

    std::vector<std::string> entries;
};

// Lines of the fixture's 5 x 3 grid: middle, top, bottom, V, inverted V.
inline void setFixtureLines() {
    const std::vector<std::vector<int>> rows = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2}};
    const std::vector<std::int32_t> cells = slots_test::lineCells(rows, 5);
    auto* evaluator = new kestrane::SlotStateEvaluator();
    evaluator->SetLines(cells.data(), static_cast<int>(rows.size()), 5);
    evaluator->release();
}

// The fixture machine loaded on a fresh reel display. Cells are 40 points apart, the top-left
// centred at (60, 260); symbols are 36 points square.
class ReelDisplayTest : public testing::Test {
protected:
    static constexpr float kAnchorX = 60.0f;
    static constexpr float kAnchorY = 260.0f;
    static constexpr float kCell = 40.0f;
    static constexpr int kLines = 5;

    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        auto* layer = new lumora::LMRGameLayer();
        layer->FitWindow({static_cast<float>(gl.width()), static_cast<float>(gl.height())});
        layer->release();
        slots_test::setMachine(5, 3, 9, 10, 11, 0);
        kestrane::SlotEngineConstants::numSymbolsForBonus = 3;
        kestrane::SlotEngineConstants::minSymbolsForFreespin = 3;
        engine::Random::seedAll(20261226);
        setFixtureLines();
        evaluator = new kestrane::SlotStateEvaluator();
        reels = makeReels();
        reels->LoadContent();
        ASSERT_TRUE(reels->IsLoaded()) << reels->GetLoadError();
    }

    void TearDown() override {
        for (kestrane::ResultObject* result : results) {
            result->release();
        }
        if (reels) {
            reels->UnloadContent();
            reels->release();
        }
        if (evaluator) {
            evaluator->release();
        }
        lumora::LMRTextureCache::CleanUpTextures();
    }

    static kestrane::ReelStripSimulator* makeReels(const std::string& folder = kMachine) {
        auto* display = new kestrane::ReelStripSimulator(folder);
        display->setAnchorIcon({kAnchorX, kAnchorY});
        display->setRightIcon({kAnchorX + kCell, kAnchorY});
        display->setBottomIcon({kAnchorX, kAnchorY - kCell - 3.0f});  // the row pitch is 3 points less
        return display;
    }

    // Evaluates the grid on the fixture's lines and starts the spin; the result stays alive.
    kestrane::ResultObject* spin(const std::vector<int>& grid) {
        engine::Array* boxed = boxedGrid(grid);
        kestrane::ResultObject* result = evaluator->EvaluateState(boxed, kLines, 1);
        results.push_back(result);
        reels->StartSpin(boxed, result);
        return result;
    }

    // One frame as the machine screen runs it: the frame step, the drawing, the win lines, then the
    // frame's notifications and autorelease pool.
    void frame(bool draw = true) {
        reels->Update();
        if (draw) {
            gl.beginDirectDrawing(0, 0, 0, 1);
            reels->Draw();
            reels->DrawLines();
        }
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
    }

    // Frames until the last reel stops; the number of frames, or -1 after `limit`.
    int runUntilStopped(int limit = 2000) {
        for (int frames = 1; frames <= limit; ++frames) {
            frame();
            if (!reels->getIsSpinning()) {
                return frames;
            }
        }
        return -1;
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    // What the cell's centre shows on the surface just drawn.
    std::string keyAtCell(int reel, int row) {
        gl.readBack();
        return keyOfColour(gl.pixel(static_cast<int>(kAnchorX + kCell * static_cast<float>(reel)),
                                    static_cast<int>(kAnchorY - kCell * static_cast<float>(row))));
    }

    testing_support::HeadlessGL gl{480, 320};
    testing_support::DisplayScope display{true};
    slots_test::SlotStateGuard guard;
    kestrane::SlotStateEvaluator* evaluator = nullptr;
    kestrane::ReelStripSimulator* reels = nullptr;
    std::vector<kestrane::ResultObject*> results;
};

}  // namespace reels_test
