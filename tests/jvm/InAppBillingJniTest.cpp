// The billing bridge against Java billing classes in a JVM: one recorded row per bridge call, and
// the six callbacks of each class, called from Java threads, arriving whole at the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/InApp/InAppAdapter.h"
#include "LMREngine/InApp/InAppBilling.h"
#include "LMREngine/InApp/InAppDelegator.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/java/JavaPart.h"
#include "tests/jvm/JvmTest.h"

namespace {

using engine::JavaPart;
using engine::JavaValue;
using lumora::InAppAdapter;
using lumora::InAppPaymentTransaction;
namespace billing = lumora::InAppBilling;

// What reaches the controller, one line a report.
struct RecordingDelegator : lumora::InAppDelegator {
    // Reports are kept as text in order of arrival, so the test can compare content and sequence
    // in one check.
    void ProductsLoaded() override { reports.push_back("loaded"); }
    void ProductsLoadFailed(const std::string& error) override { reports.push_back("load failed " + error); }
    void ProductPurchaseCompleted(InAppPaymentTransaction* t) override {
        reports.push_back("purchased " + t->getProductIdentifier());
    }
    void ProductPurchaseFailed(InAppPaymentTransaction* t) override {
        reports.push_back("failed " + t->getTransactionErrorDescription());
    }
    void ProductPurchaseCancelled(InAppPaymentTransaction* t) override {
        reports.push_back("cancelled " + t->getTransactionErrorDescription());
    }
    void ValidateProductWithPaymentTransaction(InAppPaymentTransaction* t) override {
        reports.push_back("receipt " + t->getProductIdentifier() + " | " + t->getBase64Receipt() + " | " +
                          t->getTransactionIdentifier() + " | " + t->getTransactionSignature() + " | " +
                          t->getGooglePriceInfo() + " | " + t->getAmazonUserID());
    }
    std::vector<std::string> reports;
};

// The Java side keeps its records and its store choice in static state, so the fixture clears or
// resets them around the test. The WARNING and FATAL check runs in the base TearDown, which comes
// last so that it also covers the clean-up calls made here.
class InAppBillingJni : public testing_support::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        // Taking the rows and dropping the result empties the recorder, so the test starts from
        // nothing.
        records();
        adapter_->SetInAppDelegator(&delegator_);
    }
    void TearDown() override {
        // The switch is static in Java and would outlive the test, leaving the Amazon choice on
        // for whatever runs next in this JVM.
        JavaPart::callStaticVoid(billing::kUtilityClass, "SetAmazon", "(Z)V", {JavaValue::boolean(false)});
        adapter_->release();
        // LoadProducts picks a store class for the whole bridge; this puts the bridge back on the
        // utility class.
        billing::SetBillingClass(billing::kUtilityClass);
        JvmTest::TearDown();
    }
    static std::vector<std::string> records() {
        return JavaPart::callStaticTextArray("glimmerhall/jvmtest/Recorder", "take", "()[Ljava/lang/String;");
    }
    // Stands in for one game frame: queued callbacks are delivered first, then the autorelease
    // pool is drained. Objects made with create(), such as the id array, must not be used after it
    // unless something else retains them.
    static void frame() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
    }

    // Built with the fixture, before SetUp runs, and released in TearDown while delegator_ still
    // exists.
    InAppAdapter* adapter_ = new InAppAdapter();
    RecordingDelegator delegator_;
};

TEST_F(InAppBillingJni, EachBridgeCallIsOneRowOfTheChosenClassAndTheCallbacksArriveAtTheNextFrame) {
    struct Store {
        bool amazon;
        std::string classPath;
        std::string receipt;
    };
    // The receipt line lists product, receipt, transaction id, signature, price info and user id.
    // The Google row ends with an empty user id, and the Amazon row has an empty price info, hence
    // its two adjoining bars. In the raw strings both backslashes of the signature are literal.
    const std::vector<Store> stores = {
        {false, billing::kGooglePlayClass,
         R"(receipt com.kestrane.coins_1 | {"orderId":"GPA.7","productId":"com.kestrane.coins_1"} | GPA.7 | c2ln | 1.99 USD | )"},
        {true, billing::kAmazonClass,
         R"(receipt com.kestrane.coins_1 | token "7" | amzn1.r.7 | sig\\7 |  | amzn1.u)"},
    };
    for (const Store& store : stores) {
        SCOPED_TRACE(store.classPath);
        JavaPart::callStaticVoid(billing::kUtilityClass, "SetAmazon", "(Z)V",
                                 {JavaValue::boolean(store.amazon)});
        // Drops rows left by the previous store, so the next comparison sees LoadProducts alone.
        records();
        delegator_.reports.clear();
        const std::string c = store.classPath + ".";
        const std::string id = "com.kestrane.coins_1";

        engine::Array* ids = engine::Array::create();
        ids->addObject(lumora::LMRString::createWithString(id));
        ids->addObject(lumora::LMRString::createWithString("com.kestrane.unknown"));
        // The store is asked for first, and the answer decides which class gets the query. Both
        // ids cross in one array.
        adapter_->LoadProducts(ids);
        EXPECT_EQ(records(), (std::vector<std::string>{"com/lumora/lmrjavalib/LMRUtil.IsAmazonApp()Z",
                                                       c + "QueryProductDetails([Ljava/lang/String;)V [" +
                                                           id + ",com.kestrane.unknown]"}));
        EXPECT_TRUE(delegator_.reports.empty());  // called back on a Java thread: delivered next frame
        frame();
        EXPECT_EQ(delegator_.reports, std::vector<std::string>{"loaded"});

        engine::Array* products = adapter_->GetProductDetails();
        // Two ids were loaded but one product comes back: the unknown id fails ProductExist and is
        // left out without any further questions.
        ASSERT_EQ(products->count(), 1u);
        const auto* product = static_cast<lumora::InAppProduct*>(products->objectAt(0));
        EXPECT_EQ(product->getTitle(), "Title \xc3\xa9 " + id);
        EXPECT_FLOAT_EQ(product->getPrice(), 4.99f);
        EXPECT_EQ(product->getCurrencyCode(), "EUR");
        EXPECT_EQ(product->getDescription(), "");  // a null text reads as empty
        // The caller owns the returned array; product points into it and is not used after this.
        products->release();
        const std::string s = "(Ljava/lang/String;)Ljava/lang/String; " + id;
        EXPECT_EQ(records(), (std::vector<std::string>{
                                 c + "ProductExist(Ljava/lang/String;)Z " + id, c + "GetTitle" + s,
                                 c + "GetLocalPrice" + s, c + "GetCurrencyCode" + s, c + "GetDescription" + s,
                                 c + "ProductExist(Ljava/lang/String;)Z com.kestrane.unknown"}));

        EXPECT_TRUE(adapter_->PurchaseProduct(id));
        adapter_->ConsumePurchase(id);
        EXPECT_EQ(records(), (std::vector<std::string>{c + "MakePurchase(Ljava/lang/String;)V " + id,
                                                       c + "ConsumePurchase(Ljava/lang/String;)V " + id}));
        // The purchase above has already queued its reports. Clearing the list here loses none of
        // them, because nothing reaches the delegator before frame(), which then delivers purchase
        // and failure reports together in order.
        JavaPart::callStaticVoid(store.classPath, "ReportFailures", "()V");
        delegator_.reports.clear();
        frame();
        // The cancelled line ends in a space because its error description is empty.
        EXPECT_EQ(delegator_.reports,
                  (std::vector<std::string>{store.receipt, "purchased " + id, "load failed offline \xc3\xa9",
                                            "failed declined", "cancelled "}));

        // The calls no part of the game makes still reach the class.
        EXPECT_EQ(billing::GetPriceJNI(id), "4.99");
        EXPECT_TRUE(billing::IsItemPurchasedJNI(id));
        EXPECT_EQ(billing::GetProductCountJNI(), 2);
        EXPECT_TRUE(billing::IsProductInventoryEmptyJNI());
        EXPECT_EQ(records(), (std::vector<std::string>{
                                 c + "GetPrice" + s, c + "IsItemPurchased(Ljava/lang/String;)Z " + id,
                                 c + "GetProductCount()I", c + "IsProductInventoryEmpty()Z"}));
    }
}

}  // namespace
