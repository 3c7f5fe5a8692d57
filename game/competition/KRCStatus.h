#pragma once

#include <string>

#include "game/competition/KRCBasePopUp.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

class GHButton;

// The rewards club's status popup, opened from the HUD's club button and after the lobby's welcome:
// three tabs (the benefits of every tier from the "KRCBenefits" sheet with a bar; the player's tier,
// points and a second bar; how to earn points) and a buy button to the coin store. With the
// record-points flag the points shown are the player record's and nothing moves (the club is not
// running then). Layout objects belong to a tab by their prefix: "tab1_" status, "tab2_" benefits,
// "tab3_" earn points.
class KRCStatus : public KRCBasePopUp {
public:
    static constexpr const char* kLayout = "KRCStatus";

    explicit KRCStatus(bool fromRecord);

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void DrawPopUp() override;
    void ClosePopUp() override;

    void OpenKestraneBenefitsTab();
    void OpenKestraneStatusTab();
    void OpenEarnPointsTab();
    void OpenPurchaseCart();

    // The text a benefit's cell shows for the sheet's value: "+N%" for the percentage rows (nothing
    // for 0), "-" for "NAN" and nothing for "CS" in the concierge and special-gameplay rows, else the
    // value. Null when the benefit is none of the table's.
    static const char* BenefitOf(const std::string& name);
    static std::string CellText(const std::string& benefit, const std::string& value);

    bool getFromRecord() const { return fromRecord_; }
    const KRCProgressBar& GetBenefitsBar() const { return benefitsBar_; }
    const KRCProgressBar& GetStatusBar() const { return statusBar_; }
    GHButton* GetTabButton(int tab) const { return tabButtons_[tab]; }
    lumora::LMRBasicObject* GetBenefitsPointer() const { return benefitsPointer_; }
    lumora::LMRBasicObject* GetStatusPointer() const { return statusPointer_; }

    enum Tab { StatusTab = 0, BenefitsTab = 1, EarnPointsTab = 2 };

private:
    void openTab(Tab tab);
    long long shownPoints() const;
    lumora::LMRBMFontLabel* addLabel(const std::string& path, const char* font, int alignment, int x, int y,
                                     int w);

    bool fromRecord_;
    lumora::LMRBasicObject* logo_ = nullptr;
    lumora::LMRBasicObject* titles_[3] = {};  // display children, by Tab
    GHButton* tabButtons_[3] = {};            // display children and listed, by Tab
    KRCProgressBar benefitsBar_;
    KRCProgressBar statusBar_;
    lumora::LMRBasicObject* benefitsPointer_ = nullptr;
    lumora::LMRBasicObject* statusPointer_ = nullptr;
};

}  // namespace oxb
