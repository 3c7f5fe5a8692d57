#pragma once

#include <string>
#include <vector>

#include "app/desktop/RecordedCalls.h"

namespace desktop {

class DesktopJavaPart;

// The sandbox store: the billing classes "com/lumora/lmrjavalib/LMRInAppBilling" (Google Play) and
// "com/lumora/lmrjavalib/AmazonInAppBilling" on the desktop, and "IsAmazonApp" of the utility class
// "com/lumora/lmrjavalib/LMRUtil". Products come from a catalogue (JSON: {"products": [{"productId",
// "title", "price" as a plain decimal text, "currency", "description"}]}). A purchase answers on the
// Java part's thread: the receipt, signed with HMAC-SHA256 under the receipt key as the store signs
// its own, then the purchased callback only once the game consumed it. A paid purchase stays in the
// documents file kPurchasesFile until it is consumed and is reported again at every product query,
// as a store reports owned purchases. Safe from any thread.
class DesktopInAppBilling {
public:
    static constexpr const char* kPurchasesFile = "SandboxStorePurchases.json";

    // What the coming purchases do, in order; after the script each purchase succeeds.
    enum class Outcome {
        Success,
        Cancel,
        Fail,
        Delay,                  // the receipt comes after the delay (or releaseDelayed)
        DuplicateReceipt,       // the receipt is reported twice
        BadSignature,           // signed with another key
        CompleteBeforeConsume,  // the purchased callback right after the receipt
    };

    DesktopInAppBilling() = delete;

    static void setCatalogueFile(const std::string& path);
    static void setCatalogueText(const std::string& json);
    static void setReceiptKeyFile(const std::string& path);
    static void setAmazonApp(bool amazon);
    static void scriptOutcomes(const std::vector<Outcome>& outcomes);
    // "success,cancel,fail,delay,duplicate,badSignature,completeBeforeConsume"; false on a word it
    // does not know (nothing is scripted then).
    static bool scriptOutcomes(const std::string& words);
    static void setDelayMilliseconds(int milliseconds);
    // Reports the receipts held by Delay now.
    static void releaseDelayed();
    // Order ids made from the phone, the purchase's time and its number instead of at random, so a
    // seeded run replays its orders too.
    static void setReplayableOrders(bool replayable);

    // The orders paid and not consumed, oldest first.
    static std::vector<std::string> unconsumedOrders();
    static std::vector<RecordedCall> calls();
    // No script, no catalogue, Google Play, random order ids, nothing recorded (the purchases file
    // stays).
    static void reset();
};

void registerInAppBilling(DesktopJavaPart& javaPart);

}  // namespace desktop
