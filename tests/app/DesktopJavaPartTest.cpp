// The desktop Java part's callback thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/DesktopJavaPart.h"

namespace {

// Two threads post 50 callbacks each while the Java part runs them on a third, so one mutex guards
// the vector, the set and the flag that the callbacks write.
TEST(DesktopJavaPart, CallbacksRunInOrderOnOneThreadOfTheirOwnAndNoneIsLostAtTheEnd) {
    std::mutex lock;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    bool sawCallbackThread = true;
    auto javaPart = std::make_unique<desktop::DesktopJavaPart>();
    EXPECT_FALSE(javaPart->isCallbackThread());
    desktop::DesktopJavaPart* part = javaPart.get();
    // Posted from two threads; each poster's callbacks keep their order.
    std::thread other([&] {
        for (int i = 100; i < 150; ++i) {
            part->postCallback([&, i] {
                std::lock_guard<std::mutex> guard(lock);
                order.push_back(i);
                threads.insert(std::this_thread::get_id());
                sawCallbackThread = sawCallbackThread && part->isCallbackThread();
            });
        }
    });
    for (int i = 0; i < 50; ++i) {
        part->postCallback([&, i] {
            // The short sleep slows this poster's callbacks, so a backlog can build up while both
            // threads are still posting.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            std::lock_guard<std::mutex> guard(lock);
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    // The join comes before the wait: otherwise the wait could return while the other thread still
    // had callbacks to post, and the count could fall short of 100.
    other.join();
    part->waitForCallbacks();
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(order.size(), 100u);
        EXPECT_EQ(threads.size(), 1u);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
        EXPECT_TRUE(sawCallbackThread);
        // The order between the two posters is not fixed, so their values are sorted out by range
        // first: 0 to 49 from this thread, 100 to 149 from the other.
        for (const int from : {0, 100}) {
            std::vector<int> own;
            for (const int value : order) {
                if (value >= from && value < from + 50) {
                    own.push_back(value);
                }
            }
            EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << "callbacks of the poster at " << from;
        }
    }
    // Callbacks still waiting when the Java part goes still run.
    int late = 0;
    for (int i = 0; i < 20; ++i) {
        // The counter needs no lock here, because the callbacks share one thread and the test
        // reads it after the part is gone.
        part->postCallback([&late] {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            ++late;
        });
    }
    javaPart.reset();
    EXPECT_EQ(late, 20);
}

}  // namespace
