// Game events through the analytics facade with every client present (the in-house client and the
// event tracker with their stored queues, both Kontagent adapters, Flurry and Adjust through the
// desktop vendor classes, the social network), on the GL thread, with a frame's delivery of
// notifications and autoreleased objects after every spin. A spin reports three events (the bet,
// the spin button, the win); the argument is the spins of one frame. Goal: at least 10,000 events a
// second (under 0.1 ms each), so a spin's events never cost a frame.
#include <benchmark/benchmark.h>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "bench/support/BenchDocuments.h"
#include "engine/base/AutoreleasePool.h"
#include "game/analytics/AnalyticManager.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"

namespace {

// The benchmark's documents; the analytics clients are dropped before the folder goes.
class Documents : public bench_support::BenchDocuments {
public:
    Documents() : BenchDocuments("analytics_fanout") {}
    ~Documents() override {
        kestrane::KestraneAnalyticsManager::GetInstance()->ResetForTesting();
        oxb::AnalyticManager::ResetForTesting();
    }
};

void frameEnd() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    engine::AutoreleasePool::instance().drain();
}

void BM_SpinEventsThroughEveryClient(benchmark::State& state) {
    Documents documents;
    // Unreachable trackers: uploads fail at once and their records stay queued, as offline.
    lumora::DeploymentSettings deployment;
    deployment.gameServerBase = "http://127.0.0.1:1/";
    deployment.flurryKey = "FLURRYKEY00000000000";
    deployment.adjustKey = "adjusttoken0";
    lumora::ServerAddresses::setDeployment(deployment);
    oxb::AnalyticManager::Initialize();
    kestrane::KestraneAnalyticsManager* manager = kestrane::KestraneAnalyticsManager::GetInstance();
    manager->SetVersion("0.1.0");
    manager->StartSession();
    manager->ReinitializeKontagent("kontagent-main", 0);
    manager->ReinitializeKontagentABUser("kontagent-ab", 0);
    manager->ReinitializeInHouseAnalyticsWithUser("glh_1001");
    manager->ReinitializeAAMWithUser("glh_1001");
    oxb::AnalyticManager::LogActivityStart("CREATION");
    frameEnd();
    const int spinsPerFrame = static_cast<int>(state.range(0));
    std::int64_t events = 0;
    for (auto _ : state) {
        for (int spin = 0; spin < spinsPerFrame; ++spin) {
            oxb::AnalyticManager::LogSink("spin", 300);
            oxb::AnalyticManager::TrackSpinButtonTap("CREATION");
            oxb::AnalyticManager::LogSource("spin_win", 600, 0);
            events += 3;
        }
        frameEnd();
    }
    // items_per_second is events a second.
    state.SetItemsProcessed(events);
}
// One spin a frame, as the game plays; ten, to show what the frame's file writes leave.
BENCHMARK(BM_SpinEventsThroughEveryClient)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
