/*
 * Follows the retain counts of engine objects through the autorelease pool, containers and
 * threads. A new object starts with a count of one that belongs to its creator; autoreleased
 * leaves that count to the pool, which gives it up when the frame ends. Counted keeps a number in
 * the test up to date, so a death can be seen without touching a freed object. Containers hold a
 * count of their own, so the tests give up theirs first.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Director.h"

namespace {

// Counts the instances alive, so a test can see exactly when one dies.
class Counted : public engine::Object {
public:
    // The counter belongs to the test and must outlive the object, whose destructor writes to it.
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }

private:
    int* alive_;
};

void endFrame() {
    engine::AutoreleasePool::instance().drain();
}

TEST(ObjectLifetime, AutoreleasedObjectDiesAtFrameEndUnlessRetained) {
    int alive = 0;
    Counted* dropped = engine::autoreleased(new Counted(&alive));
    Counted* kept = engine::autoreleased(new Counted(&alive));
    kept->retain();
    EXPECT_EQ(alive, 2);
    // Autoreleasing adds no count, it only puts off a release. The retained object has 2 here and
    // drops to 1 when the pool drains.
    EXPECT_EQ(dropped->retainCount(), 1);

    endFrame();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(kept->retainCount(), 1);
    kept->release();
    EXPECT_EQ(alive, 0);
}

TEST(ObjectLifetime, DirectorFrameDrainsThePool) {
    int alive = 0;
    engine::autoreleased(new Counted(&alive));
    ASSERT_EQ(alive, 1);
    // The director is shared by the whole program, so the test compares with the count before its
    // own frame, not with a fixed number.
    const auto before = engine::Director::instance().frameCount();
    engine::Director::instance().drawFrame();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine::Director::instance().frameCount(), before + 1);
}

TEST(ObjectLifetime, ObjectsAutoreleasedWhileDrainingAreDrainedToo) {
    int alive = 0;
    // Its destructor autoreleases another object, as a container of frame objects may.
    class Chained : public Counted {
    public:
        Chained(int* alive, bool chain) : Counted(alive), alive_(alive), chain_(chain) {}
        // Runs while the pool is draining and adds to it. The number alive goes from 1 to 2 here,
        // to 1 when the base destructor ends, and reaches 0 only if the same drain also takes the
        // newcomer.
        ~Chained() override {
            if (chain_) {
                engine::autoreleased(new Counted(alive_));
            }
        }

    private:
        int* alive_;
        bool chain_;
    };
    engine::autoreleased(new Chained(&alive, true));
    endFrame();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(engine::AutoreleasePool::instance().pendingCount(), 0u);
}

TEST(ObjectLifetime, ArrayKeepsElementsAliveAndReleasesThemWhenItDies) {
    int alive = 0;
    auto* array = new engine::Array();
    array->addObject(engine::autoreleased(new Counted(&alive)));
    array->insertObject(engine::autoreleased(new Counted(&alive)), 0);
    endFrame();
    EXPECT_EQ(alive, 2);

    array->removeObjectAt(0);
    EXPECT_EQ(alive, 1);
    array->release();
    EXPECT_EQ(alive, 0);
}

TEST(ObjectLifetime, ArrayReplaceWithSameObjectKeepsIt) {
    int alive = 0;
    auto* array = new engine::Array();
    auto* element = new Counted(&alive);
    array->addObject(element);
    element->release();
    // The array now holds the only count. Releasing the old element before retaining the new one
    // would destroy the object that is being put back.
    array->replaceObjectAt(0, element);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(element->retainCount(), 1);
    array->release();
    EXPECT_EQ(alive, 0);
}

TEST(ObjectLifetime, DictionaryReplacingAValueReleasesTheOldOne) {
    int alive = 0;
    auto* dictionary = new engine::Dictionary();
    dictionary->setObject(engine::autoreleased(new Counted(&alive)), "a");
    endFrame();
    ASSERT_EQ(alive, 1);

    auto* replacement = new Counted(&alive);
    dictionary->setObject(replacement, "a");
    // Leaves the dictionary as the only owner of the replacement, so the null below, which removes
    // the key, also destroys the object.
    replacement->release();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(dictionary->objectForKey("a"), replacement);

    dictionary->setObject(nullptr, "a");
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(dictionary->count(), 0u);
    dictionary->release();
}

TEST(ObjectLifetime, RetainAndReleaseFromEightThreadsKeepTheCount) {
    auto* object = new engine::Array();
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([object] {
            for (int i = 0; i < kRounds; ++i) {
                object->retain();
            }
            for (int i = 0; i < kRounds / 2; ++i) {
                object->release();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Each thread adds 20000 and gives back 10000, so eight leave 80000 on top of the creator's
    // one. An update lost between threads would make the sum wrong.
    EXPECT_EQ(object->retainCount(), 1 + kThreads * kRounds / 2);
    for (int i = 0; i < kThreads * kRounds / 2; ++i) {
        object->release();
    }
    EXPECT_EQ(object->retainCount(), 1);
    object->release();
}

#ifndef NDEBUG
TEST(ObjectLifetimeDeathTest, AutoreleaseOffTheGlThreadIsCaught) {
    // The block runs in a child process, so the abort ends that process and not the test run.
    EXPECT_DEATH(
        {
            std::thread worker([] { engine::autoreleased(new engine::Array()); });
            worker.join();
        },
        "autorelease called off the GL thread");
}
#endif

}  // namespace
