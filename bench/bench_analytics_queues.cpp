// The cost of queueing one analytics event with a long queue waiting, its store included (both
// clients append the event to their file's journal as it comes, and write the whole file only now
// and then), and the frame after it. The in-house client's TrackInhouseAnalytics with 10,000
// records queued may cost at most 10 times what it costs with 100; the event tracker's
// AddEventToQueue with 10,000 lines queued and a 100 KB settings store has a goal of under 1 ms per
// event; its argument 0 leaves the frame out.
#include <benchmark/benchmark.h>

#include <string>

#include "LMREngine/Analytics/LMRAnalyticsEvent.h"
#include "LMREngine/Analytics/LMRTrackerFile.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "bench/support/BenchDocuments.h"
#include "bench/support/Comparisons.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "studio/services/analytics/KEAdvanceAnalyticsManager.h"
#include "studio/services/analytics/KEInHouseAnalytics.h"

namespace {

using Documents = bench_support::BenchDocuments;

// The start of a frame: what the frame before posted is delivered.
void nextFrame() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
}

// A record as the game makes them: short texts and a few numbers.
void trackSpin(kestrane::KEInHouseAnalytics* client, int i) {
    client->TrackInhouseAnalytics("game_action", "spin", "CREATION", std::to_string(i), "25", "0",
                                  std::to_string(1'000'000 + i), "12", "lines=25");
}

// The queue grows by at most this many records over its length before it is set back.
constexpr int kRecordsBetweenResets = 100;

void BM_TrackInhouseAnalytics(benchmark::State& state) {
    Documents documents("inhouse_" + std::to_string(state.range(0)));
    auto* client = new kestrane::KEInHouseAnalytics();
    client->Initialize("app-7", "player-1", "Android", "https://127.0.0.1:1/tpc-tracker.php", "1.4.0");
    // The queue waiting, as it would after a long time offline: copies of one record.
    trackSpin(client, 0);
    engine::Object* record = client->getQueueData()->lastObject();
    engine::Array* waiting = new engine::Array();
    for (int i = 0; i < state.range(0); ++i) {
        waiting->addObject(record);
    }
    client->setQueueData(waiting);
    engine::AutoreleasePool::instance().drain();
    const bool withFrame = state.range(1) != 0;
    int i = 0;
    for (auto _ : state) {
        trackSpin(client, i++);
        if (withFrame)
            nextFrame();
        if (i % kRecordsBetweenResets == 0) {
            state.PauseTiming();
            // Back to the queue's length now and then (it writes the whole file).
            client->setQueueData(waiting);
            engine::AutoreleasePool::instance().drain();
            state.ResumeTiming();
        }
    }
    state.counters["queue_file_bytes"] =
        static_cast<double>(documents.size(kestrane::KEInHouseAnalytics::kQueueFileName));
    waiting->release();
    client->release();
}
BENCHMARK(BM_TrackInhouseAnalytics)->Args({100, 1})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

void BM_AddEventToQueue(benchmark::State& state) {
    Documents documents("events");
    // A settings store of 100 KB besides the tracker's state.
    auto* settings = lumora::LMRUserDefaults::standardUserDefaults();
    for (int i = 0; i < 1000; ++i) {
        settings->setString(std::string(80, static_cast<char>('a' + i % 26)), "setting_" + std::to_string(i));
    }
    auto* tracker = new kestrane::KEAdvanceAnalyticsManager();
    tracker->Initialize("app-7", "Android", "player-1", "1.4.0", 30);
    tracker->StartSession();
    tracker->SetManualFlushEnabled(true);
    for (int i = 0; tracker->queuedEvents() < 10000; ++i) {
        tracker->TrackLevelUp(i, 100, 0);
        engine::AutoreleasePool::instance().drain();
    }
    tracker->SetManualFlushEnabled(false);
    tracker->flushData();
    const bool withFrame = state.range(0) != 0;
    int level = 0;
    for (auto _ : state) {
        tracker->AddEventToQueue(engine::autoreleased(new aam::LMRAnalyticsEvent(
            aam::LMRAnalyticsEvent::LEVEL_UP, std::to_string(level++), "100", "0", 1, 0)));
        if (withFrame)
            nextFrame();
        state.PauseTiming();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.counters["settings_bytes"] =
        static_cast<double>(documents.size(lumora::LMRUserDefaults::kFileName));
    state.counters["state_file_bytes"] =
        static_cast<double>(documents.size(aam::LMRTrackerFile::FileNameFor(tracker->stateKey())));
    tracker->release();
}
BENCHMARK(BM_AddEventToQueue)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_support::runWithComparisons(
        argc, argv, {{"BM_TrackInhouseAnalytics/10000/1", "BM_TrackInhouseAnalytics/100/1", 10.0}});
}
