// Receipt validation on the server: signatures under the receipt key, product and order checks,
// one validation per order, and what a success credits, always from the server's own data.
#include <fstream>
#include <map>

#include "engine/base/Base64.h"
#include "server/core/CallerKey.h"
#include "server/core/PurchaseMethods.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

using server::PurchaseMethods;

// Builds store receipts signed with a test key, sends them as one of two players and checks both
// the reply's status and what the player's record then holds. A Purchase turns its fields into a
// signed request, validate sends it under the named player's key, and recordOf reads the balance
// back. SetUp fills keys_ and buyerAccount, so a Purchase has to be made after it. Orders and
// balances last through a test, so the sequence of calls within one matters.
constexpr const char* kKey = "test-receipt-key-0123456789";
constexpr const char* kGooglePlay = "InappPurchase.validateGPInAppPurchase";
constexpr const char* kAmazon = "InappPurchase.validateAmazonInAppPurchase";

// The buyer a receipt names: the digest of the buying player's key, as the sandbox store writes it.
std::string buyerAccount;

std::string base64(const std::string& bytes) {
    return engine::base64Encode(bytes);
}

// A Google Play request as the game sends it, for a purchase signed with the key.
struct Purchase {
    // The defaults describe one coherent purchase that validates. A test changes single fields
    // before request() is called, so the change is signed along with the rest.
    std::string itemId = "coins_1";
    std::string order = "GPA.1";
    std::string product = "com.kestrane.coins_1";
    std::string key = kKey;
    // What the game claims the purchase is worth. It travels outside the signed text, like the
    // tier.
    Json::Value bundle = Json::Value(Json::objectValue);
    std::string tier = "tier0";
    // Copied when the Purchase is made, so it names the player that SetUp chose as the buyer,
    // glh_1.
    std::string account = buyerAccount;

    Json::Value request() const {
        Json::Value data(Json::objectValue);
        data["orderId"] = order;
        data["productId"] = product;
        data["purchaseTime"] = 1700000000000.0;
        data["purchaseToken"] = "sandbox." + order;
        data["obfuscatedAccountId"] = account;
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        // The signature covers these exact bytes. The same string is encoded and signed below,
        // since writing the data out a second time in another layout would give a text the
        // signature does not fit.
        const std::string text = Json::writeString(writer, data);
        Json::Value request(Json::objectValue);
        request["isLive"] = true;
        request["itemId"] = itemId;
        request["itemValue"] = 20000;
        // Repeats the order of the signed text outside it; a request is refused when the two
        // differ.
        request["transactionID"] = order;
        request["responseData"] = base64(text);
        request["signature"] = PurchaseMethods::signature(key, text);
        request["localCurrency"] = "USD";
        request["localPrice"] = 1.99;
        request["tier"] = tier;
        request["bundle"] = bundle;
        return request;
    }
};

class ReceiptValidationTest : public ServerTest {
protected:
    void SetUp() override {
        receiptKeyFile = scratch("receipt.key");
        // The stream is a temporary, so the file is written and closed when this statement ends,
        // before the base SetUp brings up the server. The line break is not part of the key, as
        // receipts signed with the bare kKey validate.
        std::ofstream(receiptKeyFile) << kKey << "\n";
        ServerTest::SetUp();
        // callerKey() gives the key of the player made last, so each key is saved before the next
        // player is made. Player 1 comes second, which makes its key the one digested into
        // buyerAccount.
        newPlayer("2");
        keys_["glh_2"] = callerKey();
        newPlayer("1");
        keys_["glh_1"] = callerKey();
        buyerAccount = server::CallerKey::digest(callerKey());
    }
    // Asked by the player named, with that player's key.
    Json::Value validate(const Json::Value& request, const std::string& player = "glh_1",
                         const char* method = kGooglePlay) {
        // The caller key stays set between calls, so it is switched each time to match the player.
        // Only glh_1 and glh_2 have keys here; another name would insert an empty one.
        setCallerKey(keys_[player]);
        return result(method, params({player, request}))["data"];
    }
    std::map<std::string, std::string> keys_;
    // Uses the same "coins/tokens" form as recordOf, so that a reply and a record can be compared
    // as texts.
    static std::string bundleOf(const Json::Value& data) {
        return data["bundle"]["coins"].asString() + "/" + data["bundle"]["tokens"].asString();
    }
    // The coins and tokens the player's record holds, as "coins/tokens".
    std::string recordOf(const std::string& player) {
        setCallerKey(keys_[player]);
        const Json::Value data = result("User.getData", params({player}))["data"];
        // A missing attribute reads as empty text. A player without any credit therefore gives
        // "/", which differs from "0/0".
        return data["coins"]["N"].asString() + "/" + data["tokens"]["N"].asString();
    }
};

TEST_F(ReceiptValidationTest, OnlyAReceiptTheStoreSignedForThisItemAndOrderValidates) {
    // The two hooks act on either side of the signing: change edits the purchase before it is
    // signed, tamper edits the finished request so that it no longer fits its signature or order.
    struct Case {
        const char* name;
        std::function<void(Purchase&)> change;
        std::function<void(Json::Value&)> tamper;
        const char* status;
    };
    const std::vector<Case> cases = {
        {"good", [](Purchase&) {}, [](Json::Value&) {}, "success"},
        {"another key", [](Purchase& p) { p.key = "not-the-key"; }, [](Json::Value&) {}, "fail"},
        {"another product", [](Purchase& p) { p.product = "com.kestrane.coins_6"; }, [](Json::Value&) {},
         "fail"},
        {"another package", [](Purchase& p) { p.product = "com.other.coins_1"; }, [](Json::Value&) {},
         "fail"},
        {"item claimed for a cheaper receipt", [](Purchase& p) { p.itemId = "coins_6"; }, [](Json::Value&) {},
         "fail"},
        {"order not the receipt's", [](Purchase&) {},
         [](Json::Value& r) { r["transactionID"] = "GPA.other"; }, "fail"},
        {"purchase data changed after signing", [](Purchase&) {},
         [](Json::Value& r) {
             // Keeps the order and raises the product, while the signature still belongs to the
             // text for coins_1.
             r["responseData"] = base64(R"({"orderId":"GPA.1","productId":"com.kestrane.coins_6"})");
         },
         "fail"},
        {"responseData not base64", [](Purchase&) {}, [](Json::Value& r) { r["responseData"] = "%%%"; },
         "fail"},
        {"unknown pack",
         [](Purchase& p) {
             // Item and product agree and the signature is good, so the refusal can only come from
             // the pack being unknown to the server.
             p.itemId = "coins_99";
             p.product = "com.kestrane.coins_99";
         },
         [](Json::Value&) {}, "fail"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Purchase purchase;
        // A fresh order for each case keeps the success of the first from deciding the later ones.
        purchase.order = "GPA.case" + std::to_string(++n);
        c.change(purchase);
        Json::Value request = purchase.request();
        c.tamper(request);
        EXPECT_EQ(validate(request)["status"].asString(), c.status) << c.name;
    }
    // Malformed requests are refusals, not errors.
    EXPECT_EQ(result(kGooglePlay, params({"glh_1", "not an object"}))["data"]["status"].asString(), "fail");
    // An empty player name is an error of the call itself, unlike a bad receipt, which is a normal
    // result with the status "fail".
    EXPECT_EQ(errorCode(kGooglePlay, params({"", Purchase().request()})), server::kInvalidParams);
}

TEST_F(ReceiptValidationTest, AnOrderValidatesOnceCreditsItsPlayerOnceAndItsPlayerGetsTheStoredSuccessAgain) {
    Purchase purchase;
    // Both attributes are still missing, so a later "20000/0" can only come from the receipt.
    EXPECT_EQ(recordOf("glh_1"), "/");
    const Json::Value first = validate(purchase.request());
    ASSERT_EQ(first["status"].asString(), "success");
    EXPECT_EQ(first["amount"].asString(), "1.99");
    EXPECT_EQ(first["analyticsValue"].asString(), "1.99");
    EXPECT_EQ(recordOf("glh_1"), "20000/0");
    // The whole reply is compared, not just its status, so a repeat must return the amounts of the
    // first success as well.
    EXPECT_EQ(validate(purchase.request()), first);
    EXPECT_EQ(validate(purchase.request(), "glh_2")["status"].asString(), "fail");
    // The orders outlive the server.
    stopServer();
    // Starts again on the same stored state; a list of orders kept only in memory would make the
    // next calls behave like first ones.
    startServer();
    EXPECT_EQ(validate(purchase.request()), first);
    EXPECT_EQ(validate(purchase.request(), "glh_2")["status"].asString(), "fail");
    EXPECT_EQ(recordOf("glh_1"), "20000/0") << "a repeat credits nothing";
    EXPECT_EQ(recordOf("glh_2"), "/");
    // The record read lists the order its balance holds; a game cannot write that list.
    setCallerKey(keys_["glh_1"]);
    Json::Value read(Json::arrayValue);
    read.append("glh_1");
    const Json::Value item = result("User.getData", read)["data"];
    // The list is JSON text inside a string attribute, here ["GPA.1"].
    EXPECT_EQ(item["creditedOrders_"]["S"].asString(), "[\"" + purchase.order + "\"]");
    Json::Value forged(Json::objectValue);
    // An emptied list would claim that the balance holds no order yet.
    forged["creditedOrders_"]["Value"]["S"] = "[]";
    Json::Value write(Json::arrayValue);
    write.append("glh_1");
    write.append(forged);
    // -32602 is JSON-RPC's code for invalid parameters; the read below shows that the list was
    // left as it was.
    EXPECT_EQ(errorCode("User.setData", write), -32602);
    EXPECT_EQ(result("User.getData", read)["data"]["creditedOrders_"], item["creditedOrders_"]);
}

// A receipt names its buyer: sent by anyone else it credits no one, and stays good for the buyer.
TEST_F(ReceiptValidationTest, AReceiptCreditsOnlyTheBuyerItNames) {
    Purchase purchase;
    purchase.itemId = "coins_6";
    purchase.product = "com.kestrane.coins_6";
    // The receipt is well signed but names glh_1, while glh_2 sends it with its own valid key.
    EXPECT_EQ(validate(purchase.request(), "glh_2")["status"].asString(), "fail");
    EXPECT_EQ(recordOf("glh_2"), "/");
    Purchase unnamed;
    unnamed.order = "GPA.unnamed";
    // The account is still part of the signed text, but empty; a receipt without a named buyer is
    // refused even when glh_1 sends it.
    unnamed.account.clear();
    EXPECT_EQ(validate(unnamed.request())["status"].asString(), "fail");
    Purchase madeUp;
    madeUp.order = "GPA.madeup";
    // A correctly signed account that belongs to neither player.
    madeUp.account = std::string(64, '0');
    EXPECT_EQ(validate(madeUp.request())["status"].asString(), "fail");
    EXPECT_EQ(recordOf("glh_1"), "/");

    // The same order that failed for glh_2 above: a refusal must not use it up.
    const Json::Value paid = validate(purchase.request());
    EXPECT_EQ(paid["status"].asString(), "success");
    // The record was empty until now, so it must equal the bundle of this one reply.
    EXPECT_EQ(recordOf("glh_1"), bundleOf(paid));
}

TEST_F(ReceiptValidationTest, TheBundleComesFromTheServersDataWhateverTheClaim) {
    struct Case {
        const char* item;
        const char* offerName;  // null: a plain pack
        const char* tier;
        const char* credited;
    };
    // The order of the cases matters because they share one player. STARTER_ gives 50000/5 as the
    // first purchase, but the same offer further down gives the plain 20000/0, since by then the
    // player has paid. DD_ raises coins_1 from 20000 to 25000 and leaves coins_2 at its own 55000.
    const std::vector<Case> cases = {
        {"coins_1", "STARTER_", "tier0", "50000/5"},  // before the player's first order
        {"coins_1", nullptr, "tier0", "20000/0"},
        {"tokens_2", nullptr, "tier0", "0/15"},
        {"bundle_1", nullptr, "tier0", "100000/10"},
        {"dailyscratchers", nullptr, "tier0", "0/0"},
        {"coins_strike_2", "strikeOut_", "tier0", "110000/0"},
        {"coins_3", "HH_", "tier0", "120000/0"},
        {"coins_3", "LTEM_", "tier0", "240000/5"},
        {"coins_3", "LTEM_", "tier4", "240000/5"},  // the player's own club tier counts, not the claim's
        {"coins_3", "LTEM_", "", "240000/5"},
        {"coins_1", "STARTER_", "tier0", "20000/0"},  // a starter pack for a payer: the pack's own
        {"coins_2", "OOC_", "tier0", "55000/0"},
        {"coins_1", "LOC_", "tier0", "20000/0"},
        {"coins_1", "DD_", "tier0", "25000/0"},
        {"coins_2", "DD_", "tier0", "55000/0"},     // not the deal's pack: the pack's own
        {"coins_1", "NOSUCH", "tier0", "20000/0"},  // unmatched: the pack's own
    };
    int n = 0;
    for (const Case& c : cases) {
        Purchase purchase;
        purchase.itemId = c.item;
        purchase.product = std::string("com.kestrane.") + c.item;
        // Each case needs its own order, or it would get the stored reply of an earlier one.
        purchase.order = "GPA.bundle" + std::to_string(++n);
        purchase.tier = c.tier;
        // Every claim asks for ten times a large pack.
        purchase.bundle["coins"] = "15000000";
        // No expected bundle comes near the claimed 15000000 coins and 800 tokens, so a server
        // that used the claim would fail in each case.
        purchase.bundle["tokens"] = "800";
        purchase.bundle["isOffer"] = c.offerName != nullptr;
        // A plain pack leaves the name out altogether.
        if (c.offerName != nullptr)
            purchase.bundle["offerName"] = c.offerName;
        const Json::Value data = validate(purchase.request());
        EXPECT_EQ(data["status"].asString(), "success") << c.item << " " << (c.offerName ? c.offerName : "");
        EXPECT_EQ(bundleOf(data), c.credited) << c.item << " " << (c.offerName ? c.offerName : "");
    }
}

TEST_F(ReceiptValidationTest, AmazonReceiptsAreCheckedForTheirUserToo) {
    // Here the receipt is the text in purchaseToken, and responseData carries its signature in
    // base64. In a Google Play request responseData is the receipt and the signature has a field
    // of its own.
    auto request = [](const std::string& user, const std::string& key) {
        const std::string token =
            R"({"receiptId":"amzn1.r.1","productId":"com.kestrane.glimmerhall.tokens_1","userId":"amzn1.u",)"
            R"("obfuscatedAccountId":")" +
            buyerAccount + "\"}";
        Json::Value r(Json::objectValue);
        r["itemId"] = "tokens_1";
        r["transactionID"] = "amzn1.r.1";
        r["purchaseToken"] = token;
        r["responseData"] = base64(PurchaseMethods::signature(key, token));
        r["amazonUserId"] = user;
        r["bundle"] = Json::Value(Json::objectValue);
        return r;
    };
    // The signature is good, but the user beside the token is not the one inside it. This refusal
    // and the next leave the receipt open for the valid request that follows.
    EXPECT_EQ(validate(request("amzn1.other", kKey), "glh_1", kAmazon)["status"].asString(), "fail");
    EXPECT_EQ(validate(request("amzn1.u", "wrong"), "glh_1", kAmazon)["status"].asString(), "fail");
    const Json::Value data = validate(request("amzn1.u", kKey), "glh_1", kAmazon);
    EXPECT_EQ(data["status"].asString(), "success");
    EXPECT_EQ(bundleOf(data), "0/5");
    // The tokens_1 pack has no coins, yet the record now holds a 0 for them rather than nothing.
    EXPECT_EQ(recordOf("glh_1"), "0/5");
    // A Google Play receipt is not an Amazon one.
    EXPECT_EQ(validate(Purchase().request(), "glh_1", kAmazon)["status"].asString(), "fail");
}

TEST_F(ReceiptValidationTest, WithoutAKeyEveryReceiptIsRefused) {
    stopServer();
    // The key file is chosen when the server starts, hence the stop before and the start after.
    // The receipt is one that validates in the other tests, so the missing key decides.
    receiptKeyFile.clear();
    startServer();
    EXPECT_EQ(validate(Purchase().request())["status"].asString(), "fail");
}

}  // namespace
}  // namespace server_tests
