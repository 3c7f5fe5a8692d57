// The store cart on the pack's own layout: panels filled from the store sheets, rows placed and
// selected by touch, the marked copy each buy hands the store manager, and the closing rules.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/InApp/InAppHelper.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "app/desktop/DesktopTapjoyManager.h"
#include "game/offers/PurchasePack.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/GHButton.h"
#include "studio/services/store/KECoinPackageVO.h"
#include "studio/services/store/KEInAppManager.h"
#include "tests/shell/GamePackSupport.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/shell/LobbyPopUpsSupport.h"
#include "tests/support/FramePump.h"
#include "tests/support/PackManifest.h"

namespace {

using oxb::PurchasePack;
using oxb::PurchaseScreen;

// Four places; one spender row the non-spender never sees, two preselected coin rows, a row past
// the places, a product the store does not list (coins_d) and an analytics name apart from its id.
constexpr const char* kStoreRows = R"([
 {"id":"coins_a","analyticsName":"coins_a","category":"coins","value":1000000,"price":4.99,"setOfferFrame":2},
 {"id":"coins_s","analyticsName":"coins_s","category":"coins","value":5,"price":1.99,"isSpender":1},
 {"id":"coins_b","analyticsName":"coins_b","category":"coins","value":20000,"price":1.99,"defaultSelect":1,
  "setOfferFrame":0},
 {"id":"coins_c","analyticsName":"coins_c","category":"coins","value":55000,"price":4.99,"defaultSelect":1,
  "setOfferFrame":3},
 {"id":"coins_d","analyticsName":"coins_d","category":"coins","value":120000,"price":9.99,"setOfferFrame":1},
 {"id":"coins_e","analyticsName":"coins_e","category":"coins","value":260000,"price":19.99},
 {"id":"tokens_a","analyticsName":"tokens_a","category":"zephTokens","value":15,"price":4.99,"setOfferFrame":7},
 {"id":"tokens_b","analyticsName":"tokens_b","category":"zephTokens","value":35,"price":9.99,"defaultSelect":1},
 {"id":"bundle_a","analyticsName":"bundle_a","category":"bundlepack","value":100000,"price":9.99,
  "setOfferFrame":1,"bundle":{"tokens":10}},
 {"id":"daily","analyticsName":"daily_boost","category":"dailyscratchers","value":1,"price":2.99}])";

// One row per category, each worth twice its initial amount: coins go from 1,000,000 to 2,000,000,
// tokens from 15 to 30, and the bundle from 100,000 coins and 5 tokens to 200,000 and 10. The
// bundle's new token count sits in its inner object and the old one beside it. No row is
// preselected, so a panel filled from here opens with selection -1.
constexpr const char* kStrikeOutRows = R"([
 {"id":"coins_x","analyticsName":"coins_x","category":"coins","value":2000000,"initialPackValue":1000000,
  "price":4.99,"setOfferFrame":3},
 {"id":"tokens_x","analyticsName":"tokens_x","category":"zephTokens","value":30,"initialTokenValue":15,
  "price":4.99,"setOfferFrame":3},
 {"id":"bundle_x","analyticsName":"bundle_x","category":"bundlepack","value":200000,"initialPackValue":100000,
  "initialTokenValue":5,"price":9.99,"bundle":{"tokens":10},"setOfferFrame":3}])";

// The product list the desktop billing answers with, as JSON text. coins_d is left out on purpose:
// its row still gets a place but has no product, which gives the "no price" and not-bought cases.
std::string catalogue() {
    std::string products;
    for (const char* id : {"coins_a", "coins_s", "coins_b", "coins_c", "coins_e", "tokens_a", "tokens_b",
                           "bundle_a", "daily", "coins_x", "tokens_x", "bundle_x"}) {
        // rfind from position 0 is a starts-with test, true here for coins_b alone. Other products
        // cost 4.99 even where the sheet says otherwise: tokens_b is 9.99 in the sheet yet its row
        // reads USD 4.99, so the tests can tell that a row takes its price from the store.
        const std::string price = std::string(id).rfind("coins_b", 0) == 0 ? "1.99" : "4.99";
        // The comma goes in front of an entry only once there is one before it, so the array has
        // no stray separator.
        products += std::string(products.empty() ? "" : ",") + R"({"productId":"com.kestrane.)" + id +
                    R"(","title":"t","price":")" + price + R"(","currency":"USD","description":"d"})";
    }
    return R"({"products":[)" + products + "]}";
}

// A missing label, or one without its engine label, reads as empty text, which describe treats as
// nothing written.
std::string labelText(const lumora::LMRBMFontLabel* label) {
    return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string() : "";
}
// Null counts as not shown, so describe can ask about a part that a row lacks.
bool shown(const lumora::LMRBasicObject* object) {
    return object != nullptr && object->IsVisible();
}

// What a row shows, in drawing terms: its amounts (old and new when struck), the bonus and total
// of the coin and token panels, the price and the badge's frame.
std::string describe(const PurchasePack* row) {
    // A row without a pack is reduced to one word, whatever its labels still hold from an earlier
    // panel.
    if (!row->isShown())
        return "hidden";
    std::vector<std::string> parts;
    if (shown(row->getPack1()))
        parts.push_back(labelText(row->getPack1()));
    // The second amount is read on the bundle panel only, so its state on the other panels does
    // not enter the text.
    if (row->getPanel() == oxb::BundlePanel && shown(row->getPack2()))
        parts.push_back("& " + labelText(row->getPack2()));
    // The plain amount and the struck pair are tested separately. A row that wrongly showed both
    // would give both in the text and fail the comparison.
    if (shown(row->get_packOneStrike())) {
        parts.push_back("was " + labelText(row->getpackOneStrikedValue()) + " now " +
                        labelText(row->getPackOneNewValue()));
    }
    if (row->getPanel() == oxb::BundlePanel && shown(row->get_packTwoStrike())) {
        parts.push_back("& was " + labelText(row->getpackTwoStrikedValue()) + " now " +
                        labelText(row->getPackTwoNewValue()));
    }
    // A bonus appears only when its label has text: 1,000,000 at factor 0.1 gives "+100,000
    // =1,100,000", at factor 0 just "=1,000,000". The total is written without a visibility test,
    // so an empty one would show as a bare "=".
    if (row->getPanel() != oxb::BundlePanel) {
        if (!labelText(row->getOffer()).empty())
            parts.push_back("+" + labelText(row->getOffer()));
        parts.push_back("=" + labelText(row->getTotal()));
    }
    parts.push_back(labelText(row->getPrice()).empty() ? "no price" : labelText(row->getPrice()));
    // The frame counts from 0 while the sheet's setOfferFrame counts from 1: a 2 in the sheet
    // reads "tag 1", and 0 or no value reads "no tag".
    parts.push_back(shown(row->getTag()) ? "tag " + std::to_string(row->getTag()->GetFrame()) : "no tag");
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
}

// A laid-out object's place in the pack's store layout, in design points.
engine::Point layoutPlace(const std::string& name) {
    // Places come from the pack's file and not from the open screen, so a screen that lays an
    // object out wrongly cannot agree with itself.
    std::ifstream in(std::string(GLH_GAME_PACK_DIR) + "/PurchaseScreen_layout_iPhone4.json");
    Json::Value layout;
    in >> layout;
    for (const Json::Value& object : layout["objects"]) {
        if (object["name"].asString() == name)
            return {object["x"].asFloat(), object["y"].asFloat()};
    }
    // This records a failure without stopping the test. The caller goes on with a default point,
    // so later failures in the same test may only follow from this one.
    ADD_FAILURE() << "no " << name << " in the store layout";
    return {};
}

}  // namespace

// Gives a test a store manager whose products have already arrived, with the sheets and the
// benefit factor in place. The manager, the in-app helper and the desktop billing outlive a single
// test object, so TearDown has to drop or reset them, or the next test would start with this one's
// state.
class StoreScreenTest : public testing_support::HUDTest {
protected:
    // The store cart's events of an action as the main Kontagent adapter gets them: label, level.
    std::vector<std::string> cartEvents(const std::string& action) const {
        // What is left after the prefix starts with the label, then the level, then the empty
        // fields: "com.kestrane.coins_a|<level>||" for a click on buy.
        return analytics_->textsAfter("kontagent LogEvent main|gui|purchase_cart|" + action + "|");
    }
    void SetUp() override {
        HUDTest::SetUp();
        testing_support::putGamePackFirst();
        testing_support::setHUDSheet(
            "mobileDefaults",
            R"([{"id":1,"iapCurrentCount":4,"krcpointsPerDollar":10,"isTapjoyEnabled":true}])");
        // A tenth is the default bonus; tests that need another factor replace it before they open
        // the store.
        setFactor("0.1");
        // The sheets and the catalogue text go in before the store manager is initialized and
        // asked for its products, so that it starts from these and not from the pack's own data.
        testing_support::setHUDSheet("inAppPurchase", kStoreRows);
        testing_support::setHUDSheet("inappStrikeout", kStrikeOutRows);
        desktop::DesktopInAppBilling::setCatalogueText(catalogue());
        kestrane::KEInAppManager* store = kestrane::KEInAppManager::GetInstance();
        store->Initialize(kestrane::KEInAppManager::PlatformGooglePlay, "com.kestrane", 1, 1);
        store->LoadProducts();
        // The products arrive while frames run, not within LoadProducts. coins_a is in the
        // catalogue, so finding it marks the answer's arrival. If it never comes, this fatal
        // failure in SetUp keeps the test body from running against an empty store.
        ASSERT_TRUE(testing_support::pumpFramesUntil([] {
            return lumora::InAppHelper::GetInstance()->GetInAppProductWithIdentifier("com.kestrane.coins_a");
        }));
    }
    void TearDown() override {
        // Gives back the reference kept for each event made by currentCart. The global pointer is
        // cleared right after, before the managers are dropped, so it does not go on naming a
        // released event.
        for (kestrane::LTEMEventVO* event : events_) event->release();
        oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
        kestrane::KEInAppManager::DropInstanceForTesting();
        lumora::InAppHelper::DropInstanceForTesting();
        desktop::DesktopInAppBilling::reset();
        HUDTest::TearDown();
    }
    // The factor is handed over as text, the way the sheet holds it: "0.1" adds 100,000 to a pack
    // of 1,000,000.
    static void setFactor(const char* factor) {
        testing_support::setHUDSheet(
            "KRCBenefits", std::string(R"([{"benefit":"purchaseBonus","tier0":")") + factor + R"("}])");
    }
    // A current limited-time event whose offer has the cart type (and resource, when given).
    void currentCart(int cartType, const std::string& resource = "") {
        // The event is kept for release in TearDown. It remains the current one until a test
        // clears currentLTEvent, so loops over cases must do that between cases or a case with
        // type 0 would still get the last cart.
        events_.push_back(testing_support::arriveEvent(
            "cart", R"({"offerType":1,"purchaseCartType":)" + std::to_string(cartType) +
                        R"(,"cartResourceName":")" + resource + R"("})"));
    }
    // Pushed and grown, ready for touches.
    PurchaseScreen* open(oxb::cartPanel panel, const std::string& tag = "") {
        auto* store = push(new PurchaseScreen(panel, tag));
        // Runs the whole opening tween and two updates more, so that taps meet the rows and
        // buttons at their final size and place.
        frames(oxb::PopUp::kTweenInUpdates + 2);
        return store;
    }
    // Takes in the hidden places too, so the list is as long as the store has places and a row
    // left filled by mistake is noticed.
    static std::vector<std::string> rows(const PurchaseScreen* store) {
        std::vector<std::string> texts;
        for (int i = 0; i < store->getPlaces(); ++i) texts.push_back(describe(store->getRow(i)));
        return texts;
    }
    void tapRow(const PurchaseScreen* store, int index) {
        // Aims at where the row's background is now, which differs per row and per layout. It
        // works for a hidden row as well, which the touch test relies on.
        const lumora::LMRBasicObject* bg = store->getRow(index)->getPackBG();
        tapDesign(bg->GetCenterX(), bg->GetCenterY());
        frames(1);
    }
    void tapButton(const char* name) {
        // Aims at the place in the pack's own layout file, so the tap also checks that the button
        // sits there. It does not suit a store laid out from an event's resource.
        const engine::Point at = layoutPlace(name);
        tapDesign(at.x, at.y);
        frames(1);
    }
    void shoot(const std::string& name) {
        frames(1);
        // A fatal assertion in a helper only leaves the helper; the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(testing_support::keepShot(gl_, documents_, name));
    }
    // The error tracker's saved queue as one JSON text, for tests to search for parts of a
    // message.
    static std::string storedErrors() {
        return lumora::LMRJSONParser::GetJsonString(
            lumora::LMRUserDefaults::standardUserDefaults()->getCCObject(
                kestrane::KEInhouseErrorTracker::kStoredQueueKey));
    }

    // One entry per currentCart call, released once in TearDown and not by the tests.
    std::vector<kestrane::LTEMEventVO*> events_;
};

TEST_F(StoreScreenTest, EachPanelFillsItsRowsFromItsSheet) {
    struct Case {
        const char* name;
        oxb::cartPanel opening;
        oxb::cartPanel shown;  // switched to by its tab action after opening
        int cartType;          // of the current event's offer; 0 none
        const char* factor;
        const char* tag;
        std::vector<std::string> rows;
        // The later preselected row wins: coins_b in place 1 and coins_c in place 2 both ask, so
        // the coin panel gives 2. It is -1 when no row asks.
        int selected;
        const char* sheet;
        const char* finalTag;
    };
    // With kStoreRows the spender row is passed over, so coins_b takes place 1, and coins_e finds
    // no place left after coins_d. The bonus is counted on the amount sold: 55,000 gives 5,500 and
    // 60,500 in total, and a struck 2,000,000 gives 200,000 and not a tenth of the old 1,000,000.
    // Tokens get none at any factor used here.
    const std::vector<Case> cases = {
        {"coins with a tenth bonus",
         oxb::CoinsPanel,
         oxb::CoinsPanel,
         0,
         "0.1",
         "",
         {"1,000,000 +100,000 =1,100,000 USD 4.99 tag 1", "20,000 +2,000 =22,000 USD 1.99 no tag",
          "55,000 +5,500 =60,500 USD 4.99 tag 2", "120,000 +12,000 =132,000 no price tag 0"},
         2,
         "inAppPurchase",
         ""},
        {"coins without a bonus",
         oxb::CoinsPanel,
         oxb::CoinsPanel,
         0,
         "0",
         "DDC",
         {"1,000,000 =1,000,000 USD 4.99 tag 1", "20,000 =20,000 USD 1.99 no tag",
          "55,000 =55,000 USD 4.99 tag 2", "120,000 =120,000 no price tag 0"},
         2,
         "inAppPurchase",
         "DDC"},
        // The first token row's badge value 7 keeps the frame the coin panel gave it.
        {"tokens after coins",
         oxb::CoinsPanel,
         oxb::TokensPanel,
         0,
         "0.1",
         "",
         {"15 =15 USD 4.99 tag 1", "35 =35 USD 4.99 no tag", "hidden", "hidden"},
         1,
         "inAppPurchase",
         ""},
        {"bundles",
         oxb::BundlePanel,
         oxb::BundlePanel,
         0,
         "0.1",
         "",
         {"100,000 & 10 USD 4.99 tag 0", "hidden", "hidden", "hidden"},
         -1,
         "inAppPurchase",
         ""},
        {"a cart without strike-outs keeps the sheet and tag",
         oxb::CoinsPanel,
         oxb::CoinsPanel,
         1,
         "0",
         "DDC",
         {"1,000,000 =1,000,000 USD 4.99 tag 1", "20,000 =20,000 USD 1.99 no tag",
          "55,000 =55,000 USD 4.99 tag 2", "120,000 =120,000 no price tag 0"},
         2,
         "inAppPurchase",
         "DDC"},
        {"type 3 strikes coins",
         oxb::CoinsPanel,
         oxb::CoinsPanel,
         3,
         "0.1",
         "DDC",
         {"was 1,000,000 now 2,000,000 +200,000 =2,200,000 USD 4.99 tag 2", "hidden", "hidden", "hidden"},
         -1,
         "inappStrikeout",
         "strikeOut"},
        {"type 3 leaves tokens plain",
         oxb::TokensPanel,
         oxb::TokensPanel,
         3,
         "0.1",
         "",
         {"30 =30 USD 4.99 tag 2", "hidden", "hidden", "hidden"},
         -1,
         "inappStrikeout",
         "strikeOut"},
        {"type 4 strikes tokens",
         oxb::TokensPanel,
         oxb::TokensPanel,
         4,
         "0.1",
         "",
         {"was 15 now 30 =30 USD 4.99 tag 2", "hidden", "hidden", "hidden"},
         -1,
         "inappStrikeout",
         "strikeOut"},
        {"type 4 leaves coins plain",
         oxb::CoinsPanel,
         oxb::CoinsPanel,
         4,
         "0",
         "",
         {"2,000,000 =2,000,000 USD 4.99 tag 2", "hidden", "hidden", "hidden"},
         -1,
         "inappStrikeout",
         "strikeOut"},
        {"type 2 strikes bundles",
         oxb::BundlePanel,
         oxb::BundlePanel,
         2,
         "0.1",
         "HH",
         {"was 100,000 now 200,000 & was 5 now 10 USD 4.99 tag 2", "hidden", "hidden", "hidden"},
         -1,
         "inappStrikeout",
         "strikeOut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The factor and the event must be in place before the store opens, because the sheet, the
        // tag and the first panel's rows are settled then.
        setFactor(c.factor);
        if (c.cartType != 0)
            currentCart(c.cartType);
        PurchaseScreen* store = open(c.opening, c.tag);
        // The switch has to follow a filled coin panel: only then does the first row carry badge
        // frame 1 for the token row to keep.
        if (c.shown == oxb::TokensPanel && c.opening != oxb::TokensPanel)
            store->SetTokenPanel();
        EXPECT_EQ(rows(store), c.rows);
        EXPECT_EQ(store->getSelectedIndex(), c.selected);
        EXPECT_EQ(store->getSheetName(), c.sheet);
        EXPECT_EQ(store->getTag(), c.finalTag);
        EXPECT_EQ(store->getCurrentPanel(), c.shown);
        // The screen leaves first and the event is cleared after, so the next case starts without
        // either.
        store->ExitScreen();
        frames(2);
        oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
    }
}

TEST_F(StoreScreenTest, PanelsSwitchTheirTabsAndTwoPreselectedRowsBothShowTheirChecks) {
    PurchaseScreen* store = open(oxb::CoinsPanel);
    // The pitch is the distance between neighbouring rows. Place 3 is three of them from place 0,
    // 3 x 46.25 = 138.75, and it is subtracted because y grows upwards in design points.
    EXPECT_FLOAT_EQ(store->getRowPitch(), 46.25f);
    const engine::Point row0 = layoutPlace("PackBG");
    EXPECT_FLOAT_EQ(store->getRow(0)->getPackBG()->GetCenterY(), row0.y);
    EXPECT_FLOAT_EQ(store->getRow(3)->getPackBG()->GetCenterY(), row0.y - 138.75f);
    EXPECT_FLOAT_EQ(store->getRow(3)->getPackBG()->GetCenterX(), row0.x);
    // Both preselected rows show their checks; the later is the selection.
    EXPECT_TRUE(store->getRow(1)->getSelected());
    EXPECT_TRUE(store->getRow(2)->getSelected());
    EXPECT_EQ(store->getSelectedIndex(), 2);
    shoot("store-coins");
    // The pixel checks below need the coin panel's picture, so it is read before any tab is
    // tapped.
    readBack();
    const engine::Point statusAt = layoutPlace("StatusFrame");
    // The store's own background between the tabs and the first row, and the club's status over
    // it on the coin panel, each against the background sheet's own pixels there.
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    const auto background = [&pack](float x, float y) {
        return pack.objectColour("PurchaseScreen", "StoreBackground", "PurchaseScreen_00/StoreBackground",
                                 static_cast<int>(x), static_cast<int>(y));
    };
    const auto between = background(240, 240);
    // A negative channel means the pack gave no colour. Stopping here keeps the next check from
    // comparing the screen with a value that is no colour at all.
    ASSERT_GE(between[0], 0) << "no StoreBackground in the pack's store layout";
    // Each channel may be off by up to 8, which leaves room for rounding in the drawing.
    EXPECT_TRUE(testing_support::rgbNear(designPixel(240, 240), between[0], between[1], between[2], 8));
    const auto underStatus = background(statusAt.x, statusAt.y);
    // The opposite check: the status covers the background here, so a pixel still close to the
    // background's colour would mean the status was not drawn.
    EXPECT_FALSE(testing_support::rgbNear(designPixel(statusAt.x, statusAt.y), underStatus[0], underStatus[1],
                                          underStatus[2], 8));

    struct Step {
        const char* tab;
        oxb::cartPanel panel;
        const char* openImage;
        bool status;
    };
    // The order matters: each step taps a tab that is closed at that time, since an open tab's
    // button is hidden and disabled. Coming back to the coin tab last also shows that the status
    // returns after being hidden.
    for (const Step& step : {Step{"TokenTab", oxb::TokensPanel, "TokenTabOpen", false},
                             Step{"BundleTab", oxb::BundlePanel, "BundleTabOpen", false},
                             Step{"CoinTab", oxb::CoinsPanel, "CoinTabOpen", true}}) {
        SCOPED_TRACE(step.tab);
        tapButton(step.tab);
        EXPECT_EQ(store->getCurrentPanel(), step.panel);
        for (const char* image : {"CoinTabOpen", "TokenTabOpen", "BundleTabOpen"}) {
            EXPECT_EQ(store->GetLayoutObjectByName(image)->IsVisible(), std::string(image) == step.openImage)
                << image;
        }
        for (const char* tab : {"CoinTab", "TokenTab", "BundleTab"}) {
            const oxb::GHButton* button = store->GetGHButtonByName(tab);
            // This local name hides the fixture's open() inside the loop. The button of the open
            // tab is both hidden and disabled, and its open image stands in for it.
            const bool open = std::string(tab) == step.tab;
            EXPECT_EQ(button->IsVisible(), !open) << tab;
            EXPECT_EQ(button->getCurrentState() == oxb::ButtonDisabled, open) << tab;
        }
        EXPECT_EQ(store->GetLayoutObjectByName("StatusFrame")->IsVisible(), step.status);
        EXPECT_EQ(store->GetLayoutObjectByName("YourStatus")->IsVisible(), step.status);
    }
    // The token panel preselects its second row, so there is a selection to lose when the bundle
    // panel is set next.
    tapButton("TokenTab");
    shoot("store-tokens");
    // Switching clears the selection though the bundle panel preselects nothing; buy then buys nothing.
    store->SetBundlePanel();
    EXPECT_EQ(store->getSelectedIndex(), -1);
    tapButton("BuyButton");
    EXPECT_EQ(kestrane::KEInAppManager::GetInstance()->getCurrentInAppVO(), nullptr);
    // Touches are switched off while a purchase is out, so their being on shows that none was
    // begun.
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
}

TEST_F(StoreScreenTest, ATouchSelectsTheRowItBeganAndEndedOn) {
    PurchaseScreen* store = open(oxb::TokensPanel);
    // Raw touches take window points, so the row's design centre is converted first; tapDesign
    // takes design points and needs no such step.
    auto centre = [&](int row) {
        const lumora::LMRBasicObject* bg = store->getRow(row)->getPackBG();
        return testing_support::windowPointOf(bg->GetCenterX(), bg->GetCenterY());
    };
    // Down on one row, up on the next: neither.
    down(centre(0).x, centre(0).y);
    move(centre(1).x, centre(1).y);
    up(centre(1).x, centre(1).y);
    frames(1);
    EXPECT_EQ(store->getSelectedIndex(), 1) << "the preselection stays";
    EXPECT_FALSE(store->getRow(0)->getSelected());
    // Moving about inside one row still selects it, and the other is let go.
    down(centre(0).x, centre(0).y);
    // The finger wanders to the right and lifts on the left, 60 points either side of the centre.
    // Both points are still inside the row, and only the rows where the touch began and ended
    // count.
    move(centre(0).x + 60, centre(0).y + 4);
    up(centre(0).x - 60, centre(0).y);
    frames(1);
    EXPECT_EQ(store->getSelectedIndex(), 0);
    EXPECT_TRUE(store->getRow(0)->getSelected());
    EXPECT_FALSE(store->getRow(1)->getSelected());
    // A row the panel left over takes no touch.
    tapRow(store, 2);
    EXPECT_EQ(store->getSelectedIndex(), 0);
    EXPECT_FALSE(store->getRow(2)->getSelected());
}

TEST_F(StoreScreenTest, BuyHandsTheStoreACopyMarkedWithTheOffer) {
    hud();  // the purchase results' observers
    struct Case {
        const char* tag;
        oxb::cartPanel panel;
        int row;
        int cartType;
        // With a tag, the copy's name is the tag, an underscore and the pack's own name, as in
        // "DDC_coins_a". Without one the name stays as it was.
        std::string analyticsName;
        // A tagged token pack moves its amount into the bundle: tokens_b ends with value 0 and
        // "tokens":"35". Tagged coins keep their value and repeat it in the bundle, and an
        // untagged token pack keeps its 15.
        int value;
        std::string bundle;  // the copy's pack bundle, in the order its keys were set
    };
    // isOffer is true for the HH tag alone, and false for DDC and strikeOut. In the last case the
    // store is opened with DDC, but the strike-out cart replaces the tag, so the copy is marked
    // strikeOut_.
    const std::vector<Case> cases = {
        {"", oxb::CoinsPanel, 0, 0, "coins_a", 1000000, R"({"isOffer":false})"},
        {"", oxb::TokensPanel, 0, 0, "tokens_a", 15, R"({"isOffer":false})"},
        {"DDC", oxb::CoinsPanel, 0, 0, "DDC_coins_a", 1000000,
         R"({"isOffer":false,"offerName":"DDC_","coins":"1000000","tokens":"0"})"},
        {"HH", oxb::TokensPanel, 1, 0, "HH_tokens_b", 0,
         R"({"isOffer":true,"offerName":"HH_","coins":"0","tokens":"35"})"},
        {"HH", oxb::BundlePanel, 0, 0, "HH_bundle_a", 100000,
         R"({"tokens":"10","isOffer":true,"offerName":"HH_","coins":"100000"})"},
        {"DDC", oxb::CoinsPanel, 0, 3, "strikeOut_coins_x", 2000000,
         R"({"isOffer":false,"offerName":"strikeOut_","coins":"2000000","tokens":"0"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.analyticsName);
        if (c.cartType != 0)
            currentCart(c.cartType);
        PurchaseScreen* store = open(c.panel, c.tag);
        kestrane::KEInAppManager* manager = kestrane::KEInAppManager::GetInstance();
        const std::string id = store->getRow(c.row)->packName();
        kestrane::KECoinPackageVO* table = manager->GetInAppVOWithOutPackName(id);
        ASSERT_NE(table, nullptr);
        // The table's pack is written out before the tap, so the later comparison can show that
        // the marks went on the copy only. Marks left on the table's pack would carry over into
        // the next purchase of it.
        const std::string tableRow = lumora::LMRJSONParser::GetJsonString(table->GetAsDictionary());
        // The outcome is scripted before buy is tapped, so that it is ready when the billing is
        // asked.
        desktop::DesktopInAppBilling::scriptOutcomes({desktop::DesktopInAppBilling::Outcome::Cancel});
        tapRow(store, c.row);
        tapButton("BuyButton");
        EXPECT_EQ(store->getProductIdentifier(), "com.kestrane." + id);
        const kestrane::KECoinPackageVO* copy = manager->getCurrentInAppVO();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, table);
        EXPECT_EQ(copy->getId(), id);
        EXPECT_EQ(copy->getAnalyticsName(), c.analyticsName);
        EXPECT_EQ(copy->getValue(), c.value);
        EXPECT_EQ(lumora::LMRJSONParser::GetJsonString(copy->getBundle()), c.bundle);
        EXPECT_EQ(lumora::LMRJSONParser::GetJsonString(table->GetAsDictionary()), tableRow)
            << "the table's pack";
        EXPECT_FALSE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
        // Earlier cases have logged clicks into the same record, so only the newest one is
        // compared.
        EXPECT_EQ(cartEvents("purchase_pack_click").back(),
                  "com.kestrane." + id + "|" + oxb::AnalyticManager::GetLevelAsString() + "||");
        // While it is out, the store stays, but says it was asked.
        const std::size_t closes = cartEvents("purchase_cart_close").size();
        // A purchase still needs its screen, so the request to close is logged but not carried
        // out. The count is taken beforehand because earlier cases may have added to it.
        store->ClosePopUp();
        EXPECT_FALSE(store->IsClosing());
        EXPECT_EQ(cartEvents("purchase_cart_close").size(), closes + 1);
        // The store cancels (as scripted): touches come back with the survey over the store.
        ASSERT_TRUE(testing_support::pumpFramesUntil(
            [] { return oxb::GameUtils::GetInstance()->getGlobalTouchState(); }));
        frames(2);
        EXPECT_EQ(testing_support::stackedScreenNames(),
                  (std::vector<std::string>{"PurchaseScreen", "GLHSurveyPopUp"}));
        // Takes away both the survey and the store, so the next case opens its screen on a stack
        // without them.
        for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) stack()->GetScreenAt(i)->ExitScreen();
        frames(2);
        oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
    }
}

TEST_F(StoreScreenTest, APackTheStoreCannotSellIsNotBought) {
    PurchaseScreen* store = open(oxb::CoinsPanel);
    // coins_d has a row from the sheet but no product from the store. It can still be selected,
    // and the purchase is turned down only at the buy button.
    EXPECT_FALSE(store->getRow(3)->hasProduct());
    tapRow(store, 3);
    ASSERT_EQ(store->getSelectedIndex(), 3);
    tapButton("BuyButton");
    EXPECT_EQ(kestrane::KEInAppManager::GetInstance()->getCurrentInAppVO(), nullptr);
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getGlobalTouchState());
    // The refusal leaves an error that names the pack, and the click is not logged, so
    // purchase_pack_click counts only purchases that were really asked for.
    EXPECT_NE(storedErrors().find("Pack not found"), std::string::npos) << storedErrors();
    EXPECT_NE(storedErrors().find("coins_d"), std::string::npos);
    EXPECT_TRUE(cartEvents("purchase_pack_click").empty());
}

TEST_F(StoreScreenTest, TheEarnButtonIsMadeOnlyWhereTheOfferWallRuns) {
    struct Case {
        const char* platform;
        bool tapjoy;
        bool made;
    };
    // Both conditions are needed: amazon with the wall enabled gets no button, and neither does
    // android with it disabled.
    for (const Case& c :
         {Case{"android", true, true}, Case{"amazon", true, false}, Case{"android", false, false}}) {
        SCOPED_TRACE(std::string(c.platform) + (c.tapjoy ? " wall on" : " wall off"));
        // The platform and the sheet are set before opening, since the button is either made with
        // the screen or not at all.
        desktop::DesktopDeviceUtils::setPlatform(c.platform);
        testing_support::setHUDSheet("mobileDefaults",
                                     std::string(R"([{"id":1,"iapCurrentCount":4,"isTapjoyEnabled":)") +
                                         (c.tapjoy ? "true" : "false") + "}]");
        // Clears the recorded calls, so the count below belongs to this case alone.
        desktop::DesktopTapjoyManager::reset();
        PurchaseScreen* store = open(oxb::CoinsPanel);
        EXPECT_EQ(store->getEarnButton() != nullptr, c.made);
        if (c.made) {
            tapButton("earnButton");
            EXPECT_TRUE(store->IsClosing());
            const std::vector<desktop::RecordedCall> calls = desktop::DesktopTapjoyManager::calls();
            // Exactly one launch, and without arguments; the same tap also sets the store closing.
            EXPECT_EQ(std::count(calls.begin(), calls.end(), desktop::RecordedCall{"LaunchOfferWall", {}}),
                      1);
        }
        store->ExitScreen();
        frames(2);
    }
    // The platform is shared by the whole process, so it is put back for the tests that follow.
    desktop::DesktopDeviceUtils::reset();
    desktop::DesktopTapjoyManager::reset();
}

TEST_F(StoreScreenTest, OpeningReportsItselfAndTheBackKeyClosesIt) {
    PurchaseScreen* store = open(oxb::CoinsPanel);
    // The prefix stops before the action, so the whole list is compared: opening logs one cart
    // event, with the action's name repeated as its label, and nothing else.
    EXPECT_EQ(analytics_->textsAfter("kontagent LogEvent main|gui|purchase_cart|"),
              std::vector<std::string>{"purchase_cart_open|purchase_cart_open|" +
                                       oxb::AnalyticManager::GetLevelAsString() + "||"});
    backKey();
    frames(1);
    // Closing is begun by the key but takes the length of the tween; the store leaves the stack
    // only after kTweenOutUpdates more updates.
    EXPECT_TRUE(store->IsClosing());
    frames(oxb::PopUp::kTweenOutUpdates + 2);
    EXPECT_FALSE(testing_support::isStacked(store));
}

TEST_F(StoreScreenTest, AStrikeOutSaleLaysTheStoreOutFromItsResource) {
    // The served strike-out cart, downloaded as the event manager unpacks it.
    const std::string folder =
        lumora::LMRFileSaverAdapter::GetFilePathInDocuments("LtemResources/strikeout_cart");
    std::filesystem::create_directories(folder);
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(GLH_SERVED_PACK_DIR) + "/events/strikeout_cart")) {
        // copy_file throws if the target exists, so the documents folder must not already hold
        // this cart.
        std::filesystem::copy_file(file.path(), folder + "/" + file.path().filename().string());
    }
    // The resource is named as folder and layout, relative to the folder where event resources are
    // unpacked.
    currentCart(3, "strikeout_cart/strikeout_cart");
    PurchaseScreen* store = open(oxb::CoinsPanel, "DDC");
    EXPECT_EQ(store->getSheetName(), "inappStrikeout");
    EXPECT_EQ(store->getTag(), "strikeOut");
    EXPECT_NE(store->GetGHButtonByName("BuyButton"), nullptr);
    // A fatal check before describe, which reads the row's parts: an event layout without the row
    // would otherwise show up as a confusing text difference.
    ASSERT_NE(store->getRow(0)->getPackBG(), nullptr);
    EXPECT_EQ(describe(store->getRow(0)), "was 1,000,000 now 2,000,000 +200,000 =2,200,000 USD 4.99 tag 2");
    shoot("store-strike-out");
    // A missing resource falls back to the store's own layout, keeping the strike-out sheet.
    store->ExitScreen();
    frames(2);
    oxb::GameUtils::GetInstance()->currentLTEvent = nullptr;
    currentCart(2, "no_such_cart");
    store = open(oxb::BundlePanel);
    EXPECT_EQ(store->getSheetName(), "inappStrikeout");
    EXPECT_EQ(describe(store->getRow(0)), "was 100,000 now 200,000 & was 5 now 10 USD 4.99 tag 2");
    // The button's name carries the sheet it is drawn from, and PurchaseScreen_00 belongs to the
    // store's own layout. This is how the fallback is told apart from an event layout with the
    // same button.
    EXPECT_NE(store->GetGHButtonByName("BuyButton")->GetName().find("PurchaseScreen_00/"), std::string::npos);
}
