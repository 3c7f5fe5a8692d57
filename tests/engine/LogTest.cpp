/*
 * Checks, through a capture of the log, that lines arrive formatted and whole with their priority
 * and tag, and that lines below the minimum priority are dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Log.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(EngineLog, CapturesFormattedLinesWithPriorityAndTag) {
    testing_support::LogCapture capture;
    engine::log(engine::LogPriority::Warn, "Tag", "value %d of %s", 3, "five");
    // At 5000 characters the text would be cut by a formatter with a shorter fixed buffer, and the
    // comparison below would fail.
    const std::string longText(5000, 'x');
    engine::log(engine::LogPriority::Debug, "Long", "%s", longText.c_str());

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].priority, engine::LogPriority::Warn);
    EXPECT_EQ(lines[0].tag, "Tag");
    EXPECT_EQ(lines[0].text, "value 3 of five");
    EXPECT_EQ(lines[1].text, longText);  // long lines are kept whole
}

TEST(EngineLog, MinimumPriorityDropsLowerLines) {
    testing_support::LogCapture capture;
    // Debug ranks below Info and must not reach the capture, while Error ranks above it.
    engine::setMinimumLogPriority(engine::LogPriority::Info);
    engine::log(engine::LogPriority::Debug, "T", "hidden");
    engine::log(engine::LogPriority::Error, "T", "shown");
    EXPECT_FALSE(capture.contains("hidden"));
    EXPECT_TRUE(capture.contains("shown"));
    EXPECT_EQ(engine::logPriorityLetter(engine::LogPriority::Error), 'E');
}

}  // namespace
