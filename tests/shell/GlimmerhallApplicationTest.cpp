// The game's application object: the launch as one ordered journal, the launch callback's id
// migration and sound setting, and the background and foreground sequences, each journal entry
// noting what else held when a stand-in was called.
#include <gtest/gtest.h>

#include <filesystem>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/RecordedCalls.h"
#include "engine/platform/Clock.h"
#include "game/shell/app/GLHGameLayer.h"
#include "game/shell/screens/SplashScreen.h"
#include "game/state/User.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/platform/MiscAdapter.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/ShellTestSupport.h"

namespace {

using oxb::GameUtils;
using testing_support::CallJournal;

class GlimmerhallApplicationTest : public testing_support::ShellTest {
protected:
    // The application makes the scene itself, in launch().
    void enterScene() override {}
    void TearDown() override {
        CallJournal::SetListener(nullptr);
        ShellTest::TearDown();
        application_.reset();
        engine::Clock::useSystemTime();
    }

    // The launch, and the first frame, in which the layer enters the scene and fires the callback.
    void launch() {
        application_ = std::make_unique<oxb::GlimmerhallApplication>();
        ASSERT_TRUE(application_->applicationDidFinishLaunching());
        frames(1);
    }
    // Each stand-in call with what the probe says held at that moment, and a last entry for after.
    void listen(std::function<std::string()> probe) {
        probe_ = std::move(probe);
        // The analytics clients as they are made, from a manager that has none yet.
        analytics_.emplace(testing_support::AnalyticsRecording::Options{false});
        analytics_->setListener([this](const std::string& line) {
            const std::size_t space = line.find(' ', line.find(' ') + 1);
            if (line.compare(0, space, line.substr(0, line.find(' ')) + " Initialize") == 0) {
                journal_.push_back(line.substr(0, space) + " | " + probe_());
            }
        });
        CallJournal::SetListener(
            [this](const CallJournal::Call& call) { journal_.push_back(call.what + " | " + probe_()); });
    }
    std::vector<std::string> finish() {
        CallJournal::SetListener(nullptr);
        journal_.push_back("after | " + probe_());
        return journal_;
    }
    // Back to before the launch, for the next case of a table: a fresh settings file and state.
    void relaunchFresh() {
        engine::Director::instance().end();
        application_.reset();  // it ends the audio player: the recording backend comes back
        engine::AudioEngine::instance().setBackend(std::make_unique<engine::RecordingAudioBackend>());
        testing_support::ScreenStackScope::reset();
        lumora::LMRUserDefaults::FlushSaves();  // a save still queued would bring the file back
        std::filesystem::remove(documents_.file(lumora::LMRUserDefaults::kFileName));
        testing_support::resetShellState();
    }
    std::string storedSettings() const { return documents_.read(lumora::LMRUserDefaults::kFileName); }
    bool stored(const std::string& text) const { return storedSettings().find(text) != std::string::npos; }
    static std::string flag(const char* name, bool on) {
        return on ? std::string(" ") + name : std::string();
    }

    std::unique_ptr<oxb::GlimmerhallApplication> application_;
    std::function<std::string()> probe_;
    std::vector<std::string> journal_;
};

TEST_F(GlimmerhallApplicationTest, LaunchWiresTheSubsystemsInOrder) {
    engine::Director& director = engine::Director::instance();
    director.setAnimationInterval(0.5);
    director.setDisplayStats(true);
    kestrane::KEUserDataManager* userData = kestrane::KEUserDataManager::GetInstance();
    listen([&] {
        lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
        return std::string(director.animationInterval() == 1.0 / 60.0 && !director.isDisplayingStats()
                               ? "director"
                               : "-") +
               flag("layer", dynamic_cast<oxb::GLHGameLayer*>(settings->rootLayer) != nullptr) +
               flag("prefix", userData->getPreFix() == "glh_") +
               flag("record", oxb::User::GetInstance() != nullptr) +
               flag("mode", kestrane::KELoadingStub::GetInstance()->GetDeploymentMode() == 1) +
               flag("running", director.runningScene() != nullptr || stack()->GetScreenCount() > 0);
    });
    launch();
    EXPECT_EQ(finish(),
              (std::vector<std::string>{
                  "tracker Initialize | director layer",
                  "inhouse Initialize | director layer",
                  "KELoadingStub::SetDeploymentMode 1 | director layer prefix record mode",
                  "KELoadingStub::ApplicationDidFinishLaunching | director layer prefix record mode",
                  "after | director layer prefix record mode running",
              }));
    // The launch callback ran as the layer entered: the splash is the first screen.
    ASSERT_EQ(stack()->GetScreenCount(), 1u);
    auto* splash = dynamic_cast<oxb::SplashScreen*>(stack()->GetScreenAt(0));
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->isReload());
    // The layer observes the connection's loss from its entry on.
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        kestrane::KENetworkEvents::NetworkConnectionLost());
    frames(1);
    EXPECT_EQ(stack()->GetScreenCount(), 2u);
}

TEST_F(GlimmerhallApplicationTest, LaunchGameMigratesTheOldIdAndAppliesTheSoundSetting) {
    struct Case {
        const char* userId;  // null: absent
        const char* oldId;
        const char* sound;  // "true", "false", null: absent
        const char* expectedId;
        bool written;
        float volume;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, false, 1.0f},  // a new install
        {nullptr, "old-7", "true", "old-7", true, 1.0f},    // stored only the old key
        {"own-3", "old-7", "false", "own-3", false, 0.0f},  // both: its own value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.userId ? c.userId : "-") << " " << (c.oldId ? c.oldId : "-")
                                        << " " << (c.sound ? c.sound : "-"));
        relaunchFresh();
        lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
        if (c.userId)
            settings->setString(c.userId, "USER_ID_KEY");
        if (c.oldId)
            settings->setString(c.oldId, "GLHuniqueID");
        if (c.sound)
            settings->setBool(std::string(c.sound) == "true", "Sound");
        engine::AudioEngine::instance().setBackgroundMusicVolume(0.5f);
        engine::AudioEngine::instance().setEffectsVolume(0.5f);
        launch();
        EXPECT_EQ(settings->getString("USER_ID_KEY"), c.expectedId ? c.expectedId : "");
        EXPECT_EQ(documents_.exists(lumora::LMRUserDefaults::kFileName), c.written);
        if (c.written) {
            EXPECT_TRUE(stored("\"USER_ID_KEY\""));
            EXPECT_TRUE(stored("\"GLHuniqueID\""));  // kept
        }
        // From the first frame on.
        EXPECT_EQ(engine::AudioEngine::instance().backgroundMusicVolume(), c.volume);
        EXPECT_EQ(engine::AudioEngine::instance().effectsVolume(), c.volume);
    }
}

TEST_F(GlimmerhallApplicationTest, BackgroundSchedulesWritesPausesAndSavesInOrder) {
    struct Case {
        bool loading;
        bool inSync;
        long long nextBonus;  // server seconds; the server clock reads 899.1
        std::vector<std::string> notifications;
    };
    const std::string install = "SetLocalNotificationForFreshInstallWithTimeRemaining 900 Welcome";
    const std::string lapse = "SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate 2 3 Away 20";
    const std::string bonus = "SetLocalNotificationWithSpecificValuesWithTimeRemaining ";
    const Case cases[] = {
        {false,
         true,
         1000,
         {install, lapse,
          bonus + "100 Bonus DAILY_BONUS_KEY"}},  // 100.9 truncated, after the streak wrote the settings
        {false, true, 500, {install, lapse}},     // a past time schedules nothing
        {false, false, 1000, {install, lapse}},
        {true, true, 1000, {}},
    };
    engine::Clock::setFixedMilliseconds(1'700'000'000'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loading " << c.loading << ", in sync " << c.inSync << ", next " << c.nextBonus);
        relaunchFresh();
        launch();
        kestrane::KEGameDataManager::GetInstance()->setGameData(
            dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(R"({"localNotification":[
              {"id":"1","type":"install","firstTimerUser":"Welcome"},
              {"id":"2","type":"dailyBonus","nonSpender":"Bonus"},
              {"id":"3","type":"lapse","nonSpender":"Away","start":"2","end":"3"}]})")));
        kestrane::KEUserDataManager::GetInstance()->SetServerTime(899.1);
        GameUtils* state = GameUtils::GetInstance();
        state->setLoadingInProgress(c.loading);
        state->setDailyBonusInSync(c.inSync);
        state->setNextDailyBonusTime(c.nextBonus);
        engine::AudioEngine::instance().playBackgroundMusic("lobby.mp3", true);
        lumora::LMRUserDefaults::standardUserDefaults()->setString("x", "unwritten");
        journal_.clear();
        const auto probe = [&] {
            return std::string(stored("\"unwritten\"") ? "written" : "-") +
                   flag("paused", engine::Director::instance().isPaused()) +
                   flag("audio", testing_support::soundCallCount("pauseAllEffects") > 0) +
                   flag("record", stored("USER_LOCAL_DATA_KEY")) +
                   flag("timers", lumora::LMRTimerPool::GetTimerPool()->isPaused());
        };
        listen(probe);
        // The Java part's scheduling calls join the journal with what held when they came.
        for (const auto& [method, signature] : std::vector<std::pair<std::string, std::string>>{
                 {"SetLocalNotificationForFreshInstallWithTimeRemaining", "(ILjava/lang/String;)V"},
                 {"SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate",
                  "(IILjava/lang/String;Ljava/lang/String;)V"},
                 {"SetLocalNotificationWithSpecificValuesWithTimeRemaining",
                  "(JLjava/lang/String;Ljava/lang/String;)V"}}) {
            javaPart_->registerMethod(
                lumora::MiscAdapter::kJavaClass, method, signature,
                [this, method = method, probe](const std::vector<engine::JavaValue>& arguments) {
                    std::string line = method;
                    for (const engine::JavaValue& argument : arguments) {
                        line += " " + desktop::RecordedCalls::textOf(argument);
                    }
                    journal_.push_back(line + " | " + probe());
                    return engine::JavaValue();
                });
        }
        application_->applicationDidEnterBackground();
        std::vector<std::string> expected;
        // The streak's step writes the settings file; the daily bonus comes after it.
        for (const std::string& line : c.notifications) {
            expected.push_back(line + (line.rfind(bonus, 0) == 0 ? " | written" : " | -"));
        }
        expected.push_back("KELoadingStub::ApplicationDidEnterBackground | written paused");
        expected.push_back("after | written paused audio record timers");
        EXPECT_EQ(finish(), expected);
        EXPECT_EQ(testing_support::soundCallCount("pauseMusic"), 1);
        application_->applicationWillEnterForeground();
    }
}

TEST_F(GlimmerhallApplicationTest, ForegroundObservesTheReloadBeforeTheStubDecides) {
    launch();
    // A long absence: the stub's foreground hook decides to reload.
    struct ClockBack {
        ~ClockBack() { engine::Clock::useSystemTime(); }
    } clockBack;
    engine::Clock::setFixedMilliseconds(1700000000000LL);
    application_->applicationDidEnterBackground();
    engine::Clock::advanceMilliseconds((kestrane::KELoadingStub::kLongAbsenceSeconds + 1) * 1000);
    GameUtils::GetInstance()->setLoadingInProgress(true);  // no server clock asked here
    listen([] {
        return std::string(engine::Director::instance().isPaused() ? "paused" : "running") +
               flag("timers", lumora::LMRTimerPool::GetTimerPool()->isPaused()) +
               flag("audio", testing_support::soundCallCount("resumeAllEffects") > 0);
    });
    application_->applicationWillEnterForeground();
    EXPECT_EQ(finish(),
              (std::vector<std::string>{"KELoadingStub::ApplicationWillEnterForeground | running timers",
                                        "after | running audio"}));
    // The reload's notification reached the observer: a splash in reload mode through the transition.
    frames(1);
    auto* splash = dynamic_cast<oxb::SplashScreen*>(lumora::LMRLoadingScreen::GetInstance()->nextScreen());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isReload());
    frames(80);
    ASSERT_EQ(stack()->GetScreenCount(), 1u);
    EXPECT_EQ(stack()->GetScreenAt(0), splash);
}

TEST_F(GlimmerhallApplicationTest, ForegroundAsksTheServerClockUnlessLoadingAndKeepsOneReloadObserver) {
    testing_support::LocalGameServer server;
    ASSERT_TRUE(server.start());
    lumora::ServerAddresses::setGameServerBase(server.baseUrl());
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    launch();
    GameUtils* state = GameUtils::GetInstance();
    const auto backAndForth = [&](bool loading) {
        state->setLoadingInProgress(loading);
        application_->applicationDidEnterBackground();
        application_->applicationWillEnterForeground();
        testing_support::pumpFramesFor(300);  // the answer, if asked
    };
    backAndForth(true);
    EXPECT_EQ(server.requests("User.getServerTime").size(), 0u);
    backAndForth(false);
    EXPECT_TRUE(
        testing_support::pumpFramesUntil([&] { return server.requests("User.getServerTime").size() == 1; }));
    backAndForth(false);
    EXPECT_TRUE(
        testing_support::pumpFramesUntil([&] { return server.requests("User.getServerTime").size() == 2; }));
    // Three foregrounds, one observer: one reload notification starts one transition.
    ASSERT_EQ(stack()->GetScreenCount(), 1u);
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
        kestrane::KELoadingEvents::GameReloading());
    frames(1);
    auto* splash = dynamic_cast<oxb::SplashScreen*>(lumora::LMRLoadingScreen::GetInstance()->nextScreen());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->retainCount(), 1);
}

}  // namespace
