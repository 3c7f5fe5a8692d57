/*
 * Plays a store for the two Java billing classes, which share the same handlers. A purchase builds
 * a signed receipt, keeps it in the purchases file and reports it through a native callback;
 * consuming it takes it out of the file and confirms the purchase. What is not consumed stays in
 * the file and is reported again by the next product query, also in a later run. Settings,
 * scripted outcomes and waiting reports live in one shared state under a mutex. Native callbacks
 * run with that mutex released, because the code they reach may call the store again.
 */
#include "app/desktop/DesktopInAppBilling.h"

#include <json/json.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "LMREngine/Utils/RPC/CallerCookie.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "app/desktop/SigningKey.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/java/JavaNatives.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

namespace desktop {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;
using Outcome = DesktopInAppBilling::Outcome;

constexpr const char* kGooglePlayClass = "com/lumora/lmrjavalib/LMRInAppBilling";
constexpr const char* kAmazonClass = "com/lumora/lmrjavalib/AmazonInAppBilling";
constexpr const char* kUtilityClass = "com/lumora/lmrjavalib/LMRUtil";
constexpr const char* kTag = "DesktopInAppBilling";
constexpr const char* kAmazonUser = "amzn1.account.sandbox";

// What the catalogue says of one product. The price is text to be shown, not a number to reckon
// with.
struct Product {
    std::string title;
    std::string price;
    std::string currency;
    std::string description;
};

// Helpers that take a StoreState reference do not lock; their callers must already hold the mutex.
struct StoreState {
    std::mutex mutex;
    RecordedCalls calls{kTag};
    std::string catalogueFile;
    // Wins over the file when it is not empty.
    std::string catalogueText;
    std::map<std::string, Product> catalogue;
    // Says that reading was tried, not that it succeeded.
    bool catalogueRead = false;
    std::string keyFile;
    bool amazon = false;
    // One outcome is taken from the front for each purchase; once it is empty, purchases succeed.
    std::deque<Outcome> script;
    int delayMilliseconds = 3000;
    // Reports waiting for their time, by id. Whoever takes an entry out under the mutex runs it,
    // so a report goes out at most once.
    std::map<std::uint64_t, std::function<void()>> delayed;
    // The last id given. reset() leaves it alone, so a wait from before a reset cannot match a
    // newer entry.
    std::uint64_t delays = 0;
    // Products whose purchased callback already went (completion before consume).
    std::map<std::string, int> completedEarly;
    std::uint64_t orders = 0;
    bool replayableOrders = false;
};

StoreState& state() {
    static StoreState* shared = new StoreState();  // handlers may run while the process ends
    return *shared;
}

// Fills the catalogue on first use. A failed read leaves it empty, and every product is then
// unknown.
void readCatalogue(StoreState& store) {
    if (store.catalogueRead) {
        return;
    }
    // Set before reading, so a missing or broken catalogue is tried and logged once, until a
    // setter or reset() clears the flag.
    store.catalogueRead = true;
    std::string text = store.catalogueText;
    if (text.empty() && !store.catalogueFile.empty()) {
        text = engine::FileUtils::readFile(store.catalogueFile).value_or("");
    }
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream stream(text);
    if (text.empty() || !Json::parseFromStream(builder, stream, &root, &errors) ||
        !root["products"].isArray()) {
        engine::log(engine::LogPriority::Warn, kTag, "no product catalogue");
        return;
    }
    for (const Json::Value& row : root["products"]) {
        // Rows without a text id are skipped. When an id is repeated the later row replaces the
        // earlier, and absent fields become empty text.
        if (row.isObject() && row["productId"].isString()) {
            store.catalogue[row["productId"].asString()] = {row["title"].asString(), row["price"].asString(),
                                                            row["currency"].asString(),
                                                            row["description"].asString()};
        }
    }
}

// The pointer leads into the catalogue map, which the setters clear, so use it only while the
// mutex is held. Null means an unknown product.
const Product* productOf(StoreState& store, const std::string& identifier) {
    readCatalogue(store);
    auto found = store.catalogue.find(identifier);
    return found == store.catalogue.end() ? nullptr : &found->second;
}

std::string purchasesPath() {
    return engine::DocumentsFolder::resolve(DesktopInAppBilling::kPurchasesFile, kTag);
}

// Read from disk each time, with no copy held in memory. A missing, unreadable or malformed file
// gives an empty array, so callers can loop over the result without a check.
Json::Value readPurchases() {
    const std::string path = purchasesPath();
    const auto text = path.empty() ? std::nullopt : engine::FileUtils::readFile(path);
    Json::Value list(Json::arrayValue);
    if (text) {
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream stream(*text);
        Json::Value read;
        if (Json::parseFromStream(builder, stream, &read, &errors) && read.isArray()) {
            list = read;
        }
    }
    return list;
}

// Replaces the whole list. A failure is only logged, and the purchase or consumption under way
// carries on.
void writePurchases(const Json::Value& list) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string path = purchasesPath();
    if (path.empty() || !engine::AtomicFile::writeWhole(path, Json::writeString(writer, list))) {
        engine::log(engine::LogPriority::Error, kTag, "cannot keep the paid purchases");
    }
}

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// A replayable order id is made from the phone, the purchase's time and its number in the run
// (FNV-1a), so a replayed run makes the same orders while another phone or time makes others.
std::uint64_t replayableOrderKey(std::int64_t purchaseTime, std::uint64_t number) {
    // The colons keep the numbers apart: time 12 with number 3 ends in "12:3", time 1 with number
    // 23 in "1:23".
    const std::string text = DesktopDeviceUtils::deviceIdentifier() + ":" + std::to_string(purchaseTime) +
                             ":" + std::to_string(number);
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : text) {
        // The product wraps at 64 bits, as the hash intends; unsigned arithmetic makes that well
        // defined.
        hash = (hash ^ c) * 1099511628211ULL;
    }
    return hash;
}

// With key 0xabc and number 1 this gives "GPA.SANDBOX-abc-1". The key is written in hexadecimal
// and the number in decimal. The closing number keeps ids within a run apart even if two keys were
// equal. The shared random generator relies on the caller holding the mutex.
std::string newOrderId(StoreState& store, bool amazon, std::int64_t purchaseTime) {
    static std::mt19937_64 random{std::random_device{}()};
    // Counted in both modes and not set back by reset(), so replayable ids also depend on how many
    // orders the process made before.
    const std::uint64_t number = ++store.orders;
    const std::uint64_t key = store.replayableOrders ? replayableOrderKey(purchaseTime, number) : random();
    std::ostringstream id;
    id << (amazon ? "amzn1.receipt.sandbox-" : "GPA.SANDBOX-") << std::hex << key << '-' << std::dec
       << number;
    return id.str();
}

// The receipt callback of one kept purchase.
void reportReceipt(const Json::Value& purchase) {
    // The kept record names its own store, since one file holds the purchases of both classes.
    const std::string classPath = purchase["amazon"].asBool() ? kAmazonClass : kGooglePlayClass;
    Arguments arguments{JavaValue::text(purchase["productId"].asString()),
                        JavaValue::text(purchase["receipt"].asString()),
                        JavaValue::text(purchase["signature"].asString())};
    // The two native methods share a name but not a parameter list: Amazon's takes five texts
    // ending in order and user, Google Play's takes four ending in the price. The order of the
    // arguments must stay as it is.
    if (purchase["amazon"].asBool()) {
        arguments.push_back(JavaValue::text(purchase["orderId"].asString()));
        arguments.push_back(JavaValue::text(purchase["userId"].asString()));
    } else {
        arguments.push_back(JavaValue::text(purchase["priceInfo"].asString()));
    }
    engine::JavaNatives::call(classPath, "nativeProductReceiptAdapterCallBack", arguments);
}

void callBack(const std::string& classPath, const char* method, const std::string& text) {
    engine::JavaNatives::call(classPath, method, {JavaValue::text(text)});
}

// Waits on the Java part's thread, a short sleep at a time so other callbacks run meanwhile, until
// the time is up or releaseDelayed ran it; reset drops it.
void waitThenRun(DesktopJavaPart* part, std::uint64_t id, std::int64_t dueMs) {
    // Each round handles one look at the entry and, if it is too early, posts the next round to
    // the Java part.
    part->postCallback([part, id, dueMs] {
        std::function<void()> callback;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            auto found = state().delayed.find(id);
            // The entry is gone when releaseDelayed took it or reset() dropped it; the chain of
            // rounds ends here.
            if (found == state().delayed.end()) {
                return;
            }
            if (engine::Clock::steadyMilliseconds() >= dueMs) {
                // Copied before the erase, which destroys the stored function. It is called only
                // after the block has released the mutex: a receipt callback that leads to
                // ConsumePurchase would otherwise lock the same mutex twice on one thread.
                callback = found->second;
                state().delayed.erase(found);
            }
        }
        if (callback) {
            callback();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        waitThenRun(part, id, dueMs);
    });
}

// Decides the outcome and writes the purchase under the lock, then posts the callback after
// releasing it. Every path ends in a callback to the class that was asked, so the game is always
// answered.
void purchase(DesktopJavaPart* part, const std::string& classPath, const std::string& identifier) {
    StoreState& store = state();
    std::unique_lock<std::mutex> lock(store.mutex);
    const bool amazon = classPath == kAmazonClass;
    const Product* product = productOf(store, identifier);
    Outcome outcome = Outcome::Success;
    // Taken before the product is looked at, so an unknown product also uses up one scripted
    // outcome and the script stays in step with the calls.
    if (!store.script.empty()) {
        outcome = store.script.front();
        store.script.pop_front();
    }
    if (product == nullptr) {
        lock.unlock();
        part->postCallback(
            [classPath] { callBack(classPath, "nativeProductPurchaseFailedCallBack", "Item unavailable"); });
        return;
    }
    if (outcome == Outcome::Cancel || outcome == Outcome::Fail) {
        lock.unlock();
        part->postCallback([classPath, outcome] {
            if (outcome == Outcome::Cancel) {
                callBack(classPath, "nativeProductPurchaseCancelledCallBack", "User canceled");
            } else {
                callBack(classPath, "nativeProductPurchaseFailedCallBack", "Purchase failed");
            }
        });
        return;
    }
    // Read anew for each purchase, so a changed key file takes effect at once. Without a key the
    // purchase fails and nothing is kept, rather than giving a receipt without a valid signature.
    std::optional<std::string> key = SigningKey::read(store.keyFile);
    if (!key) {
        lock.unlock();
        engine::log(engine::LogPriority::Error, kTag, "no receipt key: the purchase cannot be signed");
        part->postCallback(
            [classPath] { callBack(classPath, "nativeProductPurchaseFailedCallBack", "Store unavailable"); });
        return;
    }
    // One reading of the clock serves both the order id and the receipt, so the two agree.
    const std::int64_t now = engine::Clock::nowMilliseconds();
    const std::string orderId = newOrderId(store, amazon, now);
    // This is the receipt that gets signed. The object after it is the record for the purchases
    // file, which wraps the receipt with what the callbacks need.
    Json::Value data(Json::objectValue);
    Json::Value kept(Json::objectValue);
    if (amazon) {
        data["receiptId"] = orderId;
        data["productId"] = identifier;
        data["userId"] = kAmazonUser;
        data["purchaseDate"] = Json::Int64(now);
        kept["userId"] = kAmazonUser;
    } else {
        data["orderId"] = orderId;
        data["productId"] = identifier;
        data["purchaseTime"] = Json::Int64(now);
        data["purchaseToken"] = "sandbox." + orderId;
        // A price of "4.99" and a currency of "USD" give "4.99 USD".
        kept["priceInfo"] = product->price + " " + product->currency;
    }
    // The buyer, inside the signature, as a real store's obfuscated account id: the game server
    // credits the receipt to that player only.
    data["obfuscatedAccountId"] = lumora::CallerCookie::accountId();
    // Turned into text once. The signature covers exactly these bytes, so the same string must be
    // kept and reported; writing the object out again with other settings could break the match.
    const std::string receipt = compact(data);
    kept["amazon"] = amazon;
    kept["orderId"] = orderId;
    kept["productId"] = identifier;
    kept["receipt"] = receipt;
    // For BadSignature the key is altered, so the receipt reads normally but its signature does
    // not match the store's key.
    kept["signature"] =
        SigningKey::sign(outcome == Outcome::BadSignature ? *key + "-not-the-store" : *key, receipt);
    // Kept before any callback is posted. A consume made from the callback then finds the
    // purchase, and if the process ends first, the next product query still reports it.
    Json::Value paid = readPurchases();
    paid.append(kept);
    writePurchases(paid);
    if (outcome == Outcome::CompleteBeforeConsume) {
        // A count, not a flag, because the same product may be bought again before the first is
        // consumed.
        ++store.completedEarly[identifier];
    }
    // Copied while the mutex is held; it is used after the unlock.
    const int delay = store.delayMilliseconds;
    lock.unlock();
    // Captures copies, because it runs after this function has returned.
    auto report = [kept, outcome, classPath, identifier] {
        reportReceipt(kept);
        if (outcome == Outcome::DuplicateReceipt) {
            reportReceipt(kept);
        }
        if (outcome == Outcome::CompleteBeforeConsume) {
            callBack(classPath, "nativeProductPurchasedCallBack", identifier);
        }
    };
    if (outcome == Outcome::Delay) {
        std::uint64_t id;
        {
            std::lock_guard<std::mutex> relock(store.mutex);
            id = ++store.delays;
            // Stored before the first wait is posted; otherwise that round could find no entry and
            // drop the report.
            store.delayed[id] = report;
        }
        waitThenRun(part, id, engine::Clock::steadyMilliseconds() + delay);
    } else {
        part->postCallback(report);
    }
}

// Takes one purchase out of the file and confirms it. The id may be there twice: only the first
// match goes, so two purchases need two calls. Consuming something that was not bought changes
// nothing and sends no callback.
void consume(DesktopJavaPart* part, const std::string& classPath, const std::string& identifier) {
    StoreState& store = state();
    std::lock_guard<std::mutex> lock(store.mutex);
    Json::Value paid = readPurchases();
    Json::Value left(Json::arrayValue);
    bool consumed = false;
    for (const Json::Value& purchase : paid) {
        if (!consumed && purchase["productId"].asString() == identifier) {
            consumed = true;
            continue;
        }
        left.append(purchase);
    }
    if (!consumed) {
        return;
    }
    writePurchases(left);
    auto early = store.completedEarly.find(identifier);
    // The purchased callback already went out with the receipt, so this consume uses up one count
    // instead of sending it a second time. With a count of 1 the first consume is silent and the
    // next one calls back.
    if (early != store.completedEarly.end() && early->second > 0) {
        --early->second;
        return;
    }
    part->postCallback(
        [classPath, identifier] { callBack(classPath, "nativeProductPurchasedCallBack", identifier); });
}

// The files are read when the posted callback runs, not when the query is made, so a purchase or
// consume in between is taken into account. The loaded callback goes first, then the receipts.
void queryProducts(DesktopJavaPart* part, const std::string& classPath) {
    part->postCallback([classPath] {
        Json::Value paid;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            readCatalogue(state());
            paid = readPurchases();
        }
        engine::JavaNatives::call(classPath, "nativeProductsLoadedCallBack");
        // Paid and not consumed: reported again, as a store reports what the player owns.
        for (const Json::Value& purchase : paid) {
            // Compared as text, since classPath is a string. Each class hears only of its own
            // store's purchases.
            if ((purchase["amazon"].asBool() ? kAmazonClass : kGooglePlayClass) == classPath) {
                reportReceipt(purchase);
            }
        }
    });
}

// The member pointer picks the field, so one function serves all the text getters. An unknown
// product gives empty text.
std::string productText(const Arguments& arguments, std::string Product::*field) {
    std::lock_guard<std::mutex> lock(state().mutex);
    const Product* product = productOf(state(), arguments[0].asText());
    return product != nullptr ? product->*field : std::string();
}

void registerClass(DesktopJavaPart& javaPart, const std::string& classPath) {
    DesktopJavaPart* part = &javaPart;  // owns these handlers
    auto record = [classPath](const char* method, const Arguments& arguments) {
        // Recorded under the short class name, for example "LMRInAppBilling.MakePurchase".
        state().calls.record(classPath.substr(classPath.rfind('/') + 1) + "." + method, arguments);
    };
    javaPart.registerMethod(classPath, "QueryProductDetails", "([Ljava/lang/String;)V",
                            [part, classPath, record](const Arguments& arguments) {
                                record("QueryProductDetails", arguments);
                                queryProducts(part, classPath);
                                return JavaValue();
                            });
    javaPart.registerMethod(
        classPath, "ProductExist", "(Ljava/lang/String;)Z", [](const Arguments& arguments) {
            std::lock_guard<std::mutex> lock(state().mutex);
            return JavaValue::boolean(productOf(state(), arguments[0].asText()) != nullptr);
        });
    const std::pair<const char*, std::string Product::*> texts[] = {
        {"GetTitle", &Product::title},
        {"GetLocalPrice", &Product::price},
        {"GetPrice", &Product::price},
        {"GetCurrencyCode", &Product::currency},
        {"GetDescription", &Product::description}};
    for (const auto& [method, field] : texts) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        auto member = field;
        javaPart.registerMethod(
            classPath, method, "(Ljava/lang/String;)Ljava/lang/String;",
            [member](const Arguments& arguments) { return JavaValue::text(productText(arguments, member)); });
    }
    javaPart.registerMethod(classPath, "MakePurchase", "(Ljava/lang/String;)V",
                            [part, classPath, record](const Arguments& arguments) {
                                record("MakePurchase", arguments);
                                purchase(part, classPath, arguments[0].asText());
                                return JavaValue();
                            });
    javaPart.registerMethod(classPath, "ConsumePurchase", "(Ljava/lang/String;)V",
                            [part, classPath, record](const Arguments& arguments) {
                                record("ConsumePurchase", arguments);
                                consume(part, classPath, arguments[0].asText());
                                return JavaValue();
                            });
    // True from the purchase until its consume, in later runs too.
    javaPart.registerMethod(classPath, "IsItemPurchased", "(Ljava/lang/String;)Z",
                            [](const Arguments& arguments) {
                                std::lock_guard<std::mutex> lock(state().mutex);
                                for (const Json::Value& purchase : readPurchases()) {
                                    if (purchase["productId"].asString() == arguments[0].asText()) {
                                        return JavaValue::boolean(true);
                                    }
                                }
                                return JavaValue::boolean(false);
                            });
    javaPart.registerMethod(classPath, "GetProductCount", "()I", [](const Arguments&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        readCatalogue(state());
        return JavaValue::integer(static_cast<std::int32_t>(state().catalogue.size()));
    });
    // Looks at the purchases not yet consumed, not at the catalogue.
    javaPart.registerMethod(classPath, "IsProductInventoryEmpty", "()Z", [](const Arguments&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        return JavaValue::boolean(readPurchases().empty());
    });
}

}  // namespace

// Nothing is read here; the next lookup does that. A catalogue text that is set still takes
// precedence.
void DesktopInAppBilling::setCatalogueFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().catalogueFile = path;
    state().catalogueRead = false;
    state().catalogue.clear();
}

// Empty text makes the next lookup go back to the file.
void DesktopInAppBilling::setCatalogueText(const std::string& json) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().catalogueText = json;
    state().catalogueRead = false;
    state().catalogue.clear();
}

void DesktopInAppBilling::setReceiptKeyFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().keyFile = path;
}

// Changes only what IsAmazonApp answers; both billing classes stay registered and working.
void DesktopInAppBilling::setAmazonApp(bool amazon) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().amazon = amazon;
}

// Replaces whatever was left of the earlier script.
void DesktopInAppBilling::scriptOutcomes(const std::vector<Outcome>& outcomes) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().script.assign(outcomes.begin(), outcomes.end());
}

// Every word is looked up before anything is applied, so an unknown one returns false and leaves
// the earlier script in place. Words match exactly: "fail, delay" is refused for its space. Empty
// text holds no words, so it clears the script and returns true.
bool DesktopInAppBilling::scriptOutcomes(const std::string& words) {
    static const std::map<std::string, Outcome> names = {
        {"success", Outcome::Success},
        {"cancel", Outcome::Cancel},
        {"fail", Outcome::Fail},
        {"delay", Outcome::Delay},
        {"duplicate", Outcome::DuplicateReceipt},
        {"badSignature", Outcome::BadSignature},
        {"completeBeforeConsume", Outcome::CompleteBeforeConsume}};
    std::vector<Outcome> outcomes;
    std::istringstream stream(words);
    std::string word;
    while (std::getline(stream, word, ',')) {
        auto found = names.find(word);
        if (found == names.end()) {
            return false;
        }
        outcomes.push_back(found->second);
    }
    scriptOutcomes(outcomes);
    return true;
}

// Applies to later purchases; a report already waiting keeps its time.
void DesktopInAppBilling::setDelayMilliseconds(int milliseconds) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().delayMilliseconds = milliseconds;
}

// Runs the waiting reports at once on the calling thread, oldest first because ids grow. The swap
// empties the map under the mutex, and the callbacks run after it is released.
void DesktopInAppBilling::releaseDelayed() {
    std::map<std::uint64_t, std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        due.swap(state().delayed);
    }
    for (const auto& [id, callback] : due) {
        callback();
    }
}

std::vector<std::string> DesktopInAppBilling::unconsumedOrders() {
    std::lock_guard<std::mutex> lock(state().mutex);
    std::vector<std::string> orders;
    for (const Json::Value& purchase : readPurchases()) {
        orders.push_back(purchase["orderId"].asString());
    }
    return orders;
}

std::vector<RecordedCall> DesktopInAppBilling::calls() {
    return state().calls.calls();
}

void DesktopInAppBilling::setReplayableOrders(bool replayable) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().replayableOrders = replayable;
}

// Puts the settings back and drops waiting reports, whose waits then end by themselves. The
// purchases file and the order counter are left as they are.
void DesktopInAppBilling::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
    state().catalogueFile.clear();
    state().catalogueText.clear();
    state().catalogue.clear();
    state().catalogueRead = false;
    state().keyFile.clear();
    state().amazon = false;
    state().script.clear();
    state().delayMilliseconds = 3000;
    state().delayed.clear();
    state().completedEarly.clear();
    state().replayableOrders = false;
}

// Both stores are registered whatever the Amazon setting is, and their handlers keep a pointer to
// the Java part, which must outlive them.
void registerInAppBilling(DesktopJavaPart& javaPart) {
    registerClass(javaPart, kGooglePlayClass);
    registerClass(javaPart, kAmazonClass);
    javaPart.registerMethod(kUtilityClass, "IsAmazonApp", "()Z", [](const Arguments&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        return JavaValue::boolean(state().amazon);
    });
}

}  // namespace desktop
