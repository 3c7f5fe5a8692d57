// The Kontagent, Flurry and Adjust adapters against the desktop vendor classes, which write every
// call they get as a JSON line of "AnalyticsVendors.log": the empty-key rules, modes and test flags,
// sessions stopped on release, the custom event's parallel arrays, and a missing class.
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "app/desktop/DesktopAnalyticsVendors.h"
#include "app/desktop/DesktopJavaPart.h"
#include "app/desktop/JsonLines.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "studio/services/analytics/KEAdjustAdapter.h"
#include "studio/services/analytics/KEFlurryAdapter.h"
#include "studio/services/analytics/KEKontagentAdapter.h"
#include "tests/support/DesktopFilesFixture.h"

namespace {

using desktop::DesktopAnalyticsVendors;
using kestrane::AnalyticsSDKModeKeep;
using kestrane::AnalyticsSDKModeProduction;

// Each test drives adapters through their public calls and then compares the whole vendor log in
// order, so an extra, missing or misplaced call fails as surely as a wrong argument. Adapters are
// made with new and given up through release(), which may itself write a line, so it matters
// whether log() is read before or after the releases.
class VendorAdaptersTest : public testing_support::DesktopFilesTest {
protected:
    // The log as compact JSON lines.
    static std::vector<std::string> log() {
        std::vector<std::string> lines;
        // Json::Value keeps object members sorted by name, so each compact line has one fixed
        // spelling and the tests can compare plain strings. Expected lines must therefore list
        // their members alphabetically, not in the order of the call's arguments.
        for (const Json::Value& line : DesktopAnalyticsVendors::logLines())
            lines.push_back(desktop::JsonLines::compact(line));
        return lines;
    }
};

TEST_F(VendorAdaptersTest, KontagentStartsOnlyWithAKeyAndPassesItsModeAsTheTestFlag) {
    auto* adapter = new kestrane::KEKontagentAdapter();
    adapter->StartSession();  // no key: nothing, and still not started
    EXPECT_FALSE(adapter->GetSessionStarted());
    adapter->LogEvent("gui", "s", "t", "e", "", "1", "");  // events go whatever the key
    adapter->Initialize("k1", AnalyticsSDKModeKeep);       // mode 0 on a new adapter: the test flag is 1
    adapter->StartSession();
    EXPECT_TRUE(adapter->GetSessionStarted());
    adapter->Initialize("k2", AnalyticsSDKModeProduction);
    adapter->Initialize("k2", AnalyticsSDKModeKeep);  // production kept
    // The session from "k1" is already marked as started, yet this call is logged too. It carries
    // "k2" and testFlag 0, because Keep left the production mode in place.
    adapter->StartSession();                          // a second start asks again
    adapter->release();                               // started: stopped on the way out
    auto* never = new kestrane::KEKontagentAdapter();
    never->StopSession();  // never started, still asked
    never->release();      // not started: nothing
    // Read after both releases, so the fourth line is the StopSession that release() sent for the
    // started adapter. The last line, with its empty key, comes from the explicit StopSession on
    // the second adapter; its release adds nothing, or there would be a sixth line.
    EXPECT_EQ(
        log(),
        (std::vector<std::string>{
            R"({"category":"gui","class":"KEKontagentManager","eventName":"e","extra":"","key":"","level":"","method":"LogEvent","subcategory":"s","thirdLevel":"t","value":"1"})",
            R"({"class":"KEKontagentManager","key":"k1","method":"StartSession","testFlag":1})",
            R"({"class":"KEKontagentManager","key":"k2","method":"StartSession","testFlag":0})",
            R"({"class":"KEKontagentManager","key":"k2","method":"StopSession"})",
            R"({"class":"KEKontagentManager","key":"","method":"StopSession"})",
        }));
}

TEST_F(VendorAdaptersTest, TheSenderIdIsStableForAKeyAndEmptyWithoutTheClass) {
    auto* adapter = new kestrane::KEKontagentAdapter();
    adapter->Initialize("key-a", AnalyticsSDKModeProduction);
    const std::string id = adapter->GetKontagentSenderId();
    EXPECT_EQ(id, adapter->GetKontagentSenderId());
    EXPECT_EQ(id.rfind("ks-", 0), 0u);
    // Three characters of "ks-" and sixteen more.
    EXPECT_EQ(id.size(), 19u);
    // The class goes missing only after an id was handed out, so the empty answer below shows that
    // the adapter asks the class each time instead of keeping the earlier id.
    javaPart_->setClassMissing("com/lumora/lmrjavalib/KEKontagentManager", true);
    EXPECT_EQ(adapter->GetKontagentSenderId(), "");
    adapter->release();
}

TEST_F(VendorAdaptersTest, FlurryAndAdjustStaySilentWithoutAKey) {
    auto* flurry = new kestrane::KEFlurryAdapter();
    auto* adjust = new kestrane::KEAdjustAdapter();
    flurry->StartSession();
    flurry->SetUserID("1");
    flurry->LogRevenueEvent("p", 1.0f);
    // A null dictionary must be harmless here as well: without a key the call ends with nothing
    // logged.
    flurry->LogCustomEvent("e", nullptr);
    adjust->StartSession();
    adjust->TrackRevenue(99.0f);
    adjust->TrackEvent("tok");
    EXPECT_FALSE(flurry->GetSessionStarted());
    EXPECT_FALSE(adjust->GetSessionStarted());
    // Checked before the releases, so it covers just the calls above.
    EXPECT_TRUE(log().empty());
    flurry->release();
    adjust->release();
}

TEST_F(VendorAdaptersTest, FlurryAndAdjustCallsWithTheirArguments) {
    auto* flurry = new kestrane::KEFlurryAdapter();
    flurry->Initialize("FK");
    flurry->StartSession();
    flurry->Initialize("FK2");  // Flurry keeps its session flag
    EXPECT_TRUE(flurry->GetSessionStarted());
    flurry->SetUserID("1001");
    // The amounts in this test (0.5, 2, 99, 1.5) are exact in binary, so their text in the log has
    // no rounding digits.
    flurry->LogRevenueEvent("coins_1", 0.5f);
    flurry->LogEconomyEvent("spin", "sink", 2.0f);
    engine::Dictionary* parameters = engine::Dictionary::create();
    // setObject takes the value first and the key second. "1" stored under "a" and "2" under "b"
    // must come out as keys ["a","b"] and values ["1","2"], matched by position.
    parameters->setObject(engine::String::create("1"), "a");
    parameters->setObject(engine::String::create("2"), "b");
    flurry->LogCustomEvent("custom", parameters);
    // An empty dictionary does not suppress the event; it is logged with two empty arrays.
    flurry->LogCustomEvent("none", engine::Dictionary::create());

    auto* adjust = new kestrane::KEAdjustAdapter();
    adjust->Initialize("token", AnalyticsSDKModeProduction);
    adjust->StartSession();
    adjust->Initialize("token2", AnalyticsSDKModeKeep);  // a new token clears the flag; the mode stays
    EXPECT_FALSE(adjust->GetSessionStarted());
    EXPECT_EQ(adjust->mode(), AnalyticsSDKModeProduction);
    // The session flag is clear at this point, yet this call and the next two are logged: tracking
    // depends on the key, not on a started session.
    adjust->TrackRevenue(99.0f);
    // The middle argument has no member in the expected line; just the amount and the event reach
    // the vendor class.
    adjust->TrackRevenueWithEvent(1.5f, "not sent", "evt");
    adjust->TrackEvent("tok");
    // Read before the releases, so a stop that release() may send for Flurry's started session
    // stays out of the comparison.
    EXPECT_EQ(
        log(),
        (std::vector<std::string>{
            R"({"class":"KEFlurryManager","method":"StartSession"})",
            R"({"class":"KEFlurryManager","method":"SetUserID","userId":"1001"})",
            R"({"amount":0.5,"class":"KEFlurryManager","method":"LogRevenueEvent","text":"coins_1"})",
            R"({"amount":2.0,"class":"KEFlurryManager","kind":"sink","method":"LogEconomyEvent","name":"spin"})",
            R"({"class":"KEFlurryManager","keys":["a","b"],"method":"LogCustomEvent","name":"custom","values":["1","2"]})",
            R"({"class":"KEFlurryManager","keys":[],"method":"LogCustomEvent","name":"none","values":[]})",
            R"({"class":"KEAdjustManager","method":"StartSession"})",
            R"({"amount":99.0,"class":"KEAdjustManager","method":"TrackRevenue"})",
            R"({"amount":1.5,"class":"KEAdjustManager","event":"evt","method":"TrackRevenueWithEvent"})",
            R"({"class":"KEAdjustManager","event":"tok","method":"TrackEvent"})",
        }));
    flurry->release();
    adjust->release();
}

}  // namespace
