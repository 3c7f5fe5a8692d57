/*
 * Builds and runs the club's status popup with its three tabs. CreateCustomObject turns each
 * layout entry into a button, a still, a title or a label; LoadContent then walks the finished
 * layout to hand the modules to the two bars and to fill the benefit cells. After that the bars
 * get their targets and the benefits tab is opened. Switching tabs changes visibility by name
 * prefix and restarts the bar of the tab, if it has one. Update moves the bars and pointers only
 * when the points come from the club and not from the player record.
 */
#include "game/competition/KRCStatus.h"

#include <cstdio>
#include <cstdlib>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "game/analytics/AnalyticManager.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {

constexpr const char* kTitleFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kCellFont = "AdobeClean-BoldSemiCn_12";
// This table and the two below it share the index of the Tab enum, as do the actions in
// CreateCustomObject, so an entry moved in one has to move in the others.
constexpr const char* kPrefixes[] = {"tab1_", "tab2_", "tab3_"};
constexpr const char* kTabButtons[] = {"KestraneStatus", "KestraneBenefit", "EarnPoints"};
constexpr const char* kTabTitles[] = {"KestraneStatusText", "KestraneBenefitText", "EarnPointsText"};
// In the order a cell's name is tested against them.
constexpr const char* kBenefits[] = {"purchaseBonus",          "krcPointsBonus", "levelUpBonus",
                                     "conciergePlayerService", "exclusiveDeals", "specialGameplay"};

// The benefits whose sheet value is a fraction, shown as a percentage; the other three are shown
// as text.
bool isPercentage(const std::string& benefit) {
    return benefit == "purchaseBonus" || benefit == "krcPointsBonus" || benefit == "levelUpBonus";
}

}  // namespace

KRCStatus::KRCStatus(bool fromRecord) : fromRecord_(fromRecord) {}

// The first table entry that the name holds wins. The result is the table's own constant, so it
// stays valid after the name is gone.
const char* KRCStatus::BenefitOf(const std::string& name) {
    for (const char* benefit : kBenefits) {
        if (Holds(name, benefit))
            return benefit;
    }
    return nullptr;
}

std::string KRCStatus::CellText(const std::string& benefit, const std::string& value) {
    if (isPercentage(benefit)) {
        // A sheet value of "0.25" becomes 25 and is shown as "+25%". Text that is no number reads
        // as 0, which gives the empty string, and LoadContent then leaves the cell as it is.
        const int percent = static_cast<int>(std::atof(value.c_str()) * 100.0);
        if (percent == 0)
            return std::string();
        char text[32];
        std::snprintf(text, sizeof text, "+%d%%", percent);
        return text;
    }
    if (benefit == "conciergePlayerService" || benefit == "specialGameplay") {
        if (value == "NAN")
            return "-";
        if (value == "CS")
            return std::string();
    }
    return value;
}

// The club's points can carry a fraction, which is dropped here because the labels show whole
// points.
long long KRCStatus::shownPoints() const {
    return fromRecord_
               ? static_cast<long long>(kestrane::KEUserDataManager::GetInstance()->GetKestraneRewardPoints())
               : static_cast<long long>(kestrane::KestraneRewardsClubManager::GetInstance()->GetPoints());
}

void KRCStatus::LoadContent() {
    KRCBasePopUp::LoadContent();
    // Looked up before this popup's own layout is added, so the name is sought only among what the
    // base class has laid out.
    logo_ = GetLayoutObjectByName("Logo");
    AnalyticManager::LogKRCGUI("popup", "open_KRCStatus");
    LayoutScreen(kLayout, 1);
    GameData* data = GameData::GetInstance();
    // Modules are numbered in layout order: the first "tab2_Bar" object becomes module 0 of the
    // benefits bar, the next module 1. The layout therefore has to list them from the lowest tier
    // up, and SetModule ignores a sixth.
    KRCProgressBar* bars[] = {&benefitsBar_, &statusBar_};
    int modules[] = {0, 0};
    for (std::size_t i = 0; i < GetLayoutObjectCount(); ++i) {
        lumora::LMRBasicObject* object = GetLayoutObjectAt(i);
        const std::string& name = object->GetName();
        if (Holds(name, "tab2_Bar")) {
            bars[0]->SetModule(modules[0]++, object);
        } else if (Holds(name, "tab1_Bar")) {
            bars[1]->SetModule(modules[1]++, object);
        } else if (const char* benefit = BenefitOf(name)) {
            auto* cell = dynamic_cast<lumora::LMRBMFontLabel*>(object);
            // The text after the last underscore names the tier, so a name ending in "_Gold" asks
            // for "Gold". Without an underscore npos + 1 wraps to 0 and the whole name is passed.
            const std::string text =
                CellText(benefit, data->GetKRCBenefitForTier(benefit, name.substr(name.rfind('_') + 1)));
            // The cast gives null for an object that carries a benefit's name but is not a label.
            if (cell != nullptr && !text.empty())
                cell->SetText(text);
        }
    }
    // The targets are shares of the full widths that the loop has just recorded, so the bars are
    // created after it, and before the opened tab starts its bar.
    benefitsBar_.Create(tier_);
    statusBar_.Create(tier_);
    OpenKestraneBenefitsTab();
    RevealScreen();
    kestrane::KEUserDataManager::GetInstance()->SaveModifiedUserData();
}

lumora::LMRBMFontLabel* KRCStatus::addLabel(const std::string& path, const char* font, int alignment, int x,
                                            int y, int w) {
    auto* label = new lumora::LMRBMFontLabel(font, static_cast<float>(w), alignment);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    // LoadContent and openTab recognise an object by its name alone, so a label without one would
    // be neither filled nor shown.
    label->SetName(path);
    addDisplayChild(label);
    return label;
}

lumora::LMRBasicObject* KRCStatus::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                      int y, int w, int h) {
    // A copy, since the path of the status tab's art is rewritten below.
    std::string path = name->text();
    const std::string& kind = type->text();
    if (kind == "button") {
        if (Holds(path, "CloseButton")) {
            return PopUp::CreateCustomObject(name, type, x, y, w, h);
        }
        using Action = void (KRCStatus::*)();
        const Action actions[] = {&KRCStatus::OpenKestraneStatusTab, &KRCStatus::OpenKestraneBenefitsTab,
                                  &KRCStatus::OpenEarnPointsTab};
        for (int tab = 0; tab < 3; ++tab) {
            if (!Holds(path, kTabButtons[tab]))
                continue;
            // Frame 0 unselected, tier + 1 selected in the tier's colour.
            auto* button = new GHButton(this, actions[tab]);
            button->PlayAnimationWithName(path, 0.0f);
            button->SetTexture(lumora::LMRTextureCache::GetTextureWithName(button->GetTextureName()));
            button->SetCenter(static_cast<float>(x), static_cast<float>(y));
            button->SetName(path);
            addDisplayChild(button);
            AddToInteractiveList(button);
            // Kept by tab, so that openTab can switch the button's frame and enable or disable it.
            tabButtons_[tab] = button;
            return nullptr;
        }
        if (Holds(path, "Buy")) {
            GHButton* button = AddLayoutButton(name, x, y, this, &KRCStatus::OpenPurchaseCart);
            button->SetName(path);
            return button;
        }
        return nullptr;
    }
    if (kind == "common") {
        // The status tab's art is in the base popup's sheet.
        const std::size_t tab = path.find("Status_00/tab1");
        if (tab != std::string::npos) {
            // The 6 characters replaced are "Status", so "KRCStatus_00/tab1" becomes
            // "KRCBasePopUp_00/tab1".
            path.replace(tab, 6, "BasePopUp");
        }
        // Pointers and glows are named after a tier, and only those of the player's own tier are
        // built.
        const bool marker = Holds(path, "Pointer") || Holds(path, "Glow");
        if (marker && !Holds(path, TierWord(tier_))) {
            return nullptr;
        }
        lumora::LMRBasicObject* object = MakeStill(path, x, y);
        // Remembered for Update, which moves the pointers up and down; one whose path lacks "tab1"
        // is taken as the benefits tab's.
        if (Holds(path, "Pointer")) {
            (Holds(path, "tab1") ? statusPointer_ : benefitsPointer_) = object;
        }
        return object;
    }
    if (kind == "text") {
        for (int tab = 0; tab < 3; ++tab) {
            if (Holds(path, kTabTitles[tab]))
                titles_[tab] = MakeStill(path, x, y);
        }
        return nullptr;
    }
    if (kind == "rect") {
        // Labels of the layout's width, listed, so each belongs to the tab its name's prefix names.
        const std::string points = GameUtils::FormatNumberWithComma(shownPoints());
        char text[96];
        lumora::LMRBMFontLabel* label = nullptr;
        if (Holds(path, "Title1")) {
            label = addLabel(path, kTitleFont, 1, x, y, w);
            std::snprintf(text, sizeof text, "Your status: %s", TierWord(tier_));
            label->SetText(text);
        } else if (Holds(path, "Title2")) {
            label = addLabel(path, kTitleFont, 1, x, y, w);
            label->SetColor(0.0f, 0.96f, 1.0f, 1.0f);
            std::snprintf(text, sizeof text, "%s points", points.c_str());
            label->SetText(text);
        } else if (Holds(path, "Title3")) {
            label = addLabel(path, kCellFont, 2, x + w / 4, y, w);
            label->SetScalingFactor(0.8f);
            std::snprintf(text, sizeof text, "Points tracker: %s", points.c_str());
            label->SetText(text);
        } else {
            label = addLabel(path, kCellFont, 1, x, y, w);  // a benefit's cell, filled once laid out
        }
        return label;
    }
    return nullptr;
}

void KRCStatus::openTab(Tab tab) {
    for (int other = 0; other < 3; ++other) {
        const bool chosen = other == tab;
        if (titles_[other] != nullptr) {
            // Black for the title of the chosen tab, white for the others.
            const float shade = chosen ? 0.0f : 1.0f;
            titles_[other]->SetColorWith(shade, shade, shade);
        }
        if (GHButton* button = tabButtons_[other]) {
            if (chosen) {
                button->SetFrame(tier_ + 1);
                button->DisableGHButton();  // it cannot be pressed again
                // Set after the button is disabled, so that the chosen tab ends at full opacity.
                button->SetAlpha(1.0f);
            } else {
                button->SetFrame(0);
                button->EnableGHButton();
            }
        }
    }
    for (std::size_t i = 0; i < GetLayoutObjectCount(); ++i) {
        lumora::LMRBasicObject* object = GetLayoutObjectAt(i);
        // The prefix alone decides, so a listed object without the chosen tab's prefix is hidden.
        object->SetVisible(Holds(object->GetName(), kPrefixes[tab]));
    }
    // The bar is emptied and fills anew each time its tab is opened, while the other bar keeps its
    // progress. In the record-points form Update does not advance it, so it stays empty.
    if (tab == BenefitsTab)
        benefitsBar_.StartProgress();
    if (tab == StatusTab)
        statusBar_.StartProgress();
}

void KRCStatus::OpenKestraneBenefitsTab() {
    openTab(BenefitsTab);
}

void KRCStatus::OpenKestraneStatusTab() {
    openTab(StatusTab);
}

void KRCStatus::OpenEarnPointsTab() {
    openTab(EarnPointsTab);
}

void KRCStatus::Update(std::int64_t milliseconds) {
    KRCBasePopUp::Update(milliseconds);
    // Holding the bars back during the tween keeps the start of the fill from being spent before
    // the popup has settled.
    if (IsTweening() || fromRecord_) {
        return;
    }
    // Both bars fill whichever tab is shown.
    benefitsBar_.Update();
    statusBar_.Update();
    for (lumora::LMRBasicObject* pointer : {benefitsPointer_, statusPointer_}) {
        if (pointer != nullptr)
            pointer->MoveY(GetHoverStep());
    }
}

void KRCStatus::DrawPopUp() {
    if (logo_ != nullptr) {
        logo_->Draw();
    }
}

void KRCStatus::OpenPurchaseCart() {
    ClosePopUp();
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new PurchaseScreen(CoinsPanel, ""));
}

void KRCStatus::ClosePopUp() {
    ClosePopUpLogged("KRCStatus");
}

}  // namespace oxb
