#pragma once

#include <string>

namespace engine {
class Object;
}

namespace oxb {

class PopUp;

// The buy path the offer popups share: the store manager's pack of the product, copied, marked with
// the offer's amounts and prefix, and bought; the HUD credits it once the server validated it.
class OfferPurchase {
public:
    // What the copy of the pack is marked with.
    struct Marks {
        std::string packName;
        std::string coins;   // decimal text; also the copy's "value", by its leading digits
        std::string tokens;  // decimal text
        std::string prefix;  // "LTEM_", "STARTER_", "DD_", "OOC_", "LOC_"
    };

    // Saves the offsets, then buys a deep copy of the store manager's pack for the pack name with
    // the marks: bundle "coins" and "tokens" the texts, "offerName" the prefix alone, "isOffer"
    // true, the analytics name behind the prefix; touches go off until the HUD has the outcome.
    // A pack the store cannot sell (not in the manager's table, or its product not loaded) buys
    // nothing, leaves touches on and reports "Pack not found" with the name. True when bought.
    static bool Buy(const Marks& marks);
    // The price the store shows for the pack: "%s %.2f !" of the product's currency and price, or
    // empty without a loaded product.
    static std::string PriceText(const std::string& packName);
    // The results of the earlier purchase path, which the offer popups still answer though the
    // store manager's validation replaced it. The player record is back after a purchase: touches
    // on, the loader hidden, the pack's sheet price counted as the player's spending, and a
    // confirmation of the marks' coins and tokens with the club points of that price pushed; it
    // takes over the popup's close callback, so the opener waits for it. The popup then closes.
    static void ConfirmFromRecord(PopUp* popup, const Marks& marks);
    // A failed purchase (a lumora::InAppPaymentTransaction, or anything else for an unknown one):
    // reported to analytics with its product, error and the pack's sheet price; touches on, the
    // loader hidden.
    static void ReportFailure(engine::Object* transaction, const std::string& packName);
    // The leading decimal digits as a 32-bit number (saturated), 0 without any.
    static int LeadingInt(const std::string& text);
};

}  // namespace oxb
