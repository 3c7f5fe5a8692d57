// The limited-time offer under the engine clock and hand-driven timer passes: when it goes live,
// what it announces in which frame, its timers, its tier prices and its keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Timers/LMRTimerPool.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Clock.h"
#include "studio/services/events/InAppOfferVO.h"
#include "studio/services/events/LTEMEventVO.h"
#include "studio/services/events/LTEventManager.h"
#include "studio/services/events/LTEventManagerEvents.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "tests/support/JsonTestHelpers.h"

namespace {

using kestrane::InAppOfferVO;
using kestrane::LTEMEventVO;
using kestrane::LTEventManagerEvents;

// 2026-07-01 12:00:00 UTC: daylight saving time where the rule has it.
constexpr std::int64_t kNow = 1782907200;

lumora::LMRTimerPool* pool() {
    return lumora::LMRTimerPool::GetTimerPool();
}

// Delivers the fired notices, then drains the autorelease pool. A notice posted by a handler may
// need another call to be heard, which is why the timer loop below calls this twice after each
// pass.
void frame() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    engine::AutoreleasePool::instance().drain();
}

// Writes down one notice as its label, with "(other)" when the object is not the expected event.
class Notices : public engine::Object {
public:
    // `expected` is only compared by address, never dereferenced. `heard` is borrowed, and several
    // listeners may share one string, so it must outlive them all.
    Notices(std::string name, std::string label, const engine::Object* expected, std::string* heard)
        : name_(std::move(name)), label_(std::move(label)), expected_(expected), heard_(heard) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(this, &Notices::heard, name_);
    }
    ~Notices() override {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, name_);
    }

private:
    // The comma goes in only when something is already written, so two notices in one frame read
    // "enabled,disabled" and their order can be checked with one string comparison.
    void heard(engine::Object* payload) {
        *heard_ += (heard_->empty() ? "" : ",") + label_ + (payload == expected_ ? "" : "(other)");
    }
    std::string name_;
    std::string label_;
    const engine::Object* expected_;
    std::string* heard_;
};

// Each test starts from a fixed clock, an empty event manager and a timer pool that moves only
// when told to. TearDown puts the process-wide state back, since the clock, the pool and TZ
// outlive the fixture.
class InAppOfferTest : public testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        previousTz_ = tz ? tz : "";
        // Kept apart from the text because TZ may be set but empty, which has to be restored
        // differently from TZ not being set.
        hadTz_ = tz != nullptr;
        pool()->setDrivenManually(true);
        pool()->ResumeTimer();
        engine::Clock::setFixedMilliseconds(kNow * 1000);
        kestrane::LTEventManager::GetInstance()->Reset();
        kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
        // Delivers whatever the resets may have posted before a test starts listening.
        frame();
    }
    void TearDown() override {
        kestrane::LTEventManager::GetInstance()->Reset();
        frame();
        // Spent and invalidated timers leave the pool at a pass where they are due.
        engine::Clock::setFixedMilliseconds((kNow + (std::int64_t{1} << 33)) * 1000);
        // The clock now stands 2^33 seconds after kNow, beyond even the timer of the offer that
        // ends after 2038, so a single pass finds every offer timer due.
        pool()->runWorkerPass();
        frame();
        engine::Clock::useSystemTime();
        pool()->setDrivenManually(false);
        if (hadTz_) {
            setenv("TZ", previousTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps the zone it last read, so changing the variable alone would leave
        // the test's zone in force.
        tzset();
        kestrane::KestraneRewardsClubManager::GetInstance()->Reset();
    }

    static void setZone(const char* rule) {
        // The rules are POSIX ones, where the sign counts hours west of UTC: "EST5" is five hours
        // behind and "NZST-12" twelve hours ahead. The final 1 overwrites the zone set by the
        // round before.
        setenv("TZ", rule, 1);
        tzset();
    }
    // An enabled event carrying the offer of the JSON.
    static LTEMEventVO* enabledEvent(const std::string& offerJson) {
        auto* event = new LTEMEventVO();
        event->InitWithDictionary(
            testing_support::parseObject(R"({"eventId":"e1","data":)" + offerJson + "}"));
        kestrane::LTEventManager::GetInstance()->EnableEvent(event);
        // Gives up the creator's reference, so the returned pointer is borrowed and relies on the
        // manager's hold. A test that uses the event after the manager's Reset must retain it
        // first.
        event->release();
        return event;
    }

    std::string previousTz_;
    bool hadTz_ = false;
};

// The offer notices in the order delivered.
struct Journal {
    // Takes the event whose notices are expected; the same notice about another object is still
    // written down, but marked. All three listeners append to one string, which keeps the order
    // across notice names.
    explicit Journal(const engine::Object* event) {
        listeners.push_back(new Notices(LTEventManagerEvents::EventEnabled(), "enabled", event, &heard));
        listeners.push_back(new Notices(LTEventManagerEvents::EventDisabled(), "disabled", event, &heard));
        listeners.push_back(
            new Notices(LTEventManagerEvents::CrossPromoEnabled(), "crosspromo", event, &heard));
    }
    ~Journal() {
        // Releasing a listener ends its registration. This happens in the destructor's body, while
        // the string they write to still exists, as members are destroyed only afterwards.
        for (Notices* listener : listeners) listener->release();
    }
    // What was heard since the last call.
    std::string take() {
        std::string taken;
        // Swapping with an empty string hands over the text and clears the journal in one step, so
        // each check sees only its own frame or pass.
        taken.swap(heard);
        return taken;
    }
    std::string heard;
    std::vector<Notices*> listeners;
};

// Runs every availability case in every zone, because start and end times are written in local
// time while the clock runs in UTC. Each case checks the immediate answer, the first timer, and
// then the notices pass by pass.
TEST_F(InAppOfferTest, LiveTimesNoticesAndTimersByAvailabilityAndZone) {
    struct Zone {
        const char* rule;
        std::int64_t offset;  // seconds east of UTC at kNow
    };
    // The third zone differs from the second only by its daylight saving rule. Code that used the
    // standard offset there would be 3600 seconds out, enough to break every case that has a start
    // or an end within ten seconds.
    const Zone zones[] = {
        {"UTC0", 0},
        {"EST5", -5 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", -4 * 3600},       // summer time at kNow
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", 12 * 3600},  // winter at kNow
    };
    // Equals 2147484648, which no longer fits a signed 32-bit integer; a time cut to 32 bits would
    // turn negative and the offer would look long over.
    constexpr std::int64_t kPast2038 = (std::int64_t{1} << 31) + 1000;
    struct Case {
        const char* what;
        int availability;
        int offerType;
        // Relative to local now, unless absolute.
        std::int64_t start;
        std::int64_t end;
        // When true, `end` is used as it stands rather than added to the local time.
        bool endAbsolute;
        std::int64_t duration;
        // What InitAndEnable must return: whether the offer is live at once. An offer that starts
        // later gives false here and is still enabled by a later pass.
        bool live;
        // What the first frame hears, then each timer pass at +0, +1, +5, +10 and +11 s.
        const char* heard[6];
        // Length in seconds of the timer set by InitAndEnable. The value -2 stands for a length
        // worked out in the loop as end minus local now, since it differs by zone.
        double firstTimer;  // -1: none
    };
    // Take "starting later": start +5 and end +10 give a first timer of 5 s, "enabled" at the +5
    // pass and "disabled" at the +10 pass. Both limits count as live, so an offer ending now is
    // still announced and then disabled by the pass at +0. One that ended a second ago is never
    // announced.
    const Case cases[] = {
        {"always on", 0, 2, 0, 0, false, 0, true, {"enabled", "", "", "", "", ""}, -1},
        {"for a duration", 1, 2, 0, 0, false, 5, true, {"enabled", "", "", "disabled", "", ""}, 5},
        {"for no duration", 1, 1, 0, 0, false, 0, true, {"enabled", "disabled", "", "", "", ""}, 0},
        {"starting now", 2, 2, 0, 10, false, 0, true, {"enabled", "", "", "", "disabled", ""}, 10},
        {"ending now", 2, 2, -10, 0, false, 0, true, {"enabled", "disabled", "", "", "", ""}, 0},
        {"starting later", 2, 2, 5, 10, false, 0, false, {"", "", "", "enabled", "disabled", ""}, 5},
        {"over", 2, 2, -10, -1, false, 0, false, {"", "", "", "", "", ""}, -1},
        {"a cross-promotion", 3, 2, -10, 10, false, 0, false, {"crosspromo", "", "", "", "", ""}, -1},
        {"ending after 2038", 2, 2, -1, kPast2038, true, 0, true, {"enabled", "", "", "", "", ""}, -2},
    };
    // Pass i is checked against heard[i + 1], because heard[0] belongs to the frame before any
    // pass.
    const std::int64_t passes[] = {0, 1, 5, 10, 11};
    for (const Zone& zone : zones) {
        setZone(zone.rule);
        // For "EST5" this is 1782907200 - 18000 = 1782889200, the local wall time written as if it
        // were UTC seconds.
        const std::int64_t local = kNow + zone.offset;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone.rule) + ": " + c.what);
            // The case before left the clock at +11 s, so it has to go back before the new times
            // are judged.
            engine::Clock::setFixedMilliseconds(kNow * 1000);
            const std::int64_t end = c.endAbsolute ? c.end : local + c.end;
            LTEMEventVO* event = enabledEvent("{\"availabilityType\":" + std::to_string(c.availability) +
                                              ",\"offerType\":" + std::to_string(c.offerType) +
                                              ",\"startTime\":" + std::to_string(local + c.start) +
                                              ",\"endTime\":" + std::to_string(end) +
                                              ",\"offerDuration\":" + std::to_string(c.duration) + "}");
            // Keeps the event and its offer alive past the manager's Reset at the end of the case,
            // until the matching release.
            event->retain();
            // Listening starts before the next frame is run, so a notice already queued for this
            // event is counted in the first frame too. A second "enabled" would therefore show up
            // there.
            Journal journal(event);
            InAppOfferVO* offer = event->getInAppOfferVO();
            EXPECT_EQ(offer->InitAndEnable("e1"), c.live);
            lumora::LMRTimer* timer = offer->getOfferTimer();
            if (c.firstTimer == -1) {
                EXPECT_EQ(timer, nullptr);
            } else {
                // Must stop the test when there is no timer, as the next lines read through the
                // pointer.
                ASSERT_NE(timer, nullptr);
                // The timer fires once. An offer that has both a start and an end ahead of it
                // needs a new one for the second moment.
                EXPECT_FALSE(timer->getCanRepeate());
                EXPECT_DOUBLE_EQ(timer->getDuration(),
                                 c.firstTimer == -2 ? static_cast<double>(end - local) : c.firstTimer);
            }
            if (c.availability == 1) {
                EXPECT_EQ(offer->getEndTime(), kNow + c.duration);  // device time, not local
            }
            // No tiers for a cross-promotion, even of offer type 2.
            EXPECT_EQ(offer->getTierData(0) != nullptr, c.availability != 3 && c.offerType == 2);
            frame();
            EXPECT_EQ(journal.take(), c.heard[0]) << "first frame";
            for (int i = 0; i < 5; ++i) {
                engine::Clock::setFixedMilliseconds((kNow + passes[i]) * 1000);
                // The clock is fixed, so time moves only between passes; a timer is due when its
                // moment is reached, not just passed, as the 5 s timer at the +5 pass shows.
                pool()->runWorkerPass();
                frame();  // the timer's callback
                frame();  // what it posted
                EXPECT_EQ(journal.take(), c.heard[i + 1]) << "pass at +" << passes[i];
            }
            kestrane::LTEventManager::GetInstance()->Reset();
            event->release();
            // Delivers what the Reset posted while this case's journal is still listening, so that
            // it does not reach the next case.
            frame();
        }
    }
}

TEST_F(InAppOfferTest, TheClubTierChoosesItsPricesAndOnlySpecialOffersHaveThem) {
    // Each piece begins with a comma because the whole string is placed after the
    // "availabilityType" key.
    std::string tiers;
    for (int tier = 0; tier < 5; ++tier) {
        if (tier == 3)
            continue;  // a missing tier reads as empty
        // Every value carries the tier number, so a mix-up between tiers shows. The coin values
        // start at 5000000000, beyond 32 bits, which proves that they are read and kept whole.
        tiers += ",\"tier" + std::to_string(tier) + "\":{\"packName\":\"pack" + std::to_string(tier) +
                 "\",\"price\":\"" + std::to_string(tier) + ".99\",\"tokenValue\":" + std::to_string(tier) +
                 ",\"offerValue\":\"+" + std::to_string(tier) +
                 "0%\",\"oldValue\":\"1,000\",\"coinValue\":" + std::to_string(5000000000LL + tier) + "}";
    }
    LTEMEventVO* event = enabledEvent("{\"offerType\":2,\"availabilityType\":1" + tiers + "}");
    InAppOfferVO* offer = event->getInAppOfferVO();
    struct Case {
        int clubTier;
        int tierData;
    };
    // Tier 7 has no prices of its own and gets those of tier 4, the highest. Tier 3 is left out of
    // the JSON, yet it gets its own empty entry rather than a neighbour's prices.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 4}};
    for (const Case& c : cases) {
        // The tier changes while the offer stays the same, so the prices must be chosen at each
        // call and not fixed when the offer was read.
        kestrane::KestraneRewardsClubManager::GetInstance()->SetInitializedTier(c.clubTier);
        // Compares addresses: the call must hand back the offer's own entry, not an equal copy.
        EXPECT_EQ(offer->GetOfferDataForTier(), offer->getTierData(c.tierData)) << c.clubTier;
    }
    const kestrane::LTEMIappVO* four = offer->getTierData(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->packName, "pack4");
    EXPECT_EQ(four->price, "4.99");
    EXPECT_EQ(four->tokenValue, 4);
    EXPECT_EQ(four->offerValue, "+40%");
    EXPECT_EQ(four->oldValue, "1,000");
    EXPECT_EQ(four->coinValue, 5000000004LL);
    const kestrane::LTEMIappVO* three = offer->getTierData(3);
    // A missing tier in a special offer is an entry with empty fields, not a null pointer. Null is
    // kept for offers that have no tiers at all.
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->packName, "");
    EXPECT_EQ(three->coinValue, 0);

    // The second offer does carry a "tier0" key, which shows that the offer type decides and not
    // the presence of the data. The last has neither key and reads as type 0.
    for (const char* other : {"{\"offerType\":1}", "{\"offerType\":3,\"tier0\":{}}", "{}"}) {
        InAppOfferVO* plain = enabledEvent(other)->getInAppOfferVO();
        EXPECT_EQ(plain->getTierData(0), nullptr) << other;
        EXPECT_EQ(plain->GetOfferDataForTier(), nullptr) << other;
    }
}

TEST_F(InAppOfferTest, EveryKeyIsReadAndAnEmptyOfferIsAlwaysOn) {
    // "npsTokenValue" is given as text and must come out as the number 12. The duration and both
    // times exceed 32 bits, and one button position is negative, so narrowing or dropping the sign
    // would show.
    LTEMEventVO* event = enabledEvent(R"({
      "cartResourceName":"cart","flashSaleResourceName":"flash","npsResourceName":"nps",
      "crossPromoResource":"promo","gameUrl":"market://game","saleButtonName":"Sale",
      "flashSaleType":"specificTime","saleButtonTexture":"sale_tex","npsPriceValue":"$4.99",
      "npsPackName":"starter","npsCoinValue":250000,"npsTokenValue":"12","offerType":1,
      "purchaseCartType":4,"availabilityType":2,"offerDuration":9000000000,"saleButtonPosX":880,
      "saleButtonPosY":-560,"expireInTextPosX":480,"expireInTextPosY":120,"startTime":4102444800,
      "endTime":4102448400,"npsText":"Only today","textSize":1.5,"textRed":0.25,"textBlue":0.5,
      "textGreen":0.75})");
    const InAppOfferVO* o = event->getInAppOfferVO();
    const std::string texts[][2] = {
        {o->cartResourceName, "cart"},      {o->flashSaleResourceName, "flash"}, {o->npsResourceName, "nps"},
        {o->crossPromoResource, "promo"},   {o->gameUrl, "market://game"},       {o->saleButtonName, "Sale"},
        {o->flashSaleType, "specificTime"}, {o->saleButtonTexture, "sale_tex"},  {o->npsPriceValue, "$4.99"},
        {o->npsPackName, "starter"},        {o->npsText, "Only today"},
    };
    for (const auto& [read, expected] : texts) EXPECT_EQ(read, expected);
    // Widening all to long long lets fields of different integer types share one table without
    // cutting the large ones.
    const long long numbers[][2] = {
        {o->npsCoinValue, 250000},  {o->npsTokenValue, 12},       {o->offerType, 1},
        {o->purchaseCartType, 4},   {o->availabilityType, 2},     {o->offerDuration, 9000000000LL},
        {o->saleButtonPosX, 880},   {o->saleButtonPosY, -560},    {o->expireInTextPosX, 480},
        {o->expireInTextPosY, 120}, {o->startTime, 4102444800LL}, {o->endTime, 4102448400LL},
    };
    for (const auto& [read, expected] : numbers) EXPECT_EQ(read, expected);
    EXPECT_FLOAT_EQ(o->textSize, 1.5f);
    EXPECT_FLOAT_EQ(o->textRed, 0.25f);
    EXPECT_FLOAT_EQ(o->textBlue, 0.5f);
    EXPECT_FLOAT_EQ(o->textGreen, 0.75f);
    // The event answers with the value held by its offer.
    EXPECT_EQ(event->GetPurchaseCartType(), 4);

    // Absent keys must leave defined values, empty texts and zeros, rather than whatever was in
    // memory.
    InAppOfferVO* empty = enabledEvent("{}")->getInAppOfferVO();
    EXPECT_EQ(empty->cartResourceName, "");
    EXPECT_EQ(empty->offerType, 0);
    EXPECT_EQ(empty->availabilityType, 0);
    EXPECT_EQ(empty->offerDuration, 0);
    EXPECT_FLOAT_EQ(empty->textSize, 0.0f);
    // Availability 0 ignores start and end, so zero times do not make the offer over. Its
    // remaining time of 0 therefore means that there is no limit to count down to, and no timer is
    // set.
    EXPECT_TRUE(empty->CheckAvailablity());
    EXPECT_EQ(empty->GetRemainingTime(), 0);
    EXPECT_TRUE(empty->InitAndEnable("e1"));
    EXPECT_EQ(empty->getOfferTimer(), nullptr);
}

}  // namespace
