#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace oxb {

// The offer wall, over the game's Java class "com/kestrane/glimmerhall/TapjoyManager". The Java side
// answers through two native callbacks, which only queue notifications: the earned points as
// decimal text (kResponseNotification) and the wall's closing (kViewClosedNotification). The HUD
// turns the points into coins and then spends them here, so they are not reported again. GL thread;
// the callbacks any thread.
class TapjoyAdapter : public engine::Object {
public:
    static constexpr const char* kJavaClass = "com/kestrane/glimmerhall/TapjoyManager";
    static constexpr const char* kResponseNotification = "TAPJOY_RESPONSE_RECEIVED";
    static constexpr const char* kViewClosedNotification = "TAPJOY_VIEW_CLOSED";

    static TapjoyAdapter* GetInstance();

    // Opens the wall and observes its closing until that is delivered.
    void ShowOffers();
    void offerwallClosed(engine::Object* object);
    // Asks for the points earned; they come back as kResponseNotification.
    void getTapPoints();
    void getTapPointsResponse(engine::Object* object);
    // Tells the Java side that the points were credited, so it deducts them.
    void spendTapPoints(std::int32_t points);
    void awardTapPoints(std::int32_t points);
    static void ShowFullScreenAd();

    bool observesClosing() const { return observesClosing_; }

    // The Java class's native callbacks. Any thread.
    static void OnEarnedTapPoints(const std::string& points);
    static void OnViewClosed();
    // Makes the callbacks reachable where the Java part is not a JVM; GetInstance calls it.
    static void RegisterNatives();

private:
    TapjoyAdapter();

    bool observesClosing_ = false;
};

}  // namespace oxb
