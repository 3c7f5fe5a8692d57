/*
 * Fills one shared layout with the symbols, pays and texts that the current machine type calls
 * for. The constructor picks the page count, the bonus definitions to read and the layout shift
 * from a table; LoadContent then runs the layout, and CreateCustomObject decides object by object
 * what to build or leave out. Bonus symbols and their labels are also collected in two fade
 * groups, which Update blends into each other for as long as the second group has members.
 */
#include "game/machines/PayTableScreen.h"

#include <cstdio>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "Paytable";
constexpr const char* kFireBonusDefinition = "glh_mac_FireBonus/SymbolDefinition.json";
constexpr const char* kIceBonusDefinition = "glh_mac_IceBonus/SymbolDefinition.json";
constexpr const char* kPayFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kTextFont = "BatmanForeverAlternate_22";
constexpr float kPayLabelWidth = 100.0f;
constexpr int kPayLabelOffset = 50;
constexpr int kIceBonusPageCount = 7;  // above it the ice-bonus symbols are made too

// One machine type's setup: the number of pages, which bonus definitions are read, and how far
// right the layout is moved, in world units. A non-zero shift also lets the "jbutton" and
// "jackpot" objects through.
struct MachinePages {
    int pages;
    bool fire;
    bool ice;
    int shift;
};
// By machine type 0 to 5; any other type gets CREATION's.
constexpr MachinePages kPagesByType[] = {
    {3, false, false, 0}, {4, false, false, 0},
    {5, false, false, 0}, {8, true, false, PayTablePopUp::kPageWidth},
    {8, true, true, 0},   {9, true, true, 0},
};

// The range check keeps the index inside the table: type -1 or 6 gets the first entry, with its 3
// pages.
const MachinePages& pagesOf(int type) {
    return type >= 0 && type < static_cast<int>(sizeof kPagesByType / sizeof kPagesByType[0])
               ? kPagesByType[type]
               : kPagesByType[0];
}

struct NamedText {
    const char* word;
    const char* text;
    float scale;
};
constexpr NamedText kTexts[] = {
    {"Text0", "base game scatter\ncontributors to level meter", 0.85f},
    {"Text1", "counts as all symbols\nexcept scatters and\nbonus triggers", 0.65f},
    {"Text2", "with both\nexpanding wilds\nappearing in one spin", 0.7f},
    {"Text3", "4 to 6 scatter\nbonus symbols\ntriggers the\nfire bonus", 0.7f},
    {"Text4", "4 to 6 scatter\nbonus symbols\ntriggers the\nice bonus", 0.7f},
    {"Text5", "event\nonly exists in\nharmony stage!", 0.7f},
};
}  // namespace

PayTableScreen::PayTableScreen(const std::string& machineName)
    : PayTablePopUp(pagesOf(GameUtils::GetInstance()->getCurrentMachineType()).pages),
      machineName_(machineName),
      firstFadeGroup_(new engine::Array()),
      secondFadeGroup_(new engine::Array()) {
    machine_.Read(machineName + "/SymbolDefinition.json");
    // Looked up a second time because the base class needs the page count before this body runs. A
    // bonus definition that is not read here keeps its empty arrays, so lookups in it find
    // nothing.
    const MachinePages& pages = pagesOf(GameUtils::GetInstance()->getCurrentMachineType());
    if (pages.fire) {
        fire_.Read(kFireBonusDefinition);
    }
    if (pages.ice) {
        ice_.Read(kIceBonusDefinition);
    }
    layoutShift_ = pages.shift;
}

PayTableScreen::~PayTableScreen() {
    firstFadeGroup_->release();
    secondFadeGroup_->release();
}

void PayTableScreen::LoadContent() {
    LayOutPages(kLayout);
}

std::string PayTableScreen::PayText(const engine::Dictionary* row) {
    std::string text;
    char line[48];
    static const char* const kKeys[] = {"x2", "x3", "x4", "x5"};
    for (int i = 0; i < 4; ++i) {
        const int pay = PayTableDefinition::IntOf(row, kKeys[i]);
        if (pay == 0) {
            continue;
        }
        // The number printed is the key's own: index 0 belongs to "x2", so i + 2 is 2. A row with
        // x2 missing, x3 = 5, x4 = 20 and x5 = 100 gives the lines "x3 - 5", "x4 - 20" and "x5 -
        // 100". Even the longest int fits the 48 characters.
        std::snprintf(line, sizeof line, i < 3 ? "x%d - %d\n" : "x%d - %d", i + 2, pay);
        text += line;
    }
    return text;
}

const char* PayTableScreen::TextFor(const std::string& name, float& scale) {
    // The first entry whose word occurs anywhere in the name wins, so the table's order counts,
    // and a name with "Text10" in it would get the text of "Text1".
    for (const NamedText& entry : kTexts) {
        if (name.find(entry.word) != std::string::npos) {
            scale = entry.scale;
            return entry.text;
        }
    }
    scale = 1.0f;
    return "";
}

void PayTableScreen::addSymbolAndPays(const PayTableDefinition& definition, const std::string& id, int x,
                                      int y, engine::Array* group, float alpha) {
    // Picture and label are independent: an id with a pay row but no symbol entry still gets its
    // label, and one without a pay row gets the picture alone.
    if (lumora::LMRBasicObject* picture = definition.MakeSymbolPicture(id, x, y)) {
        picture->SetName(id);
        picture->SetAlpha(alpha);
        PutOnPageLayer(picture);
        addDisplayChild(picture);
        if (group != nullptr) {
            group->addObject(picture);
        }
    }
    const engine::Dictionary* row = definition.FindPayRow(id);
    if (row == nullptr) {
        return;
    }
    auto* label = new lumora::LMRBMFontLabel(kPayFont, kPayLabelWidth, 0);
    label->SetText(PayText(row));
    label->SetOrigin({static_cast<float>(x + kPayLabelOffset), static_cast<float>(y)});
    // Labels take their opacity as 0 to 255 and pictures as 0 to 1, so an alpha of 1.0 becomes 255
    // here.
    label->SetAlpha(static_cast<std::uint8_t>(alpha * 255.0f));
    PutOnPageLayer(label);
    addDisplayChild(label);
    if (group != nullptr) {
        group->addObject(label);
    }
}

// Frame pieces are tried first; the rest are told apart by their type text. A null result does not
// mean that nothing was made: "text", "symbol" and "bonussymbol" objects are added as children
// here and still return null.
lumora::LMRBasicObject* PayTableScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                           int y, int w, int h) {
    if (lumora::LMRBasicObject* piece = CreateFramePiece(name, type, x, y, w, h)) {
        return piece;
    }
    const int layoutX = x;
    x += layoutShift_;
    // This cuts the shared layout down to the machine's pages. With 3 pages the limit is 1704, so
    // an object at 1704 stays and one at 1705 is dropped. It also leaves the last page without a
    // Next button, since that button is laid out one page further on, past the limit.
    if (x > kPageWidth * GetPageCount()) {
        return nullptr;
    }
    std::string kind = type->text();
    if (kind == "jbutton" || kind == "jackpot") {
        // RUVIROZUV's own objects keep their layout place; no other machine makes them.
        if (layoutShift_ == 0) {
            return nullptr;
        }
        x = layoutX;
        // Mapped to the plain kinds so that the branches below build them like other buttons and
        // objects.
        kind = kind == "jbutton" ? "button" : "obj";
    }
    const std::string id = LastName(name);
    if (kind == "obj") {
        lumora::LMRBasicObject* object = CreateBasicObject(name, x, y, false);
        PutOnPageLayer(object);
        return object;
    }
    if (kind == "text") {
        float scale = 1.0f;
        const char* text = TextFor(name->text(), scale);
        auto* label = new lumora::LMRBMFontLabel(kTextFont, static_cast<float>(w), 1);
        label->SetText(text);
        label->SetScalingFactor(scale);
        label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
        PutOnPageLayer(label);
        addDisplayChild(label);
        return nullptr;
    }
    if (kind == "button") {
        if (NameContains(name, "Next")) {
            // Laid out one page on, shown on the page before.
            return AddPageButton(name, x - kPageWidth, y, true);
        }
        if (NameContains(name, "Back")) {
            return AddPageButton(name, x, y, false);
        }
        return nullptr;
    }
    if (kind == "scattersymbol") {
        // Scatter symbols come from the machine's own definition and get no pay label.
        lumora::LMRBasicObject* picture = machine_.MakeSymbolPicture(id, x, y);
        if (picture != nullptr) {
            picture->SetName(id);
            PutOnPageLayer(picture);
            addDisplayChild(picture);
        }
        return picture;
    }
    if (kind == "symbol") {
        addSymbolAndPays(machine_, id, x, y, nullptr, 1.0f);
        return nullptr;
    }
    if (kind == "bonussymbol") {
        // The starting alphas match the initial fade step of 20: the fire group fully visible, the
        // ice group hidden.
        addSymbolAndPays(fire_, id, x, y, firstFadeGroup_, 1.0f);
        // Types 3 to 5 pass this test with 8, 8 and 9 pages. For type 3 the ice definition was not
        // read, so the call adds nothing and the second group stays empty.
        if (GetPageCount() > kIceBonusPageCount) {
            addSymbolAndPays(ice_, id, x, y, secondFadeGroup_, 0.0f);
        }
        return nullptr;
    }
    (void)h;
    return nullptr;
}

void PayTableScreen::Update(std::int64_t milliseconds) {
    // With an empty second group there is nothing to blend with, so the fire symbols stay fully
    // visible.
    if (secondFadeGroup_->count() > 0) {
        crossFade();
    }
    PayTablePopUp::Update(milliseconds);
}

void PayTableScreen::crossFade() {
    // The hold counter moves only while the fade is at an end, and the step only while the counter
    // stands at 0 or 60, so the counter also remembers the direction. From step 20 and count 60,
    // 60 frames bring the count to 0 and the step to 19, and 19 more bring the step to 0. The way
    // back takes another 79, so a full cycle is 158 frames.
    if (fadeStep_ >= kFadeSteps) {
        --holdCounter_;
    } else if (fadeStep_ <= 0) {
        ++holdCounter_;
    }
    if (holdCounter_ == 0) {
        --fadeStep_;
    } else if (holdCounter_ == kFadeHoldFrames) {
        ++fadeStep_;
    }
    applyAlpha(firstFadeGroup_, GetFadeAlpha());
    applyAlpha(secondFadeGroup_, 1.0f - GetFadeAlpha());
}

void PayTableScreen::applyAlpha(const engine::Array* group, float alpha) {
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);  // 1 - alpha may round below 0
    for (engine::Object* member : *group) {
        // Labels keep their opacity in the glyphs, pictures in the display object.
        if (auto* label = dynamic_cast<lumora::LMRBMFontLabel*>(member)) {
            // Adding 0.5 rounds to the nearest value: 0.05 gives 12.75 and so 13, where plain
            // truncation would give 12.
            label->SetAlpha(static_cast<std::uint8_t>(clamped * 255.0f + 0.5f));
        } else {
            // The label test has to come first, because a label is an LMRBasicObject too and would
            // pass for a picture. The groups are filled only by addSymbolAndPays, with labels and
            // pictures, which is what the static cast relies on.
            static_cast<lumora::LMRBasicObject*>(member)->SetAlpha(clamped);
        }
    }
}

}  // namespace oxb
