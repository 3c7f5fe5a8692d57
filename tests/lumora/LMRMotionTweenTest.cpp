/*
 * Checks how motion XML files become per-frame channels of position, scale, rotation and alpha,
 * and how a cache keeps the loaded motions by name. The inputs are fixture files or small
 * documents written to the temp directory, and the results are compared with a separate Python
 * reading or with hand-worked values. The display settings and the cache are process-wide
 * singletons, so the fixture sets the display before each test and clears both afterwards. Log
 * captures count the warnings and errors that loading reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Motion/LMRMotionTween.h"
#include "LMREngine/Motion/LMRMotionTweenCache.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

namespace {

using lumora::LMRMotionTween;
using lumora::LMRMotionTweenCache;

// Ends with a slash because the tests append bare file names to it.
const std::string kMotionFixtures = std::string(GLH_FIXTURES_DIR) + "/motion/";

// Motions are reference counted, so the owning pointer gives up its reference with release()
// instead of deleting the object.
struct MotionDeleter {
    void operator()(LMRMotionTween* motion) const { motion->release(); }
};
using MotionPtr = std::unique_ptr<LMRMotionTween, MotionDeleter>;

// Loading returns the motion itself even when the file is missing or malformed, so this check
// fails only for a path that is refused outright, such as one without the .xml extension.
MotionPtr load(const std::string& path) {
    MotionPtr motion(new LMRMotionTween());
    EXPECT_EQ(motion->LoadMotionFromFile(path), motion.get()) << path;
    return motion;
}

std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller opens it by the returned path.
    std::ofstream(path) << text;
    return path;
}

// An HD display with the design height 320, as on every device of the game.
class LMRMotionTweenTest : public testing::Test {
protected:
    void SetUp() override {
        lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
        lumora::EngineUtils::GetInstance()->designHeight = 320;
    }
    // Runs after a failed assertion too, so a test that stops early doesn't pass its cached
    // motions or display values on to the next one.
    void TearDown() override {
        LMRMotionTweenCache::GetInstance()->RemoveAllForTesting();
        lumora::EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
    }
};

TEST_F(LMRMotionTweenTest, ChannelsMatchAnIndependentReading) {
    struct Display {
        bool hd;
        int height;
        const char* factorText;
    };
    // Each fixture is read under both displays, replacing the values from SetUp. The engine gets
    // the HD flag while the script gets the matching divisor as text, 2 for HD and 1 otherwise, so
    // the two sides work out the scaling separately.
    for (const Display display : {Display{true, 320, "2"}, Display{false, 640, "1"}})
        for (const char* name : {"coin_spin.xml", "huge.xml"}) {
            SCOPED_TRACE(std::string(name) + (display.hd ? " HD" : " not HD"));
            lumora::EngineUtils::GetInstance()->setIsHDDisplay(display.hd);
            lumora::EngineUtils::GetInstance()->designHeight = display.height;
            const std::string path = kMotionFixtures + name;
            testing_support::LogCapture logs;
            MotionPtr motion = load(path);
            const auto reference = testing_support::runPythonReference(
                "motion_channels.py", {path, display.factorText, std::to_string(display.height)});
            ASSERT_EQ(reference.exitCode, 0) << reference.output;
            std::map<int, std::vector<double>> expected;
            for (const std::string& line : testing_support::outputLines(reference.output)) {
                std::istringstream in(line);
                std::string word;
                in >> word;
                // Each output line is a keyword followed by its values. A frame line holds the
                // frame number, then x, y, scaleX, scaleY, rotation and alpha, the same order as
                // the array of actual values below.
                if (word == "count") {
                    int count = 0;
                    in >> count;
                    EXPECT_EQ(motion->GetFrameCount(), count);
                } else if (word == "symbol") {
                    std::string symbol;
                    in >> symbol;
                    EXPECT_EQ(motion->GetSymbolName(), symbol);
                } else if (word == "spf") {
                    double spf = 0;
                    in >> spf;
                    EXPECT_NEAR(motion->GetSecondsPerFrame(), spf, 1e-6);
                } else if (word == "frame") {
                    int f = 0;
                    std::vector<double> row(6);
                    in >> f >> row[0] >> row[1] >> row[2] >> row[3] >> row[4] >> row[5];
                    expected[f] = row;
                }
            }
            // Frames absent from the output are expected to be zero, so without this check a
            // script that printed no frames would be compared against zeros alone.
            ASSERT_FALSE(expected.empty());
            // Runs over the whole channel capacity, not just the motion's own frames, so a stray
            // write past the last frame is noticed as well.
            for (int f = 0; f < LMRMotionTween::kMaxFrames; ++f) {
                const auto found = expected.find(f);
                const std::vector<double> row =
                    found != expected.end() ? found->second : std::vector<double>(6, 0.0);
                const float actual[6] = {motion->GetX(f),      motion->GetY(f),        motion->GetScaleX(f),
                                         motion->GetScaleY(f), motion->GetRotation(f), motion->GetAlpha(f)};
                for (int c = 0; c < 6; ++c) {
                    EXPECT_NEAR(actual[c], row[static_cast<std::size_t>(c)], 1e-4)
                        << "frame " << f << " channel " << c;
                }
            }
            if (std::string(name) == "huge.xml") {
                // The duration 5000 and the keyframes -1 and 1000 lie outside the channels.
                EXPECT_EQ(logs.count("ignored"), 3u);
            }
        }
}

TEST_F(LMRMotionTweenTest, OffsetsFromTheSourceAndAlphaCarriedForward) {
    const std::string path =
        writeTemp("offsets.xml",
                  "<Motion duration=\"4\"><Source x=\"100\" y=\"50\" rotation=\"10\" scaleX=\"1\" "
                  "scaleY=\"1\" frameRate=\"30\"/>"
                  "<Keyframe index=\"1\" x=\"20\"/>"
                  "<Keyframe index=\"2\" x=\"40\"><Color alphaMultiplier=\"0.5\"/></Keyframe>"
                  "<Keyframe index=\"3\"/></Motion>");
    MotionPtr motion = load(path);
    EXPECT_EQ(motion->GetFrameCount(), 4);
    // Source x is 100 / 2 = 50 on an HD display. Keyframe offsets count from the source, not from
    // the previous keyframe: 50 + 20 / 2 = 60, then 50 + 40 / 2 = 70. Frame 3 names no x and keeps
    // 70. For y the axis is flipped against the design height, 320 - 50 / 2 = 295, and rotation
    // changes sign.
    const float xs[4] = {50, 60, 70, 70};
    const float alphas[4] = {1, 1, 0.5f, 0.5f};
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(motion->GetX(f), xs[f]) << f;
        EXPECT_FLOAT_EQ(motion->GetY(f), 295) << f;
        EXPECT_FLOAT_EQ(motion->GetRotation(f), -10) << f;
        EXPECT_FLOAT_EQ(motion->GetScaleX(f), 1) << f;
        EXPECT_FLOAT_EQ(motion->GetScaleY(f), 1) << f;
        EXPECT_FLOAT_EQ(motion->GetAlpha(f), alphas[f]) << f;
    }
    EXPECT_NEAR(motion->GetSecondsPerFrame(), 1.0 / 30, 1e-7);
}

// NaN reads as 0 and numbers beyond a float's range as its nearest end, offsets included.
TEST_F(LMRMotionTweenTest, NumbersBeyondAFloatOrNotNumbersAreHeldToItsRange) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const std::string path = writeTemp(
        "range.xml",
        "<Motion duration=\"3\"><Source x=\"nan\" y=\"1e40\" rotation=\"inf\" scaleX=\"-1e300\" "
        "scaleY=\"2\" frameRate=\"0\"/>"
        "<Keyframe index=\"1\" x=\"nan\" y=\"-1e300\" rotation=\"nan\" scaleX=\"nan\" scaleY=\"1e39\">"
        "<Color alphaMultiplier=\"1e300\"/></Keyframe>"
        "<Keyframe index=\"2\" x=\"1e300\"><Color alphaMultiplier=\"nan\"/></Keyframe></Motion>");
    MotionPtr motion = load(path);
    struct Frame {
        float x, y, rotation, scaleX, scaleY, alpha;
    };
    // The limit applies after scaling and flipping: y in frame 0 is 320 - 1e40 / 2 = -5e39, held
    // to -kMax, whereas halving an already limited value would give only about -kMax / 2. Frame 2
    // names neither y, rotation nor scales, so it repeats those of frame 1.
    const Frame frames[3] = {
        {0, -kMax, -kMax, -kMax, 2, 1}, {0, kMax, -kMax, 0, kMax, kMax}, {kMax, kMax, -kMax, 0, kMax, 0}};
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(motion->GetX(f), frames[f].x);
        EXPECT_EQ(motion->GetY(f), frames[f].y);
        EXPECT_EQ(motion->GetRotation(f), frames[f].rotation);
        EXPECT_EQ(motion->GetScaleX(f), frames[f].scaleX);
        EXPECT_EQ(motion->GetScaleY(f), frames[f].scaleY);
        EXPECT_EQ(motion->GetAlpha(f), frames[f].alpha);
    }
    EXPECT_EQ(motion->GetSecondsPerFrame(), kMax);  // a frame rate of 0 never moves on
}

TEST_F(LMRMotionTweenTest, PathsAndUnreadableFiles) {
    MotionPtr motion(new LMRMotionTween());
    // The fixture exists as coin_spin.xml, but the loader wants the extension in the path; it
    // returns null and leaves the motion empty.
    EXPECT_EQ(motion->LoadMotionFromFile(kMotionFixtures + "coin_spin"), nullptr);
    EXPECT_EQ(motion->GetFrameCount(), 0);

    const std::string upper = writeTemp("UPPER.XML", "<Motion duration=\"2\"/>");
    // The extension is matched without regard to letter case.
    EXPECT_EQ(load(upper)->GetFrameCount(), 2);

    testing_support::LogCapture logs;
    MotionPtr missing = load(kMotionFixtures + "missing.xml");
    MotionPtr broken = load(writeTemp("broken.xml", "<Motion duration=\"3\"><Source x=\"4\""));
    // One message for the missing file and one for the truncated one.
    EXPECT_EQ(logs.count("Parsing failed in LMRMotionTween"), 2u);
    EXPECT_EQ(missing->GetFrameCount(), 0);
    EXPECT_EQ(broken->GetFrameCount(), 3);  // what was read before the fault stays
    EXPECT_FLOAT_EQ(missing->GetX(0), 0);
}

TEST_F(LMRMotionTweenTest, CacheKeepsOneMotionPerName) {
    LMRMotionTweenCache* cache = LMRMotionTweenCache::GetInstance();
    EXPECT_EQ(cache, LMRMotionTweenCache::GetInstance());
    EXPECT_EQ(cache->GetMotionTweenByName("never loaded"), nullptr);

    // The cache takes the name without the extension that LoadMotionFromFile insists on.
    const std::string name = kMotionFixtures + "coin_spin";
    testing_support::LogCapture logs;
    EXPECT_TRUE(cache->LoadMotionTween(name));
    LMRMotionTween* first = cache->GetMotionTweenByName(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFrameCount(), 6);
    // The cache holds the only reference and the getter adds none, so the pointer is borrowed. It
    // isn't read again after the reload below, which replaces the entry.
    EXPECT_EQ(first->retainCount(), 1);
    EXPECT_TRUE(cache->LoadMotionTween(name));
    EXPECT_EQ(logs.count("LMRMotionTweenCache: Overwriting an existing tween animation!"), 1u);
    LMRMotionTween* second = cache->GetMotionTweenByName(name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFrameCount(), 6);

    // A name whose file is missing is still stored, with zeroed channels.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(cache->LoadMotionTween(kMotionFixtures + "absent"));
    // Ends the capture and discards the text; until this call, stdout stays redirected.
    testing::internal::GetCapturedStdout();
    ASSERT_NE(cache->GetMotionTweenByName(kMotionFixtures + "absent"), nullptr);
    EXPECT_EQ(cache->GetMotionTweenByName(kMotionFixtures + "absent")->GetFrameCount(), 0);
}

}  // namespace
