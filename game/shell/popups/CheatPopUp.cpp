/*
 * Lets a touch on one of eight text labels choose the cheat type stored in GameUtils. The
 * constructor creates the labels, LoadContent places them and hands them over as display children,
 * and HandleTouchAtX stores the touched label's index and recolours the set. The labelsShown_ flag
 * records that handover: touch tests wait for it, and the destructor uses it to decide who
 * releases the labels.
 */
#include "game/shell/popups/CheatPopUp.h"

#include "LMREngine/Text/LMRTTFLabel.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {

constexpr const char* kFont = "AdobeClean-BoldSemiCn";
constexpr float kFontSize = 20.0f;
constexpr engine::Size kLabelBox{200.0f, 100.0f};

// The row index in kLabels is the value cast to GameUtils::cheatTypes on a touch, so the rows must
// keep that enum's order. The centres form two columns, x 150 and 330, with rows 70 apart.
struct CheatLabel {
    const char* text;
    float x;
    float y;
};

// By cheat type.
constexpr CheatLabel kLabels[CheatPopUp::kCheatTypeCount] = {
    {"No Cheat", 150, 260},        {"Fire WIld", 150, 190},  {"Ice Wild", 150, 120},
    {"Glimmerhall Wild", 150, 50}, {"Fire Bonus", 330, 260}, {"Ice Bonus", 330, 190},
    {"Scatter Bonus", 330, 120},   {"Jackpot Win", 330, 50},
};

}  // namespace

CheatPopUp::CheatPopUp() {
    for (lumora::LMRTTFLabel*& label : labels_) {
        label = new lumora::LMRTTFLabel(kFont, kFontSize, 1);
    }
}

CheatPopUp::~CheatPopUp() {
    if (!labelsShown_) {
        for (lumora::LMRTTFLabel* label : labels_) {
            label->release();
        }
    }
}

// Gives null outside 0 to 7, so a stored type without a label simply leaves every label uncoloured
// in LoadContent.
lumora::LMRTTFLabel* CheatPopUp::GetLabel(int cheatType) const {
    return cheatType >= 0 && cheatType < kCheatTypeCount ? labels_[cheatType] : nullptr;
}

void CheatPopUp::LoadContent() {
    PopUp::LoadContent();
    for (int i = 0; i < kCheatTypeCount; ++i) {
        lumora::LMRTTFLabel* label = labels_[i];
        label->SetDimensions(kLabelBox);
        label->SetCenter(engine::Point{kLabels[i].x, kLabels[i].y});
        label->setText(kLabels[i].text);
        addDisplayChild(label);
    }
    labelsShown_ = true;
    if (lumora::LMRTTFLabel* current = GetLabel(GameUtils::GetInstance()->getCurrentCheatType())) {
        current->SetColor(1.0f, 0.0f, 0.0f);
    }
    RevealScreen();
}

void CheatPopUp::markChosen(int cheatType) {
    for (int i = 0; i < kCheatTypeCount; ++i) {
        if (i == cheatType) {
            labels_[i]->SetColor(1.0f, 0.0f, 0.0f);
        } else {
            labels_[i]->SetColor(1.0f, 1.0f, 1.0f);
        }
    }
}

void CheatPopUp::HandleTouchAtX(int x, int y) {
    if (labelsShown_) {
        // The first label in index order that contains the point wins, and the return keeps that
        // touch from the popup's own handling.
        for (int i = 0; i < kCheatTypeCount; ++i) {
            if (labels_[i]->ContainsPoint(x, y)) {
                GameUtils::GetInstance()->setCurrentCheatType(static_cast<GameUtils::cheatTypes>(i));
                markChosen(i);
                return;
            }
        }
    }
    PopUp::HandleTouchAtX(x, y);
}

lumora::LMRBasicObject* CheatPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                       int y, int w, int h) {
    if (name->text().find("PopUp") != std::string::npos) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    return nullptr;
}

}  // namespace oxb
