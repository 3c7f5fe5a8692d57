/*
 * Checks how a meter cuts its sprite frame down to a fraction, for an upright and a turned copy of
 * the same bar. Each test loads the two-frame sheet, gives a meter a frame by name, sets the
 * fraction and reads back the draw rectangle, with the offsets where the cut can move them. The
 * sheet has to be loaded before a frame is asked for by name, and the frame set before the
 * fraction that cuts it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "studio/widgets/meters/KEMeterObject.h"
#include "tests/support/LumoraDisplay.h"

using kestrane::KEMeterObject;

namespace {

// "bars/flat": 200 x 100 at (10, 20), trimmed at (3, 4) in a 210 x 110 picture; "bars/turned" the
// same, lying turned in its sheet.
void loadBars() {
    // The entries carry ".png" but the tests look them up without it. Both use the same numbers,
    // so any difference in the results comes from the rotated flag alone.
    const std::string description =
        "{\"meta\": {\"image\": \"bars.png\"}, \"frames\": ["
        "{\"filename\": \"bars/flat.png\", \"frame\": {\"x\": 10, \"y\": 20, \"w\": 200, \"h\": 100},"
        " \"rotated\": false, \"sourceSize\": {\"w\": 210, \"h\": 110}, \"spriteSourceSize\": {\"x\": 3, "
        "\"y\": 4}},"
        "{\"filename\": \"bars/turned.png\", \"frame\": {\"x\": 10, \"y\": 20, \"w\": 200, \"h\": 100},"
        " \"rotated\": true, \"sourceSize\": {\"w\": 210, \"h\": 110}, \"spriteSourceSize\": {\"x\": 3, "
        "\"y\": 4}}"
        "]}";
    ASSERT_NE(lumora::LMRSpriteFrameCache::GetInstance()->AddFramesFromDict(description, false), nullptr);
}

struct Cut {
    float x, y, w, h, ox, oy;
};

}  // namespace

TEST(KEMeterObject, CutsTheFramePerType) {
    testing_support::DisplayScope scope(false);
    loadBars();
    KEMeterObject probe(0);
    probe.LoadFrameWithName("bars/flat");
    ASSERT_NE(probe.GetSpriteFrame(), nullptr);
    // The frame's own trim offset as the display object reads it.
    const float ox = probe.GetOffsetX();
    const float oy = probe.GetOffsetY();

    // Types 0 and 1 cut the width, 2 and 3 the height. Flat type 2 at 0.4 reads from y 20 + 60 =
    // 80, while flat type 3 keeps y 20 and adds 60 to the offset. In a turned frame the picture's
    // width runs along the sheet's y, so type 1 at 0.25 starts at 20 + 150 = 170.
    struct Case {
        int type;
        bool rotated;
        float fraction;
        Cut expected;
    };
    // w 200, h 100: at 0.25 the cut-away width is 150; at 0.4 the cut-away height is 60.
    const std::vector<Case> cases = {
        {0, false, 0.25f, {10, 20, 50, 100, ox, oy}},     {0, true, 0.25f, {10, 20, 50, 100, ox, oy}},
        {1, false, 0.25f, {10, 20, 50, 100, ox, oy}},     {1, true, 0.25f, {10, 170, 50, 100, ox + 150, oy}},
        {2, false, 0.4f, {10, 80, 200, 40, ox, oy}},      {2, true, 0.4f, {10, 20, 200, 40, ox, oy}},
        {3, false, 0.4f, {10, 20, 200, 40, ox, oy + 60}}, {3, true, 0.4f, {70, 20, 200, 40, ox, oy + 60}},
        {2, false, 1.0f, {10, 20, 200, 100, ox, oy}},     {3, false, 1.0f, {10, 20, 200, 100, ox, oy}},
        {0, false, 0.0f, {10, 20, 0, 100, ox, oy}},       {2, false, 0.0f, {10, 120, 200, 0, ox, oy}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << (c.rotated ? " rotated" : "") << " at " << c.fraction);
        KEMeterObject meter(c.type);
        meter.LoadFrameWithName(c.rotated ? "bars/turned" : "bars/flat");
        // The expected offsets were read from the flat frame, so the turned one has to start from
        // the same value.
        ASSERT_EQ(meter.GetOffsetX(), ox);
        meter.SetMeterTo(c.fraction);
        EXPECT_FLOAT_EQ(meter.getMeterLength(), c.fraction);
        const lumora::LMRRectangle* rect = meter.GetDrawRect();
        EXPECT_FLOAT_EQ(rect->x, c.expected.x);
        EXPECT_FLOAT_EQ(rect->y, c.expected.y);
        EXPECT_FLOAT_EQ(rect->width, c.expected.w);
        EXPECT_FLOAT_EQ(rect->height, c.expected.h);
        EXPECT_FLOAT_EQ(meter.GetOffsetX(), c.expected.ox);
        EXPECT_FLOAT_EQ(meter.GetOffsetY(), c.expected.oy);
    }
}

// Type 3 changes both height and offset. At 0.1 the height is 10, so a second cut taken from the
// already cut rectangle would stay at 10 instead of returning to 100.
TEST(KEMeterObject, SettingBackToFullRestoresTheFrame) {
    testing_support::DisplayScope scope(false);
    loadBars();
    KEMeterObject meter(3);
    meter.LoadFrameWithName("bars/flat");
    const float oy = meter.GetOffsetY();
    meter.SetMeterTo(0.1f);
    meter.SetMeterTo(1.0f);
    EXPECT_FLOAT_EQ(meter.GetDrawRect()->height, 100);
    EXPECT_FLOAT_EQ(meter.GetOffsetY(), oy);
}

// Type 7 matches no way of cutting, so the width stays 200; a meter without a frame has nothing to
// cut and stays at 0.
TEST(KEMeterObject, OtherTypesAndMissingFramesOnlyStoreTheFraction) {
    testing_support::DisplayScope scope(false);
    loadBars();
    KEMeterObject unknown(7);
    unknown.LoadFrameWithName("bars/flat");
    unknown.SetMeterTo(0.5f);
    EXPECT_FLOAT_EQ(unknown.getMeterLength(), 0.5f);
    EXPECT_FLOAT_EQ(unknown.GetDrawRect()->width, 200);

    KEMeterObject bare(0);
    bare.SetMeterTo(0.5f);
    EXPECT_FLOAT_EQ(bare.getMeterLength(), 0.5f);
    EXPECT_FLOAT_EQ(bare.GetDrawRect()->width, 0);
}
