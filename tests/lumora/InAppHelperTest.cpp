// The purchase controller over a scripted billing class: each case is a script of what the game
// and the store do, and what the controller must have posted, consumed and kept queued.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/InApp/InAppAdapter.h"
#include "LMREngine/InApp/InAppBilling.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/InApp/InAppPaymentTransaction.h"
#include "LMREngine/InApp/InAppProduct.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/java/JavaPart.h"

namespace {

using lumora::InAppAdapter;
using lumora::InAppHelper;
using lumora::InAppPaymentTransaction;

// The billing class: products "pack.a" and "pack.b" exist; every call is kept as "Method arg".
class ScriptedBilling : public engine::JavaBackend {
public:
    // Answers the controller's Java calls by method name, with the order of the checks deciding
    // what is recorded. Questions about a product (whether it exists, its price, title, currency
    // and description) are answered without a trace, while calls that act on the store fall
    // through to the end and are kept in calls. A new question needs its own branch above that
    // fall-through, or it would appear among the consumes a script expects.
    std::optional<engine::JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                                const std::string&,
                                                const std::vector<engine::JavaValue>& arguments) override {
        if (classPath == lumora::InAppBilling::kUtilityClass) {
            return engine::JavaValue::boolean(false);
        }
        // Recorded without its argument, so the retry test can compare whole entries and
        // storeCalls can filter them by equality.
        if (method == "QueryProductDetails") {
            calls.push_back(method);
            return engine::JavaValue();
        }
        // The first argument is taken as the product id. A call without arguments gets an empty
        // id, because reading arguments[0] of an empty vector is undefined.
        const std::string id = arguments.empty() ? std::string() : arguments[0].asText();
        if (method == "ProductExist") {
            return engine::JavaValue::boolean(id == "pack.a" || id == "pack.b");
        }
        if (method == "GetLocalPrice") {
            // One price is a plain decimal and the other carries a currency sign, so both outcomes
            // of reading a price can be tested. This is also why validations for pack.b are
            // expected with 0.00.
            return engine::JavaValue::text(id == "pack.a" ? "4.99" : "$9.99");
        }
        if (method == "GetTitle" || method == "GetCurrencyCode" || method == "GetDescription") {
            return engine::JavaValue::text(method + " " + id);
        }
        calls.push_back(method + " " + id);
        return engine::JavaValue();
    }
    std::vector<std::string> calls;
};

// Records the controller's notifications as "name product:error" and its validation requests.
struct Observer : engine::Object {
    // kNames and kShort run in parallel: heard<N> is registered for kNames[N] and logs kShort[N].
    // Reordering one array without the other would log notifications under the wrong word.
    static constexpr const char* kNames[] = {
        InAppHelper::kProductsLoaded,        InAppHelper::kProductsLoadFailed,
        InAppHelper::kProductPurchaseFailed, InAppHelper::kProductPurchaseCancelled,
        InAppHelper::kProductPurchased,      InAppHelper::kProductValidated};
    static constexpr const char* kShort[] = {"loaded",    "loadFailed", "failed",
                                             "cancelled", "purchased",  "validated"};

    // A callback receives just the payload and not the name it was posted under, so each name gets
    // its own instantiation of heard, with the index as template argument. An entry added to
    // kNames needs its own line here too, since a template argument cannot come from a runtime
    // loop.
    Observer() {
        auto* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
        centre->addObserver(this, &Observer::heard<0>, kNames[0]);
        centre->addObserver(this, &Observer::heard<1>, kNames[1]);
        centre->addObserver(this, &Observer::heard<2>, kNames[2]);
        centre->addObserver(this, &Observer::heard<3>, kNames[3]);
        centre->addObserver(this, &Observer::heard<4>, kNames[4]);
        centre->addObserver(this, &Observer::heard<5>, kNames[5]);
    }
    // Takes back each registration made in the constructor, so the centre does not call an
    // observer that is gone.
    ~Observer() override {
        for (const char* name : kNames) {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, name);
        }
    }
    template <int N>
    void heard(engine::Object* payload) {
        // A payload that is null or of another type casts to null and is logged as the bare word,
        // such as "loadFailed". A transaction gives "cancelled pack.a:User canceled". The error
        // text is read at delivery and not when the notification was posted.
        const auto* transaction = dynamic_cast<InAppPaymentTransaction*>(payload);
        log.push_back(std::string(kShort[N]) + (transaction == nullptr
                                                    ? std::string()
                                                    : " " + transaction->getProductIdentifier() + ":" +
                                                          transaction->getTransactionErrorDescription()));
    }
    // std::to_string writes six decimals, and four characters of them are kept: 4.99 becomes
    // "4.990000" and then "4.99", zero becomes "0.00". A price of 10 or more would lose its second
    // decimal here.
    void validate(InAppPaymentTransaction* transaction) {
        validations.push_back(transaction->getTransactionIdentifier() + "@" +
                              std::to_string(transaction->getPrice()).substr(0, 4));
    }
    std::vector<std::string> log;
    std::vector<std::string> validations;
};

class InAppHelperTest : public testing::Test {
protected:
    // The backend is swapped before the controller is dropped, so the instance that helper()
    // creates next finds the scripted billing from its first call. The replaced backend is kept
    // for TearDown.
    void SetUp() override {
        previous_ = engine::JavaPart::setBackend(billing_);
        InAppHelper::DropInstanceForTesting();
        helper()->SetValidationFunction(observer_, &Observer::validate);
    }
    // Notifications still queued are delivered first, while the observer exists. The controller
    // goes before the observer, because it was given the observer as its validation target, and
    // the real backend comes back last.
    void TearDown() override {
        frame();
        InAppHelper::DropInstanceForTesting();
        observer_->release();
        engine::JavaPart::setBackend(previous_);
    }

    static InAppHelper* helper() { return InAppHelper::GetInstance(); }
    // One turn of the game loop: queued notifications are delivered, then the autorelease pool is
    // drained. Autoreleased objects that nobody retained must not be used after this call.
    static void frame() {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
    }
    // Plays both sides of a load: the controller asks, then the store's answer is given by hand.
    // The second frame is for notifications that handlers post while the first frame is being
    // processed.
    void loadProducts() {
        engine::Array* ids = engine::Array::create();
        ids->addObject(lumora::LMRString::createWithString("pack.a"));
        ids->addObject(lumora::LMRString::createWithString("pack.b"));
        helper()->LoadInAppProducts(ids);
        InAppAdapter::OnProductsLoaded();
        frame();
        frame();
    }
    // Builds the purchase data as the store would send it: pack.a and GPA.1 give
    // {"orderId":"GPA.1","productId":"pack.a"}. The texts are pasted in without escaping, so
    // neither may contain a quote or a backslash.
    static void receipt(const std::string& product, const std::string& order) {
        InAppAdapter::OnGooglePlayReceipt(
            product, R"({"orderId":")" + order + R"(","productId":")" + product + "\"}", "sig", "");
    }
    // Keeps the queue's order, so a script's pending list checks the sequence as well as the
    // content. The static cast relies on the queue holding nothing but transactions.
    std::vector<std::string> pendingOrders() const {
        std::vector<std::string> orders;
        for (engine::Object* object : *helper()->getPendingTransactions()) {
            orders.push_back(static_cast<InAppPaymentTransaction*>(object)->getTransactionIdentifier());
        }
        return orders;
    }
    // The billing calls after the load's, without the load's own.
    std::vector<std::string> storeCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : billing_->calls) {
            if (call != "QueryProductDetails")
                calls.push_back(call);
        }
        return calls;
    }

    // Shared with JavaPart while installed; the fixture keeps its own pointer to read the recorded
    // calls afterwards.
    std::shared_ptr<ScriptedBilling> billing_ = std::make_shared<ScriptedBilling>();
    std::shared_ptr<engine::JavaBackend> previous_;
    // Starts with the one reference that new gives it, which TearDown releases.
    Observer* observer_ = new Observer();
};

// One row of the table: the steps to play, then what must be true after the last of them. The
// lists are compared whole, so an empty list demands that nothing of that kind happened.
struct Script {
    const char* name;
    // Words: buy P, receipt P ORDER, complete P, cancel, fail, accept, refuse, noanswer, lobby
    std::vector<std::string> steps;
    int state;
    std::vector<std::string> posted;  // payloads in delivery order
    std::vector<std::string> consumed;
    std::vector<std::string> validations;
    std::vector<std::string> pending;
};

// Plays each script on a fresh backend, observer and controller, with a frame after each step. A
// script covers the whole path of a purchase: the order to the store, the receipt, the validation
// answer, the consume, and the queue that keeps receipts which cannot be handled yet.
TEST_F(InAppHelperTest, BillingScriptsEndInTheirStatesNotificationsConsumesAndQueue) {
    // "Unknown Error" is the text a transaction shows while no error was set, so it also appears
    // on successes. In the two-receipts script both receipts queue up while idle; the first lobby
    // step validates GPA.5, its acceptance consumes pack.a, and the second lobby step takes GPA.6,
    // which leaves the state at Purchasing and the queue empty. In the last script "purchased" is
    // delivered after the refusal has marked the shared transaction, so it already reads
    // "Validation Failed".
    const std::vector<Script> scripts = {
        {"normal",
         {"buy pack.a", "receipt pack.a GPA.1", "accept", "complete pack.a"},
         InAppHelper::Idle,
         {"validated pack.a:Unknown Error", "purchased pack.a:Unknown Error"},
         {"ConsumePurchase pack.a"},
         {"GPA.1@4.99"},
         {}},
        {"cancel",
         {"buy pack.a", "cancel"},
         InAppHelper::Idle,
         {"cancelled pack.a:User canceled"},
         {},
         {},
         {}},
        {"fail", {"buy pack.a", "fail"}, InAppHelper::Idle, {"failed pack.a:Declined"}, {}, {}, {}},
        {"busy",
         {"buy pack.a", "buy pack.b"},
         InAppHelper::Purchasing,
         {"failed pack.b:Another transaction In progress"},
         {},
         {},
         {}},
        {"receipt while idle", {"receipt pack.a GPA.2"}, InAppHelper::Idle, {}, {}, {}, {"GPA.2"}},
        {"network failure",
         {"buy pack.a", "receipt pack.a GPA.3", "noanswer"},
         InAppHelper::Idle,
         {"failed pack.a:Network Failure"},
         {},
         {"GPA.3@4.99"},
         {"GPA.3"}},
        {"refusal",
         {"buy pack.a", "receipt pack.a GPA.4", "refuse"},
         InAppHelper::Idle,
         {"failed pack.a:Validation Failed"},
         {"ConsumePurchase pack.a"},
         {"GPA.4@4.99"},
         {}},
        {"two receipts before the lobby, one a lobby load",
         {"receipt pack.a GPA.5", "receipt pack.b GPA.6", "lobby", "accept", "lobby"},
         InAppHelper::Purchasing,
         {"validated pack.a:Unknown Error"},
         {"ConsumePurchase pack.a"},
         {"GPA.5@4.99", "GPA.6@0.00"},
         {}},
        {"unknown product pending does not wedge",
         {"receipt pack.x GPA.7", "lobby", "buy pack.a", "cancel"},
         InAppHelper::Idle,
         {"cancelled pack.a:User canceled"},
         {},
         {},
         {"GPA.7"}},
        {"another product's receipt during a purchase waits",
         {"buy pack.a", "receipt pack.b GPA.8", "receipt pack.a GPA.9", "accept", "complete pack.a", "lobby"},
         InAppHelper::Purchasing,
         {"validated pack.a:Unknown Error", "purchased pack.a:Unknown Error"},
         {"ConsumePurchase pack.a"},
         {"GPA.9@4.99", "GPA.8@0.00"},
         {}},
        {"completion before the answer: the consume names the receipt's product",
         {"buy pack.a", "receipt pack.a GPA.10", "complete pack.a", "refuse"},
         InAppHelper::Idle,
         {"purchased pack.a:Validation Failed", "failed pack.a:Validation Failed"},  // one transaction
         {"ConsumePurchase pack.a"},
         {"GPA.10@4.99"},
         {}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        // GoogleTest has already run SetUp and will run TearDown after the body, so each round
        // first tears down the round before and then sets up its own. The new billing and observer
        // must be assigned between the two calls: TearDown still needs the old ones and SetUp
        // installs the new.
        TearDown();
        billing_ = std::make_shared<ScriptedBilling>();
        observer_ = new Observer();
        SetUp();
        loadProducts();
        // Drops what the load itself posted, so the log holds just the script's notifications.
        observer_->log.clear();
        for (const std::string& step : script.steps) {
            // Words a step does not have leave their strings empty: "cancel" sets the verb alone,
            // "receipt pack.a GPA.1" sets all three.
            std::istringstream words(step);
            std::string verb, product, order;
            words >> verb >> product >> order;
            if (verb == "buy") {
                helper()->BuyItem(product);
                // The expected purchase is renamed so that the consumed list can leave it out. An
                // order for a different product keeps its name and makes that comparison fail.
                for (std::string& call : billing_->calls) {
                    if (call == "MakePurchase " + product)
                        call = "bought";
                }
            } else if (verb == "receipt") {
                receipt(product, order);
            } else if (verb == "complete") {
                InAppAdapter::OnProductPurchased(product);
            } else if (verb == "cancel") {
                InAppAdapter::OnProductPurchaseCancelled("User canceled");
            } else if (verb == "fail") {
                InAppAdapter::OnProductPurchaseFailed("Declined");
            } else if (verb == "accept" || verb == "refuse") {
                helper()->ValidateProductResponse(verb == "accept", "4.990000");
            } else if (verb == "noanswer") {
                // Stands for a validation that got no answer. The receipt goes back to the queue
                // unconsumed, as GPA.3 does in the network failure script, so it can be validated
                // later.
                helper()->QueueCurrentTransactionAndSendFailResponse();
            } else if (verb == "lobby") {
                helper()->ValidateOnePendingTransaction();
            }
            frame();
        }
        // Delivers what handlers posted during the last step's frame; without it the final
        // notification of a script could be missing from the log.
        frame();
        std::vector<std::string> consumed;
        for (const std::string& call : storeCalls()) {
            if (call != "bought")
                consumed.push_back(call);
        }
        EXPECT_EQ(helper()->state(), script.state);
        EXPECT_EQ(observer_->log, script.posted);
        EXPECT_EQ(consumed, script.consumed);
        EXPECT_EQ(observer_->validations, script.validations);
        EXPECT_EQ(pendingOrders(), script.pending);
    }
}

// Counts the attempts of one load: the first query and three retries make the four recorded calls,
// and the fourth failure posts "loadFailed" instead of asking again.
TEST_F(InAppHelperTest, FourFailedLoadsGiveOneLoadFailedAfterThreeImmediateRetries) {
    engine::Array* ids = engine::Array::create();
    ids->addObject(lumora::LMRString::createWithString("pack.a"));
    helper()->LoadInAppProducts(ids);
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The store reports the failure and the frame lets the controller react, which for the
        // first three rounds means a new query.
        InAppAdapter::OnProductsLoadFailed("offline");
        frame();
    }
    frame();
    EXPECT_EQ(billing_->calls, std::vector<std::string>(4, "QueryProductDetails"));
    EXPECT_EQ(observer_->log, std::vector<std::string>{"loadFailed"});
    EXPECT_EQ(helper()->state(), InAppHelper::Idle);

    // Once a load failed for good, the next fails after its first attempt; a success resets that.
    helper()->LoadInAppProducts();
    InAppAdapter::OnProductsLoadFailed("offline");
    frame();
    frame();
    EXPECT_EQ(observer_->log.size(), 2u);
    // This failure is followed by a success from the store, which puts the failure count back to
    // zero. The loads without an argument still work on the ids of the first call, so exactly one
    // product is present afterwards.
    helper()->LoadInAppProducts();
    InAppAdapter::OnProductsLoadFailed("offline");
    frame();
    InAppAdapter::OnProductsLoaded();
    frame();
    frame();
    EXPECT_EQ(helper()->failureCount(), 0);
    EXPECT_EQ(helper()->GetInAppProductsArray()->count(), 1u);
    // Loaded products are not asked for again.
    const std::size_t asked = billing_->calls.size();
    helper()->LoadInAppProducts();
    frame();
    EXPECT_EQ(billing_->calls.size(), asked);
}

// A price text that is no plain decimal reads as 0 and does not make the product unavailable:
// pack.b exists although "$9.99" gives no price. An id that was never loaded gives null, so
// callers have to check before use.
TEST_F(InAppHelperTest, ProductDetailsReadPlainDecimalPricesOnly) {
    loadProducts();
    const lumora::InAppProduct* a = helper()->GetInAppProductWithIdentifier("pack.a");
    const lumora::InAppProduct* b = helper()->GetInAppProductWithIdentifier("pack.b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(a->getPrice(), 4.99f);
    EXPECT_FLOAT_EQ(b->getPrice(), 0.0f);  // "$9.99"
    EXPECT_EQ(a->getTitle(), "GetTitle pack.a");
    EXPECT_EQ(a->getCurrencyCode(), "GetCurrencyCode pack.a");
    EXPECT_EQ(helper()->GetInAppProductWithIdentifier("pack.c"), nullptr);
}

// The id is returned decoded, so the escaped quote in the second case comes back as a plain one.
// Text that is no JSON, a top-level array, and an order id that is no string all give an empty id
// instead of an error.
TEST(InAppAdapterTest, TheOrderIdComesFromPurchaseDataThatIsAJsonObject) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"orderId":"GPA.1","productId":"p"})", "GPA.1"},
        {R"({"orderId":"G\"1"})", "G\"1"},
        {"not json", ""},
        {R"(["GPA.1"])", ""},
        {R"({"orderId":7})", ""},
        {"", ""},
    };
    for (const auto& [data, order] : cases) {
        EXPECT_EQ(InAppAdapter::OrderIdOf(data), order) << data;
    }
}

// Runs outside the fixture, so it swaps the backend and drops the controller itself and has to
// undo both at the end. With no backend no store answer can ever arrive, so the controller has to
// report the failure on its own.
TEST(InAppAdapterTest, WithoutABillingClassALoadFailsAtOnceInsteadOfWaiting) {
    std::shared_ptr<engine::JavaBackend> previous = engine::JavaPart::setBackend(nullptr);
    InAppHelper::DropInstanceForTesting();
    Observer* observer = new Observer();
    InAppHelper::GetInstance()->LoadInAppProducts();
    // A retry or the final notification may need a pass of its own; six passes leave room for four
    // attempts and the notice.
    for (int i = 0; i < 6; ++i) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    }
    EXPECT_EQ(observer->log, std::vector<std::string>{"loadFailed"});  // the load failed, after its retries
    observer->release();
    InAppHelper::DropInstanceForTesting();
    engine::JavaPart::setBackend(previous);
}

}  // namespace
