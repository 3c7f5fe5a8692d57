#pragma once

#include <string>

namespace oxb {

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
    // The leading decimal digits as a 32-bit number (saturated), 0 without any.
    static int LeadingInt(const std::string& text);
};

}  // namespace oxb
