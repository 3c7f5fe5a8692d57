#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"

using kestrane::KEInhouseErrorEvents;
using kestrane::KEInhouseErrorTracker;

namespace {

void frame() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    engine::AutoreleasePool::instance().drain();
}

class QueueListener : public engine::Object {
public:
    void onAdd(engine::Object* report) { reports.push_back(lumora::LMRJSONParser::GetJsonString(report)); }
    std::vector<std::string> reports;
};

TEST(KEInhouseErrorTracker, ReportsArePostedToTheQueueAndDeliveredNextFrame) {
    KEInhouseErrorTracker* tracker = KEInhouseErrorTracker::GetInstance();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(KEInhouseErrorTracker::GetInstance(), tracker);
    EXPECT_EQ(KEInhouseErrorEvents::AddToQueue(), "KEInhouseErrorEvents::AddToQueue");
    EXPECT_STRNE(KEInhouseErrorTracker::errorOwnerId(), "");

    auto* listener = new QueueListener();
    auto* center = lumora::LMRNotificationCenter::sharedNotificationCenter();
    frame();
    center->addObserver(listener, &QueueListener::onAdd, KEInhouseErrorEvents::AddToQueue());

    tracker->TrackErrorMessage("Texture_Loading_Error", "cannot load \"a\\b.png\"\n", "owner");
    tracker->TrackErrorMessage("Set_Texture_Error", "plain", "");
    EXPECT_TRUE(listener->reports.empty());
    frame();

    // Texts are held escaped, so the report writes as valid JSON with its keys in filing order.
    EXPECT_EQ(
        listener->reports,
        (std::vector<std::string>{
            R"({"error_message":"cannot load \"a\\b.png\"\n","error_tag":"Texture_Loading_Error","owner_id":"owner"})",
            R"({"error_message":"plain","error_tag":"Set_Texture_Error","owner_id":""})"}));
    auto* reread = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(listener->reports[0]));
    ASSERT_NE(reread, nullptr);
    auto* message = dynamic_cast<lumora::LMRString*>(reread->objectForKey("error_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isString());

    center->removeObserver(listener, KEInhouseErrorEvents::AddToQueue());
    listener->release();
}

}  // namespace
