#pragma once

// The social popups' in-process harness: the shell's game layer on its 960 x 640 headless surface
// with the game's own generated pack as the assets (the layouts, fonts and sounds the popups read),
// a signed-in player on the local social network, configuration sheets of the test's choosing, and
// typing through the engine's text-input dispatcher as the host hands it over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "engine/files/FileUtils.h"
#include "engine/text/TextInputDispatcher.h"
#include "engine/textures/Image.h"
#include "game/shell/base/PopUp.h"
#include "game/state/GameData.h"
#include "game/state/User.h"
#include "tests/support/ShellTestSupport.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace social_test {

// The configuration's one row of defaults, with what a gift is worth.
inline std::string sheetsWithGiftAmount(int amount) {
    return R"({"mobileDefaults":[{"id":1,"xpFactor":10,"giftAmount":)" + std::to_string(amount) + "}]}";
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SocialPopUpTest : public testing_support::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::FileUtils::setAssetFolders({GLH_GAME_PACK_DIR});
        testing_support::setShellSheets(sheetsWithGiftAmount(2500));
        oxb::GameData::DropInstanceForTesting();
        auto* user = new oxb::User();
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
        user->release();
        testing_support::setSocialSession(true);
    }
    void TearDown() override {
        kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
        oxb::GameData::DropInstanceForTesting();
        ShellTest::TearDown();
    }

    // Pushed and grown, so that it takes touches; the popup.
    template <typename Popup>
    static Popup* open(Popup* popup) {
        push(popup);
        for (int i = 0; i < 60 && popup->IsTweening(); ++i) {
            frames(1);
        }
        EXPECT_FALSE(popup->IsTweening());
        return popup;
    }
    // Every screen off the stack, unloaded.
    static void dismissAll() { stack()->RemoveAllScreens(); }
    // A tap at a design point (y up), as the host delivers it.
    static void tap(float x, float y) { tapDesign(x, y); }
    // A touch's phases at design points, for drags and taps that start and end apart.
    static void press(float x, float y) {
        const engine::Point at = testing_support::windowPointOf(x, y);
        down(at.x, at.y);
    }
    static void drag(float x, float y) {
        const engine::Point at = testing_support::windowPointOf(x, y);
        move(at.x, at.y);
    }
    static void lift(float x, float y) {
        const engine::Point at = testing_support::windowPointOf(x, y);
        up(at.x, at.y);
    }
    static void type(const std::string& text) {
        engine::TextInputDispatcher::instance().insertText(text.data(), text.size());
    }
    static void backspace() { engine::TextInputDispatcher::instance().deleteBackward(); }
    // The surface as drawn, read back and written as NAME.png into $GLH_SOCIAL_SHOTS (when set) or
    // the test's documents folder; the path.
    std::string saveShot(const std::string& name) {
        readBack();
        const char* keep = std::getenv("GLH_SOCIAL_SHOTS");
        const std::filesystem::path folder =
            std::filesystem::path(keep != nullptr ? std::string(keep) : documents_.path());
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (name + ".png")).string();
        EXPECT_TRUE(engine::Image::writePng(path, testing_support::kShellWidth, testing_support::kShellHeight,
                                            gl_.pixels().data(), true));
        return path;
    }
    // Of the last read-back, at a design point.
    bool pixelNear(float x, float y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   int tolerance = 8) const {
        return testing_support::rgbNear(designPixel(x, y), r, g, b, tolerance);
    }
    static void closeKeyboard() {
        if (engine::TextInputReceiver* field = engine::TextInputDispatcher::instance().attached()) {
            field->detachWithIME();
        }
    }
};

}  // namespace social_test
