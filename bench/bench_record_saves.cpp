// One paid spin's three local saves of the player record (the bet, the spin, the win) for a record
// with 500 gifted friends and 100 achievements, as the spin's frame pays for them: the settings text
// is built on the frame and written (atomically, synced) by the settings' own writer thread. Goal:
// no spin's frame over 16.7 ms from its saves. Reports the settings file's size, the mean cost a
// spin, and how long the last save took to reach the disk after the run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopJavaPart.h"
#include "bench/support/GoalTable.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/DocumentsFolder.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace {

// This thread's CPU time: what the saves cost the frame's thread itself, whatever else the shared
// machine runs meanwhile.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The record as it comes from the server at the start: one dictionary, read once. (Built a friend and
// an achievement at a time instead, the setup saved 600 growing copies within one frame, and the
// first spin's first large allocation paid for consolidating their hundreds of thousands of freed
// pieces: 12-26 ms that were the setup's, not the spin's.)
oxb::User* bigRecord() {
    auto* user = new oxb::User();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
    user->release();
    engine::Dictionary* record = engine::Dictionary::create();
    record->setObject(lumora::LMRString::createWithString("Ann"), "firstName");
    record->setObject(lumora::LMRString::createWithInt(10), "blobVersion");
    engine::Dictionary* gifted = engine::Dictionary::create();
    for (int i = 0; i < 500; ++i) {
        gifted->setObject(lumora::LMRString::createWithFormat("%d", 1700000000 + i),
                          "friend_" + std::to_string(100000 + i));
    }
    record->setObject(gifted, "giftedFriends");
    engine::Dictionary* achievements = engine::Dictionary::create();
    for (int i = 0; i < 100; ++i) {
        achievements->setObject(lumora::LMRString::createWithInt(1), "achievement_" + std::to_string(i));
    }
    record->setObject(achievements, "achievements");
    user->InitWithDictionary(record);
    user->InitUserData();
    user->SaveUserDataToLocal();
    return user;
}

void BM_PaidSpinLocalSaves(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "glh_bench_record_saves";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::DocumentsFolder::setPath(folder.string());
    engine::AutoreleasePool::instance().bindToCurrentThread();
    auto javaPart = desktop::installDesktopJavaPart();
    lumora::LMRFileSaverAdapter::ForgetDocumentsPathForTesting();
    oxb::User* user = bigRecord();
    // The frame that read the record ends.
    engine::AutoreleasePool::instance().drain();
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    double worstMs = 0;
    double totalMs = 0;
    double worstCpuMs = 0;
    int overBudget = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        user->AddCoins(-500);
        user->SetSpinValues();
        user->AddCoins(1200);
        const double spinMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worstMs = std::max(worstMs, spinMs);
        worstCpuMs = std::max(worstCpuMs, threadCpuMs() - cpuStart);
        overBudget += spinMs > 16.7 ? 1 : 0;
        totalMs += spinMs;
        state.PauseTiming();
        // The frame's end: the eleventh save's offsets (no server here) report back.
        centre->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    const auto flushStart = std::chrono::steady_clock::now();
    lumora::LMRUserDefaults::FlushSaves();
    const double flushMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - flushStart).count();
    // What the spin's saves add to its frame, at their worst: the frame's whole budget is 16.7 ms.
    bench_support::reportGoal("bench_record_saves", "a paid spin's saves on its frame, the worst of the run",
                              "<= 16.7 ms", bench_support::figureText(worstMs, "ms"), worstMs <= 16.7,
                              worstMs <= 16.7 ? "" : "+" + bench_support::figureText(worstMs - 16.7, "ms"));
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_cpu_ms"] = worstCpuMs;
    state.counters["spins_over_16.7ms"] = overBudget;
    state.counters["mean_ms"] =
        state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0;
    state.counters["on_disk_after_ms"] = flushMs;
    state.counters["settings_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / lumora::LMRUserDefaults::kFileName));
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(nullptr);
    engine::AutoreleasePool::instance().drain();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PaidSpinLocalSaves)->Unit(benchmark::kMillisecond);

}  // namespace
