/*
 * Checks that a speech manager swaps its data tree only when a JSON load succeeds. One manager
 * loads a file, is asked for three it cannot load, then loads another, and the pointer from
 * GetSpeechData shows after each stage whether the tree was kept or replaced.
 */
#include <gtest/gtest.h>

#include "LMREngine/Utils/LMRSpeechManager.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Dictionary.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using lumora::LMRSpeechManager;
using lumora::LMRString;

class SpeechManager : public testing_support::DesktopFilesTest {};

TEST_F(SpeechManager, LoadsPackagedJsonAndKeepsItsDataOnFailures) {
    // A manager of its own, so the order of tests does not matter.
    auto* manager = new LMRSpeechManager();
    ASSERT_NE(dynamic_cast<engine::Dictionary*>(manager->GetSpeechData()), nullptr);

    ASSERT_TRUE(manager->LoadSpeechDataFromJSON(LMRString::createWithString("Greetings")));
    auto* data = dynamic_cast<engine::Dictionary*>(manager->GetSpeechData());
    ASSERT_NE(data, nullptr);
    auto* speech = dynamic_cast<engine::Dictionary*>(data->objectForKey("speech"));
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(static_cast<engine::String*>(speech->objectForKey("hello"))->text(), "Hi there");

    // Capturing starts after the first successful load, so the matched lines come from the failing
    // ones.
    testing_support::LogCapture capture;
    EXPECT_FALSE(manager->LoadSpeechDataFromJSON(LMRString::createWithString("Missing")));
    EXPECT_TRUE(capture.contains("[LMR]Load speech data, filename = Missing"));
    EXPECT_TRUE(capture.contains("Speech data JSON : Missing Not loaded....."));
    EXPECT_FALSE(manager->LoadSpeechDataFromJSON(LMRString::createWithString("Broken")));
    EXPECT_FALSE(manager->LoadSpeechDataFromJSON(LMRString::createWithString("greetings")));  // case counts
    // The same pointer, not just equal content, shows that three failed loads in a row left the
    // tree in place.
    EXPECT_EQ(manager->GetSpeechData(), data);

    // Loading again replaces the data; the old tree is dropped with the frame.
    ASSERT_TRUE(manager->LoadSpeechDataFromJSON(LMRString::createWithString("Layouts/Lobby")));
    // data is only compared here, not read, because the manager has let go of that tree.
    EXPECT_NE(manager->GetSpeechData(), data);
    EXPECT_NE(dynamic_cast<engine::Dictionary*>(manager->GetSpeechData())->objectForKey("name"), nullptr);
    manager->release();
    EXPECT_NE(LMRSpeechManager::GetInstance(), nullptr);
    EXPECT_EQ(LMRSpeechManager::GetInstance(), LMRSpeechManager::GetInstance());
}

}  // namespace
