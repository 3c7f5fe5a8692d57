// The store manager's product table and requests over the sandbox store, without a server: what the
// table holds after loads, what a pack without a bundle sends, and a buy refused while another runs.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "engine/base/AutoreleasePool.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppEvents.h"
#include "studio/services/store/KEInAppManager.h"
#include "tests/support/AnalyticsRecording.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/FramePump.h"
#include "tests/support/JsonTestHelpers.h"
#include "tests/support/NotificationLog.h"

namespace {

using desktop::DesktopInAppBilling;
using kestrane::KEGameDataManager;
using kestrane::KEInAppManager;
using lumora::InAppHelper;

// Builds a fresh manager and InAppHelper for each test over a sandbox catalogue of two products.
// Packs come from the game data set by sheet(), and loadAndSettle() carries a load through the
// store's callbacks to the products-loaded notice. Only then do tests read the table, the recorded
// store calls or the recorded analytics.
class KEInAppManagerTest : public testing_support::DesktopFilesTest {
protected:
    // Both singletons are dropped before the catalogue is set, so nothing loaded by an earlier
    // test remains. The prefix given to Initialize is what turns the sheet's id "a" into the
    // product id "com.kestrane.a".
    void SetUp() override {
        DesktopFilesTest::SetUp();
        KEInAppManager::DropInstanceForTesting();
        InAppHelper::DropInstanceForTesting();
        analytics_.emplace();
        DesktopInAppBilling::setCatalogueText(
            R"({"products":[{"productId":"com.kestrane.a","title":"A","price":"1.99","currency":"USD"},)"
            R"({"productId":"com.kestrane.b","title":"B","price":"4.99","currency":"USD"}]})");
        manager()->Initialize(KEInAppManager::PlatformGooglePlay, "com.kestrane", 1, 1);
    }
    // Callbacks still running are waited for first, because they must not reach a manager or
    // helper that has just been dropped.
    void TearDown() override {
        javaPart_->waitForCallbacks();
        KEInAppManager::DropInstanceForTesting();
        InAppHelper::DropInstanceForTesting();
        KEGameDataManager::GetInstance()->Reset();
        analytics_.reset();
        DesktopFilesTest::TearDown();
    }

    // Optional, so that the recording begins inside SetUp and ends at a chosen point of TearDown
    // rather than with the fixture object.
    std::optional<testing_support::AnalyticsRecording> analytics_;
    static KEInAppManager* manager() { return KEInAppManager::GetInstance(); }
    // The rows are pasted in as JSON text, so they must form a valid value by themselves. The
    // manager finds them under "inAppPurchase" at its next load.
    static void sheet(const std::string& rows) {
        KEGameDataManager::GetInstance()->setGameData(
            testing_support::parseObject("{\"inAppPurchase\":" + rows + "}"));
    }
    // Collects the id list of each product query, which is a single text such as
    // "[com.kestrane.a,com.kestrane.b]".
    std::vector<std::string> queried() {
        std::vector<std::string> asked;
        for (const desktop::RecordedCall& call : DesktopInAppBilling::calls()) {
            if (call.method == "LMRInAppBilling.QueryProductDetails")
                asked.push_back(call.texts.at(0));
        }
        return asked;
    }
    void loadAndSettle() {
        // Starts listening before the load, so the notice cannot be missed. As the log is local,
        // each call waits for its own load and not for an earlier one.
        testing_support::NotificationLog loaded({InAppHelper::kProductsLoaded});
        manager()->LoadProducts();
        javaPart_->waitForCallbacks();
        ASSERT_TRUE(testing_support::pumpFramesUntil([&] { return !loaded.entries().empty(); }));
    }
    std::vector<std::string> keys() {
        std::vector<std::string> found;
        for (engine::Object* key : *manager()->GetProductList())
            found.push_back(static_cast<engine::String*>(key)->text());
        return found;
    }
};

TEST_F(KEInAppManagerTest, TheTableOnlyGrowsAndABadRemotePackListLeavesIt) {
    sheet(R"([{"id":"a","value":100},{"id":"b","value":200}])");
    loadAndSettle();
    EXPECT_EQ(keys(), (std::vector<std::string>{"com.kestrane.a", "com.kestrane.b"}));
    // The same id again replaces its pack; a pack gone from the sheet stays.
    sheet(R"([{"id":"a","value":150}])");
    loadAndSettle();
    EXPECT_EQ(keys(), (std::vector<std::string>{"com.kestrane.a", "com.kestrane.b"}));
    // The second sheet changed a from 100 to 150 and left b out, so a has the new value while b
    // keeps its 200.
    EXPECT_EQ(manager()->GetInAppVOWithOutPackName("a")->getValue(), 150);
    EXPECT_EQ(manager()->GetInAppVOWithOutPackName("b")->getValue(), 200);
    // The remote-variable list: text that is no array of packs gives none, and the controller is
    // asked for the keys the table has.
    KEGameDataManager::GetInstance()->setLeanplumEnabled(true);
    for (const char* text : {"not json", R"({"id":"c"})", ""}) {
        manager()->setLeanplumInAppData(text);
        loadAndSettle();
        EXPECT_EQ(keys(), (std::vector<std::string>{"com.kestrane.a", "com.kestrane.b"})) << text;
    }
    // A bad entry inside a proper array costs only itself: the pack c is taken and the plain
    // string is passed over.
    manager()->setLeanplumInAppData(R"([{"id":"c","value":1},"not a pack"])");
    loadAndSettle();
    EXPECT_EQ(keys(), (std::vector<std::string>{"com.kestrane.a", "com.kestrane.b", "com.kestrane.c"}));
    // Product details are asked for once a process; later loads answer from the list.
    EXPECT_EQ(queried(), std::vector<std::string>{"[com.kestrane.a,com.kestrane.b]"});
}

TEST_F(KEInAppManagerTest, APackWithoutABundleStillSendsAnEmptyBundleAndTheTier) {
    // The row has no "bundle" member at all, which is the case under test.
    sheet(R"([{"id":"a","value":100,"price":1.99}])");
    loadAndSettle();
    kestrane::KECoinPackageVO* pack = manager()->GetInAppVOWithOutPackName("a");
    ASSERT_NE(pack, nullptr);
    manager()->setCurrentInAppVO(pack);
    auto* transaction = new lumora::InAppPaymentTransaction();
    transaction->setBase64Receipt(R"({"orderId":"G\"1\\"})");
    // Both setters get the same five characters, G, quote, 1, backslash; the receipt above holds
    // them already escaped as JSON.
    transaction->setTransactionIdentifier("G\"1\\");
    manager()->setCurrentTransaction(transaction);
    // Gives up the test's own reference. The request is built afterwards, so it depends on the
    // reference the manager keeps.
    transaction->release();
    const std::string request = manager()->ValidationRequest();
    manager()->setCurrentInAppVO(nullptr);
    // A quote and a backslash in the store's texts keep the request JSON.
    auto* parsed = dynamic_cast<engine::Dictionary*>(lumora::LMRJSONParser::ParseData(request));
    ASSERT_NE(parsed, nullptr) << request;
    // The raw text is compared, including the closing brace, so the empty bundle must be present
    // and must be the last member of its object.
    EXPECT_NE(request.find(R"("tier":"tier0","bundle":{}})"), std::string::npos) << request;
    EXPECT_NE(request.find(R"("transactionID":"G\"1\\")"), std::string::npos) << request;
}

TEST_F(KEInAppManagerTest, ABuyRefusedAsBusyFailsForItsOwnPackAndLeavesTheRunningOne) {
    sheet(
        R"([{"id":"a","value":100,"analyticsName":"pack_a"},{"id":"b","value":200,"analyticsName":"pack_b"}])");
    loadAndSettle();
    std::ofstream(documents_.file("receipt.key")) << "key\n";
    DesktopInAppBilling::setReceiptKeyFile(documents_.file("receipt.key"));
    DesktopInAppBilling::scriptOutcomes({DesktopInAppBilling::Outcome::Delay});
    // A delay of a minute keeps the first purchase open for as long as the checks below take, so
    // the second buy is sure to find the store busy.
    DesktopInAppBilling::setDelayMilliseconds(60000);
    testing_support::NotificationLog failed({kestrane::KEInAppEvents::PurchaseValidatingFailed()});
    kestrane::KECoinPackageVO* running = manager()->GetInAppVOWithOutPackName("a");
    manager()->BuyProduct(running);
    // Comes straight after the first buy with no frames pumped in between, while a is still being
    // purchased.
    manager()->BuyProduct(manager()->GetInAppVOWithOutPackName("b"));
    testing_support::pumpFramesFor(50);
    EXPECT_EQ(failed.entries().size(), 1u);
    // The refused buy must not replace the current pack, since the answer to the running purchase
    // still belongs to a.
    EXPECT_EQ(manager()->getCurrentInAppVO(), running);
    EXPECT_EQ(InAppHelper::GetInstance()->state(), InAppHelper::Purchasing);
    // The prefix would match failures of either pack, so a single line for pack_b also shows that
    // pack_a was not reported as failed.
    EXPECT_EQ(analytics_->linesOf("inhouse Track economy|purchase_|fail|"),
              std::vector<std::string>{
                  "inhouse Track economy|purchase_|fail|pack_b|Another transaction In progress||0|0|0"});
    EXPECT_EQ(analytics_->linesOf("kontagent LogEvent main|gui|purchase_cart|"),
              std::vector<std::string>{
                  "kontagent LogEvent main|gui|purchase_cart|pack_b_purchase_fail|purchase_failed|||"});
}

}  // namespace
