/*
 * Posts notifications to the shared centre, runs frames and checks which callbacks were called, in
 * what order and with which object. Posting just queues, and delivery happens inside frame(), so a
 * test registers and posts first, calls frame(), then compares what was recorded. Most tests
 * record through Listener objects that write into the fixture's journal; others use small targets
 * of their own to count values or live payloads. The centre outlives each test, so registrations
 * and queued posts must be cleared between tests. The fixture does this for listeners obtained
 * from listener(), while tests with their own targets remove and release them by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/support/LogCapture.h"

using lumora::LMRNotificationCenter;
using lumora::LMRString;

namespace {

LMRNotificationCenter* center() {
    return LMRNotificationCenter::sharedNotificationCenter();
}

// One frame as the game layer runs it: delivery first, then the frame's objects go.
void frame() {
    // Delivery runs before the drain so that objects autoreleased inside a callback go in the same
    // frame as well.
    center()->ProcessFiredNotifications();
    engine::AutoreleasePool::instance().drain();
}

// Yields "null" for a missing object and "?" for one that is not a string, so an unexpected
// payload shows up as a journal difference instead of a bad cast.
std::string describe(engine::Object* object) {
    if (!object) {
        return "null";
    }
    const auto* string = dynamic_cast<const engine::String*>(object);
    return string ? string->text() : "?";
}

// Writes each call into a shared journal and then runs what the case asks of it.
class Listener : public engine::Object {
public:
    // The journal is borrowed and must outlive the listener; the fixture owns both.
    Listener(std::string id, std::vector<std::string>* journal) : id_(std::move(id)), journal_(journal) {}

    // The two callbacks differ only in their mark: payload "1" gives "a:1" here and "a:second:1"
    // from onSecond, so the journal shows which registration was used.
    void onFirst(engine::Object* object) { record("", object); }
    void onSecond(engine::Object* object) { record("second:", object); }

    // Runs at every call until replaced, after the journal entry is written, so a listener that
    // removes itself has still recorded that call.
    std::function<void()> action;

private:
    void record(const std::string& which, engine::Object* object) {
        journal_->push_back(id_ + ":" + which + describe(object));
        if (action) {
            action();
        }
    }

    std::string id_;
    std::vector<std::string>* journal_;
};

// Tracks how many instances exist through an integer owned by the test, which must outlive them. A
// count falling to 0 means the last reference to each payload was released.
class Counted : public engine::Object {
public:
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }

private:
    int* alive_;
};

class NotificationCenterTest : public testing::Test {
public:
    // Flushes posts left in the queue while no listener of this test is registered yet.
    void SetUp() override { frame(); }
    void TearDown() override { reset(); }

    // Unregisters and frees this test's listeners, and delivers whatever is left.
    void reset() {
        // Listeners are registered under these two names alone. One registered under a third name
        // would stay in the centre after its release below, so a new name has to be added here
        // too.
        for (const char* name : {"X", "Y"}) {
            for (Listener* listener : listeners) {
                center()->removeObserver(listener, name);
            }
        }
        // Runs after unregistering, so leftover posts reach none of these listeners, and before
        // the release, while the objects still exist.
        frame();
        for (Listener* listener : listeners) {
            listener->release();
        }
        // Clearing the list makes a second reset() harmless: the table test calls it after each
        // case and TearDown calls it again, and a listener still listed would be released twice.
        listeners.clear();
        journal.clear();
    }

    // The fixture keeps the reference from new, so the pointer is valid until reset() and the
    // caller must not release it.
    Listener* listener(const std::string& id) {
        listeners.push_back(new Listener(id, &journal));
        return listeners.back();
    }

    std::vector<Listener*> listeners;
    std::vector<std::string> journal;
};

TEST_F(NotificationCenterTest, PostsFromEightThreadsAreAllDeliveredAtTheNextFrameInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    struct Sink : engine::Object {
        std::vector<int> values;
        void onValue(engine::Object* object) {
            // The cast is unchecked and relies on this test posting nothing but BoxedNumber<int>
            // under "X".
            values.push_back(static_cast<lumora::BoxedNumber<int>*>(object)->getValue());
        }
    };
    auto* sink = new Sink();
    center()->addObserver(sink, &Sink::onValue, "X");

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Workers never autorelease: the notification takes over the reference.
                auto* value = new lumora::BoxedNumber<int>();
                // The value encodes thread and position: the sixth post of thread 3 is 3 * 2000 +
                // 5 = 6005, and 6005 / 2000 gives back 3 when the order is checked.
                value->initWithValue(t * kPerThread + i);
                center()->postNotification("X", value, false);
                value->release();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // All 16000 posts are queued by now, yet no callback may have run, because posting from a
    // worker must not deliver.
    EXPECT_TRUE(sink->values.empty());
    frame();

    ASSERT_EQ(sink->values.size(), static_cast<std::size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // Holds the value expected next from each thread, so thread 3 starts at 6000. Threads may
        // interleave freely; just the order within one thread is checked.
        next[t] = t * kPerThread;
    }
    for (const int value : sink->values) {
        const int thread = value / kPerThread;
        EXPECT_EQ(value, next[thread]) << "thread " << thread << " out of order";
        // Continues from the value actually received, so one gap is reported once and not again
        // for each later value.
        next[thread] = value + 1;
    }
    // The sink is not in the fixture's list, so reset() would not unregister it; it has to leave
    // the centre before its release.
    center()->removeObserver(sink, "X");
    sink->release();
}

TEST_F(NotificationCenterTest, DeliveryFollowsTheOrderInWhichPostsTookTheLock) {
    Listener* a = listener("a");
    center()->addObserver(a, &Listener::onFirst, "X");
    center()->addObserver(a, &Listener::onFirst, "Y");
    std::thread worker([] {
        center()->postNotification("X", false);
        center()->postNotification("Y", false);
    });
    // Joining before the third post fixes the queue as X, Y, X. No post carries an object and no
    // default was registered, so each delivery is recorded as null.
    worker.join();
    center()->postNotification("X", false);
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:null", "a:null", "a:null"}));
    EXPECT_EQ(center()->pendingCount(), 0u);
}

TEST_F(NotificationCenterTest, ReentrancyAndRegistrationCases) {
    struct Case {
        const char* what;
        std::function<void(NotificationCenterTest&)> run;
        std::vector<std::string> expected;  // "|" marks the end of a frame
    };
    // Without a payload argument the post carries a null object, which the default object case
    // depends on.
    auto post = [](const char* name, const char* payload = nullptr, bool unique = false) {
        center()->postNotification(name, payload ? LMRString::createWithString(payload) : nullptr, unique);
    };
    // The mark goes in after delivery, so entries before a "|" belong to that frame and later ones
    // to the next.
    auto endFrame = [](NotificationCenterTest& t) {
        frame();
        t.journal.push_back("|");
    };
    const Case cases[] = {
        {"a callback removing itself is called once; later registrations still receive",
         [&](NotificationCenterTest& t) {
             Listener* a = t.listener("a");
             Listener* b = t.listener("b");
             // The first notification gives a:1, then b:1 although the list shrank during the
             // call; the second finds b alone. An implementation that lost its place after the
             // removal would skip b:1.
             a->action = [a] { center()->removeObserver(a, "X"); };
             center()->addObserver(a, &Listener::onFirst, "X");
             center()->addObserver(b, &Listener::onFirst, "X");
             post("X", "1");
             post("X", "2");
             endFrame(t);
         },
         {"a:1", "b:1", "b:2", "|"}},
        {"a callback removing a later registration keeps it from being called",
         [&](NotificationCenterTest& t) {
             Listener* a = t.listener("a");
             Listener* b = t.listener("b");
             Listener* c = t.listener("c");
             a->action = [b] { center()->removeObserver(b, "X"); };
             center()->addObserver(a, &Listener::onFirst, "X");
             center()->addObserver(b, &Listener::onFirst, "X");
             center()->addObserver(c, &Listener::onFirst, "X");
             post("X", "1");
             endFrame(t);
         },
         {"a:1", "c:1", "|"}},
        {"posting again during delivery lands in the next frame",
         [&](NotificationCenterTest& t) {
             Listener* a = t.listener("a");
             int reposts = 1;
             // The counter lives inside the stored lambda, hence mutable. The first call takes it
             // from 1 to 0 and reposts; the second, in the next frame, sees 0 and stops.
             a->action = [reposts]() mutable {
                 if (reposts-- > 0) {
                     center()->postNotification("X", LMRString::createWithString("again"), false);
                 }
             };
             center()->addObserver(a, &Listener::onFirst, "X");
             post("X", "1");
             endFrame(t);
             endFrame(t);
         },
         {"a:1", "|", "a:again", "|"}},
        {"a registration made between post and frame receives the notification",
         [&](NotificationCenterTest& t) {
             // Nobody is registered yet at this point, so receivers must be looked up at delivery
             // and not at posting.
             post("X", "1");
             center()->addObserver(t.listener("a"), &Listener::onFirst, "X");
             endFrame(t);
         },
         {"a:1", "|"}},
        {"a registration made during delivery receives from the next notification on",
         [&](NotificationCenterTest& t) {
             Listener* a = t.listener("a");
             Listener* b = t.listener("b");
             // For "1" b joins too late. For "2" it is in the list, and the action's repeated
             // registration of b adds no second call.
             a->action = [b] { center()->addObserver(b, &Listener::onFirst, "X"); };
             center()->addObserver(a, &Listener::onFirst, "X");
             post("X", "1");
             post("X", "2");
             endFrame(t);
         },
         {"a:1", "a:2", "b:2", "|"}},
        {"a second registration of a target with another callback is ignored",
         [&](NotificationCenterTest& t) {
             Listener* a = t.listener("a");
             center()->addObserver(a, &Listener::onFirst, "X");
             // Target and name identify a registration; the callback is not part of the key, so
             // onFirst stays in force.
             center()->addObserver(a, &Listener::onSecond, "X");
             post("X", "1");
             endFrame(t);
         },
         {"a:1", "|"}},
        {"the default object stands in for a missing payload only",
         [&](NotificationCenterTest& t) {
             center()->addObserver(t.listener("a"), &Listener::onFirst, "X",
                                   LMRString::createWithString("default"));
             post("X");
             post("X", "payload");
             endFrame(t);
         },
         {"a:default", "a:payload", "|"}},
        {"unique drops the first pending notification of the name and appends the new one",
         [&](NotificationCenterTest& t) {
             Listener* a = t.listener("a");
             center()->addObserver(a, &Listener::onFirst, "X");
             center()->addObserver(a, &Listener::onSecond, "Y");
             post("X", "x1");
             post("Y", "y1");
             post("X", "x2");
             // The queue x1, y1, x2 becomes y1, x2, x3: x1 alone is dropped and x2 stays. In the
             // next frame no X is pending, so x4 is simply appended after y2.
             post("X", "x3", true);
             endFrame(t);
             post("Y", "y2");
             post("X", "x4", true);
             endFrame(t);
         },
         {"a:second:y1", "a:x2", "a:x3", "|", "a:second:y2", "a:x4", "|"}},
        {"a target under two names keeps one after being removed from the other",
         [&](NotificationCenterTest& t) {
             Listener* a = t.listener("a");
             center()->addObserver(a, &Listener::onFirst, "X");
             center()->addObserver(a, &Listener::onSecond, "Y");
             post("X", "1");
             post("Y", "2");
             endFrame(t);
             center()->removeObserver(a, "X");
             // Removing a name without registrations must leave a's registration under Y
             // untouched, which the delivery of "4" confirms.
             center()->removeObserver(a, "nothing registered");
             post("X", "3");
             post("Y", "4");
             endFrame(t);
             // The name's list went with its last registration; a new one starts afresh.
             center()->addObserver(a, &Listener::onSecond, "X");
             post("X", "5");
             endFrame(t);
         },
         {"a:1", "a:second:2", "|", "a:second:4", "|", "a:second:5", "|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NotificationCenterTest& self = *this;
        c.run(self);
        EXPECT_EQ(journal, c.expected);
        // Gives the next case an empty journal and a centre without the listeners of this one.
        reset();
    }
}

TEST_F(NotificationCenterTest, PayloadLivesUntilTheFrameThatDeliversIt) {
    int alive = 0;
    struct Keeper : engine::Object {
        int* alive = nullptr;
        // Starts at -1 so that a callback that never ran differs from one that found no live
        // payload.
        int seen = -1;
        void onPayload(engine::Object*) { seen = *alive; }
    };
    auto* keeper = new Keeper();
    keeper->alive = &alive;
    center()->addObserver(keeper, &Keeper::onPayload, "X");

    auto* payload = new Counted(&alive);
    center()->postNotification("X", payload, false);
    // Gives up the test's own reference; the count staying at 1 shows that the queued notification
    // holds the other.
    payload->release();
    EXPECT_EQ(alive, 1);
    frame();
    EXPECT_EQ(keeper->seen, 1);
    EXPECT_EQ(alive, 0);

    // Undelivered for lack of observers, replaced by a unique post: both let go of their payloads.
    auto* unheard = new Counted(&alive);
    center()->postNotification("nobody", unheard, false);
    unheard->release();
    auto* replaced = new Counted(&alive);
    center()->postNotification("X", replaced, false);
    replaced->release();
    EXPECT_EQ(alive, 2);
    // This form posts without an object. Being unique it discards the pending X at once, so the
    // count falls from 2 to 1 before a frame runs; the unheard payload goes with the frame after.
    center()->postNotification("X", true);
    EXPECT_EQ(alive, 1);
    frame();
    EXPECT_EQ(alive, 0);

    center()->removeObserver(keeper, "X");
    keeper->release();
}

TEST_F(NotificationCenterTest, DeliveryLogLinesGoOutAtDebugPriority) {
    testing_support::LogCapture log;
    Listener* a = listener("a");
    center()->addObserver(a, &Listener::onFirst, "X");
    center()->postNotification("X", false);
    frame();
    // Removed here and not left to TearDown, so that the second expected line is written while the
    // capture is still active. Registering and posting add no lines of their own.
    center()->removeObserver(a, "X");
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "\n\n\nX\n\n\n");
    EXPECT_EQ(lines[1].text, "\n\n\n Remove X\n\n\n");
    for (const auto& line : lines) {
        EXPECT_EQ(line.priority, engine::LogPriority::Debug);
    }
}

}  // namespace
