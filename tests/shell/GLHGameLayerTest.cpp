// The game's root layer: icon registration one per frame, the start of the cross-promotion icons,
// the touch gate through the engine's dispatcher, and the connection-lost popup on a lost
// connection, also after a transition swept it away.
#include <gtest/gtest.h>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "game/shell/app/GLHGameLayer.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/state/GameData.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/loading/KENetworkManager.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::GameUtils;

// A screen that notes every touch the framework hands it.
class TouchLogScreen : public lumora::LMRGameScreen {
public:
    void HandleTouchAtX(int, int) override { log.push_back("down"); }
    void HandleTouchMoveAtX(int, int) override { log.push_back("move"); }
    void HandleTouchEndAtX(int, int) override { log.push_back("up"); }
    std::vector<std::string> log;
};

// A screen the transition brings: ready once laid out.
class RevealedScreen : public lumora::LMRGameScreen {
public:
    void LoadContent() override { RevealScreen(); }
};

class GLHGameLayerTest : public testing_support::ShellTest {
protected:
    void enterScene() override { enterLayer(new oxb::GLHGameLayer()); }

    static GameUtils* state() { return GameUtils::GetInstance(); }
    static void addPath(engine::Dictionary* list, const std::string& key, const std::string& path) {
        list->setObject(engine::String::create(path), key);
    }
    static std::vector<std::pair<std::string, std::string>> entries(const engine::Dictionary* list) {
        std::vector<std::pair<std::string, std::string>> found;
        for (const engine::Dictionary::Entry& entry : *list) {
            found.emplace_back(entry.key, static_cast<engine::String*>(entry.value)->text());
        }
        return found;
    }
    // A machine configuration of that many machines.
    static void configureMachines(int count) {
        std::string rows;
        for (int i = 0; i < count; ++i) {
            rows += (i ? "," : "") + std::string("{\"machineName\": \"M") + std::to_string(i) + "\"}";
        }
        oxb::GameData::GetInstance()->setMachineConfig(
            testing_support::parseObject("{\"machines\": [" + rows + "]}"));
    }
    static void post(const std::string& name) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name);
    }
    static int retries() { return kestrane::KELoadingStub::GetInstance()->internetChecks(); }
    // The device's connection as the poll finds it now (posting the loss or the gain).
    static void connect(bool online) {
        desktop::DesktopDeviceUtils::setConnected(online);
        kestrane::KENetworkManager::updateStatus();
    }
    static std::vector<std::string> stackNames() {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
            const lumora::LMRGameScreen* screen = stack()->GetScreenAt(i);
            names.push_back(dynamic_cast<const oxb::NoNetworkScreen*>(screen) != nullptr ? "popup"
                            : dynamic_cast<const RevealedScreen*>(screen) != nullptr     ? "revealed"
                                                                                         : "other");
        }
        return names;
    }
    void TearDown() override {
        connect(true);
        kestrane::KENetworkManager::Reset();
        oxb::GameData::GetInstance()->setMachineConfig(nullptr);
        ShellTest::TearDown();
    }
};

TEST_F(GLHGameLayerTest, TextureNamesDropTheExtensionAndTheFileNamesHdMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"/docs/icons/machine_a-hd.png", "/docs/icons/machine_a"},
        {"/docs/icons-hd/machine_b.png", "/docs/icons-hd/machine_b"},  // the folder keeps its "-hd"
        {"/docs/icons-hd/x-hd-hd.png", "/docs/icons-hd/x"},
        {"/docs/icons/plain", "/docs/icons/plain"},
        {"/a.b/noextension", "/a"},  // everything from the last "." on, as ever
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(oxb::GLHGameLayer::TextureNameOfIconPath(path), name) << path;
    }
}

TEST_F(GLHGameLayerTest, RegistersOneIconAFrameInPathOrder) {
    engine::Dictionary* paths = state()->getMachineIconPathList();
    engine::Dictionary* icons = state()->getMachineIconList();
    addPath(paths, "ICEAGE", "/docs/icons-hd/iceage-hd.png");
    addPath(paths, "CREATION", "/docs/icons-hd/creation-hd.png");
    addPath(paths, "HARMONY", "/docs/icons-hd/harmony.png");
    addPath(icons, "CREATION", "kept");  // already registered: skipped, not renamed
    configureMachines(3);
    frames(1);
    EXPECT_EQ(entries(icons), (std::vector<std::pair<std::string, std::string>>{
                                  {"CREATION", "kept"}, {"ICEAGE", "/docs/icons-hd/iceage"}}));
    frames(1);
    EXPECT_EQ(icons->count(), 3u);
    EXPECT_EQ(entries(icons).back(),
              (std::pair<std::string, std::string>{"HARMONY", "/docs/icons-hd/harmony"}));
    EXPECT_FALSE(state()->getDownloadingCrossPromoIcon());
    // The next frame finds every configured machine with its icon: the cross-promotion icons start,
    // and their download step, flagged by that, runs in the same frame.
    frames(1);
    EXPECT_TRUE(state()->getDownloadingCrossPromoIcon());
    EXPECT_FALSE(state()->getDownloadNextCrossPromoIcon());
}

TEST_F(GLHGameLayerTest, CrossPromotionWaitsForEveryConfiguredMachine) {
    struct Case {
        int paths;
        int icons;
        int machines;
        bool starts;
    };
    for (const Case& c : {Case{0, 0, 0, false}, Case{12, 12, 13, false}, Case{12, 12, 12, true}}) {
        SCOPED_TRACE(testing::Message() << c.paths << "/" << c.icons << "/" << c.machines);
        GameUtils::DropInstanceForTesting();
        for (int i = 0; i < c.paths; ++i) {
            addPath(state()->getMachineIconPathList(), "M" + std::to_string(i), "/i/m.png");
        }
        for (int i = 0; i < c.icons; ++i) {
            addPath(state()->getMachineIconList(), "M" + std::to_string(i), "/i/m");
        }
        configureMachines(c.machines);
        frames(2);
        EXPECT_EQ(state()->getDownloadingCrossPromoIcon(), c.starts);
        EXPECT_EQ(state()->getMachineIconList()->count(), static_cast<std::size_t>(c.icons));
    }
}

TEST_F(GLHGameLayerTest, CrossPromotionIconsRegisterOnceTheyAreFetched) {
    state()->setDownloadingCrossPromoIcon(true);
    addPath(state()->getCrossPromoIconPathList(), "promo1", "/docs/icons/promo1-hd.png");
    addPath(state()->getCrossPromoIconPathList(), "promo2", "/docs/icons/promo2.png");
    frames(1);
    EXPECT_EQ(entries(state()->getCrossPromoIconList()),
              (std::vector<std::pair<std::string, std::string>>{{"promo1", "/docs/icons/promo1"}}));
    frames(3);
    EXPECT_EQ(state()->getCrossPromoIconList()->count(), 2u);
}

TEST_F(GLHGameLayerTest, TheTouchGateDropsDownMoveAndUpButPassesCancel) {
    auto* screen = push(new TouchLogScreen());
    const int id = 0;
    const engine::Point at{100, 100};
    engine::TouchDispatcher& dispatcher = engine::Director::instance().touchDispatcher();
    state()->setGlobalTouchState(false);
    dispatcher.handleTouches(engine::TouchPhase::Began, &id, &at, 1);
    dispatcher.handleTouches(engine::TouchPhase::Moved, &id, &at, 1);
    dispatcher.handleTouches(engine::TouchPhase::Ended, &id, &at, 1);
    EXPECT_TRUE(screen->log.empty());
    dispatcher.handleTouches(engine::TouchPhase::Began, &id, &at, 1);
    dispatcher.cancelAll();
    EXPECT_EQ(screen->log, std::vector<std::string>{"up"});
    state()->setGlobalTouchState(true);
    dispatcher.handleTouches(engine::TouchPhase::Began, &id, &at, 1);
    dispatcher.handleTouches(engine::TouchPhase::Moved, &id, &at, 1);
    dispatcher.handleTouches(engine::TouchPhase::Ended, &id, &at, 1);
    EXPECT_EQ(screen->log, (std::vector<std::string>{"up", "down", "move", "up"}));
}

TEST_F(GLHGameLayerTest, ALostConnectionShowsOnePopupAndTheGainRetriesOnce) {
    push(new testing_support::ColourScreen(1, 1, 1));
    post(kestrane::KENetworkEvents::NetworkConnectionLost());
    frames(1);
    ASSERT_EQ(stack()->GetScreenCount(), 2u);
    auto* popup = dynamic_cast<oxb::NoNetworkScreen*>(stack()->GetScreenAt(1));
    ASSERT_NE(popup, nullptr);
    // Lost again while it is the open top screen: no second popup.
    post(kestrane::KENetworkEvents::NetworkConnectionLost());
    frames(1);
    EXPECT_EQ(stack()->GetScreenCount(), 2u);
    // With another screen over it a new one is pushed.
    push(new testing_support::ColourScreen(0, 0, 1));
    post(kestrane::KENetworkEvents::NetworkConnectionLost());
    frames(1);
    ASSERT_EQ(stack()->GetScreenCount(), 4u);
    EXPECT_NE(dynamic_cast<oxb::NoNetworkScreen*>(stack()->GetScreenAt(3)), nullptr);

    // The popups go (they retry on a gain of their own); the layer still observes the gain.
    stack()->RemoveAllScreens();
    engine::AutoreleasePool::instance().drain();
    post(kestrane::KENetworkEvents::NetworkConnectionGain());
    frames(1);
    EXPECT_EQ(retries(), 1);
    // Only the gain after a loss: the layer stopped observing it.
    post(kestrane::KENetworkEvents::NetworkConnectionGain());
    frames(1);
    EXPECT_EQ(retries(), 1);
}

// A transition empties the stack, the connection-lost popup with it: still offline when it is
// over, a new popup comes over the screen it brought and the gain closes it; with the network
// back meanwhile, none comes.
TEST_F(GLHGameLayerTest, APopupSweptAwayByATransitionComesBackWhileStillOffline) {
    struct Case {
        bool backDuringTransition;
        std::vector<std::string> stackAfter;
    };
    const Case cases[] = {{false, {"revealed", "popup"}}, {true, {"revealed"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backDuringTransition);
        push(new testing_support::ColourScreen(1, 1, 1));
        connect(false);
        frames(1);
        ASSERT_EQ(stackNames(), (std::vector<std::string>{"other", "popup"}));
        lumora::LMRLoadingScreen* transition = lumora::LMRLoadingScreen::GetInstance();
        transition->LoadScreen(new RevealedScreen());
        frames(1);
        if (c.backDuringTransition) {
            connect(true);
        }
        for (int frame = 0; frame < 200 && transition->IsLoadingSomething(); ++frame) {
            frames(1);
        }
        ASSERT_FALSE(transition->IsLoadingSomething());
        frames(2);
        EXPECT_EQ(stackNames(), c.stackAfter);
        // The new popup observes the gain as the first did.
        connect(true);
        frames(10);
        EXPECT_EQ(stackNames(), std::vector<std::string>{"revealed"});
        stack()->RemoveAllScreens();
        engine::AutoreleasePool::instance().drain();
        kestrane::KENetworkManager::Reset();
    }
}

}  // namespace
