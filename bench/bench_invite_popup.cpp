// The invite-friends popup over 5,000 friends who do not play, headless at 960x640 on the game's
// generated pack: the search run for each keystroke typed into (and deleted from) its field
// (goal: under 1 ms a keystroke), and the open popup's steady frames with both columns filled
// (goal: no heap allocation a frame).
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRTextFieldTTF.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/FrameMeasure.h"
#include "bench/support/GameScene.h"
#include "bench/support/GoalTable.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/text/TextInputDispatcher.h"
#include "game/social/InviteFriendsPopUp.h"

namespace {

constexpr int kFriends = 5000;

// A documents folder of its own, the desktop Java part, the game's pack and a signed-in player with
// kFriends friends to invite; the popup grown on the stack.
class InviteStage {
public:
    explicit InviteStage(engine::HeadlessContext* context)
        : folder_(std::filesystem::temp_directory_path() / "glh_bench_invite") {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::DocumentsFolder::setPath(folder_.string());
        lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        javaPart_ = desktop::installDesktopJavaPart();
        engine::FileUtils::setAssetFolders({GLH_BENCH_GAME_PACK});
        Json::Value fixture(Json::objectValue);
        fixture["profile"]["id"] = "100";
        for (int i = 0; i < kFriends; ++i) {
            Json::Value person(Json::objectValue);
            person["id"] = std::to_string(200000 + i);
            // Names of every kind of case and length, a fraction holding the searched letters.
            person["name"] = (i % 7 == 0   ? "Anna "
                              : i % 3 == 0 ? "BOB "
                                           : "chloé ") +
                             std::to_string(i) + " Quinn";
            person["plays"] = false;
            fixture["friends"].append(person);
        }
        desktop::DesktopFacebookManager::setFixture(Json::writeString(Json::StreamWriterBuilder(), fixture));
        desktop::DesktopFacebookManager::setSession(desktop::DesktopFacebookManager::Session::Open);
        bench_support::openGameScene(context);
        popup_ = new oxb::InviteFriendsPopUp();
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(popup_);
        bench_support::drawFrames(40);
    }
    ~InviteStage() {
        bench_support::closeGameScene();
        desktop::DesktopFacebookManager::reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        std::filesystem::remove_all(folder_);
    }
    oxb::InviteFriendsPopUp* popup() const { return popup_; }

private:
    std::filesystem::path folder_;
    std::shared_ptr<desktop::DesktopJavaPart> javaPart_;
    oxb::InviteFriendsPopUp* popup_ = nullptr;  // the stack's
};

void BM_SearchFriendPerKeystroke(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    InviteStage stage(context.get());
    oxb::InviteFriendsPopUp* popup = stage.popup();
    popup->GetSearchField()->attachWithIME();
    engine::TextInputDispatcher& keys = engine::TextInputDispatcher::instance();
    long long keystrokes = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Three letters typed and taken back: six searches.
        const auto start = std::chrono::steady_clock::now();
        for (const char* letter : {"a", "n", "N"}) {
            keys.insertText(letter, 1);
        }
        for (int i = 0; i < 3; ++i) {
            keys.deleteBackward();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        keystrokes += 6;
    }
    state.counters["ms_per_keystroke"] =
        keystrokes > 0 ? seconds * 1000.0 / static_cast<double>(keystrokes) : 0.0;
    state.counters["rows"] = static_cast<double>(popup->GetRowCount());
}
BENCHMARK(BM_SearchFriendPerKeystroke)->Unit(benchmark::kMillisecond);

void BM_InvitePopupSteadyFrame(benchmark::State& state) {
    auto context = bench_support::openHeadlessContext(state);
    if (!context) {
        return;
    }
    InviteStage stage(context.get());
    // Everybody chosen and given back: both columns have drawn their rows once.
    stage.popup()->OnSelectAllButtonCliked();
    bench_support::drawFrames(2);
    stage.popup()->OnSelectAllButtonCliked();
    const bench_support::FrameFigures figures = bench_support::measureFrames(state, 10);
    const bool met = figures.glThreadCpuMs <= 2.0;
    bench_support::reportGoal("bench_invite_popup", "5,000 friends' popup, GL thread's CPU a frame",
                              "<= 2 ms", bench_support::figureText(figures.glThreadCpuMs, "ms"), met,
                              met ? "" : "+" + bench_support::figureText(figures.glThreadCpuMs - 2.0, "ms"));
    bench_support::reportGoal("bench_invite_popup", "5,000 friends' popup, allocations a frame", "0",
                              bench_support::figureText(figures.allocationsPerFrame, "", 1),
                              figures.allocationsPerFrame == 0.0);
}
BENCHMARK(BM_InvitePopupSteadyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
