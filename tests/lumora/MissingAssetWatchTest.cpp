/*
 * Checks which log lines and tracker messages count as signs of a missing asset, first through the
 * matcher alone and then through a live watch that gathers them. The watch hears log lines as they
 * are logged, but a tracker report reaches it only when the notification centre delivers its
 * queue. Equal signs merge into one entry with a count, and entries stand in the order they were
 * first heard. The log sink outlives the watch, so the watch sits in an inner scope and the sink
 * is tried again after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Assets/MissingAssetSigns.h"
#include "LMREngine/Assets/MissingAssetWatch.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Log.h"
#include "tests/support/LogCapture.h"

namespace {

// Lines as the engine, the framework and the game log them when an asset is missing, and lines of
// normal play that look alike but are not a missing asset.
TEST(MissingAssetSigns, TellTheLinesOfAMissingAssetFromTheirLookalikes) {
    struct Case {
        const char* line;
        bool sign;
    };
    const std::vector<Case> cases = {
        {" file Lobby.xml does not exists", true},
        {"texture: cannot read assets/Lobby.png", true},
        {"texture: Lobby.png is not a readable PNG (bad signature)", true},
        {"\nframe not found Lobby/bo", true},
        {"\nanimation not found coinSpin", true},
        {"bitmap font: cannot read Numbers-hd.fnt", true},
        {"bitmap font: Numbers-hd.fnt has no page Numbers-hd.png", true},
        {"font: cannot read Batman.ttf", true},
        {"audio: cannot read spin.wav", true},
        {"audio: cannot decode spin.wav (bad header)", true},
        {"ERROR: Could not find Layout Object by name Close", true},
        {"ERROR: Could not find Button Object by name Spin", true},
        {"ERROR: Could not find GHButton Object by name Home", true},
        {"ERROR: Layout Object Tier could not be found.", true},
        {"Trying to release an unallocated texture!", false},
        {"file Lobby.xml exists", false},
        {"audio: cannot play spin.wav (no channel)", false},
    };
    // The matcher returns null for a line that is no sign, so each flag is compared with a null
    // test. It judges the text alone and is given no priority.
    for (const Case& c : cases) {
        EXPECT_EQ(lumora::MissingAssetSigns::LogSignOf(c.line) != nullptr, c.sign) << c.line;
    }
    EXPECT_TRUE(lumora::MissingAssetSigns::IsTrackerSign("Texture_Loading_Error"));
    EXPECT_TRUE(lumora::MissingAssetSigns::IsTrackerSign("Set_Texture_Error"));
    EXPECT_FALSE(lumora::MissingAssetSigns::IsTrackerSign("Purchase_Error"));
}

TEST(MissingAssetWatch, CountsEachDistinctSignFromTheLogAndTheTrackerAndPassesLinesOn) {
    // Installed before the watch, so this is the sink the watch has to pass lines on to.
    testing_support::LogCapture capture;
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    // Delivers what may still be queued before the watch exists, so that it cannot be counted
    // below.
    centre->ProcessFiredNotifications();
    {
        lumora::MissingAssetWatch watch;
        // The same text twice after formatting: one entry with a count of 2, not two entries.
        engine::log(engine::LogPriority::Error, "engine", "audio: cannot read %s", "spin.wav");
        engine::log(engine::LogPriority::Error, "engine", "audio: cannot read %s", "spin.wav");
        // The leading newline is not part of the kept text, as the check on seen[1] shows.
        engine::log(engine::LogPriority::Warn, "lumora", "\nframe not found %s", "Lobby/bo");
        // A custom object its screen makes nothing of: a trace, not a missing asset.
        engine::log(engine::LogPriority::Debug, "lumora", "ERROR: Layout Object %s could not be found.",
                    "Tier");
        auto* tracker = kestrane::KEInhouseErrorTracker::GetInstance();
        tracker->TrackErrorMessage("Texture_Loading_Error", "Lobby.png no such file", "owner");
        tracker->TrackErrorMessage("Purchase_Error", "declined", "owner");
        EXPECT_EQ(watch.seen().size(), 2u) << "a report counts when its notification is delivered";
        centre->ProcessFiredNotifications();

        const std::vector<lumora::MissingAssetWatch::Seen> seen = watch.seen();
        // Asserted because the lines below index the list. The Layout Object line is absent
        // although the table above takes its text for a sign: it was logged at Debug.
        // Purchase_Error is absent because its name is no tracker sign.
        ASSERT_EQ(seen.size(), 3u) << watch.report();
        EXPECT_EQ(seen[0].text, "audio: cannot read spin.wav");
        EXPECT_EQ(seen[0].count, 2u);
        EXPECT_EQ(seen[1].text, "frame not found Lobby/bo");
        EXPECT_EQ(seen[2].text, "Texture_Loading_Error: Lobby.png no such file");
        EXPECT_EQ(watch.report(),
                  "2 x audio: cannot read spin.wav\n1 x frame not found Lobby/bo\n"
                  "1 x Texture_Loading_Error: Lobby.png no such file\n");
    }
    engine::AutoreleasePool::instance().drain();
    // Every line still reached the sink that was there before, and none after the watch went.
    EXPECT_EQ(capture.count("audio: cannot read spin.wav"), 2u);
    // Lines the watch does not count must be passed on too.
    EXPECT_TRUE(capture.contains("could not be found."));
    // The watch is destroyed by now, so this line shows that the capture still receives the log
    // without it.
    engine::log(engine::LogPriority::Error, "engine", "audio: cannot read %s", "late.wav");
    EXPECT_TRUE(capture.contains("late.wav"));
}

}  // namespace
