/*
 * Builds the pay table from the page layout, the machine's symbol definition and the bonus prizes
 * of the configuration sheet. The constructor copies the prizes into an array indexed by
 * bonus-symbol count, so they are ready before the layout asks for one. LoadContent hands the
 * layout to the base class, and CreateCustomObject turns a layout object into pictures, labels or
 * buttons according to its type. What LastName takes from the object's name picks the symbol, the
 * count or the line number. Labels go through addLabel, which sets text and place and puts them on
 * the page layer.
 */
#include "game/machines/transformation/TransformationPayTable.h"

#include <cstdio>
#include <cstdlib>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/TransformationBonusVO.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "TransformationPaytable";
constexpr const char* kDefinition = "TRANSFORMATION/SymbolDefinition.json";
constexpr const char* kBonusSymbolId = "0";
constexpr const char* kFont12 = "AdobeClean-BoldSemiCn_12";
constexpr const char* kFont15 = "AdobeClean-BoldSemiCn_15";
constexpr const char* kFont25 = "AdobeClean-BoldSemiCn_25";
constexpr const char* kCountFont = "BatmanForeverAlternate_22";
constexpr float kLabelWidth = 100.0f;

// One rule text: word is looked for in the rect's name, and the label is made w wide, or w / 2 if
// halfWidth is set. The division is between integers, so w = 301 gives 150.
struct RectText {
    const char* word;
    const char* font;
    bool halfWidth;
    const char* text;
    float scale;
    bool black;
};
// The first word the name contains decides, so "Text4" reads as "Text".
constexpr RectText kRectTexts[] = {
    {"Text1", kFont15, true, "Transformation is a 16 reel, 40 line game with the Spin & Lock Bonus.", 1.0f,
     false},
    {"Text2", kFont15, true, "Get 5                           symbols and Trigger the Bonus!", 1.0f, false},
    {"Text3", kFont15, true,
     "The Spin and Lock Bonus is triggered by hitting 5 or more Bonus Symbols.  After triggering the bonus, "
     "all "
     "Bonus Symbols will lock into place and the remaining reels will respin.  Respins will continue as long "
     "as at "
     "least one of the Bonus Symbol is hit.  All line wins from the base game and all respins will be "
     "awarded "
     "along with the bonus award at the end of the game.",
     1.0f, false},
    {"Text", kFont25, false, "All pays are multiples of total bet", 0.8f, false},
    {"Any", kFont15, true, "Any 4", 1.0f, true},
};
}  // namespace

// A count without a row in the sheet keeps the prize 0 from the member's initializer. If two rows
// carry the same count, the later one stands.
TransformationPayTable::TransformationPayTable() : PayTablePopUp(kPages), machine_(kDefinition) {
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::TransformationBonusVO>(
        kestrane::TransformationBonusVO::kSheetName);
    for (engine::Object* item : *rows) {
        const auto* row = static_cast<const kestrane::TransformationBonusVO*>(item);
        // The table has a place for 0 to 16 symbols only.
        if (row->bonusSymbolCount >= 0 && row->bonusSymbolCount < kPrizeCount) {
            bonusPrizes_[row->bonusSymbolCount] = row->bonusMultiplierValue;
        }
    }
}

void TransformationPayTable::LoadContent() {
    LayOutPages(kLayout);
}

// "7" reads entry 7. A text that starts with no number parses as 0 and so reads entry 0, while
// "17" or "-1" fails the range check and gives 0 without touching the array.
int TransformationPayTable::GetBonusPrize(const std::string& count) const {
    const long index = std::strtol(count.c_str(), nullptr, 10);
    return index >= 0 && index < kPrizeCount ? bonusPrizes_[index] : 0;
}

void TransformationPayTable::addLabel(lumora::LMRBMFontLabel* label, const std::string& text, int x, int y) {
    label->SetText(text);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    PutOnPageLayer(label);
    addDisplayChild(label);
}

// Adds one prize entry: the bonus symbol's picture, the prize 30 to its right and the count on the
// picture itself. If the definition yields no picture, both labels are left out too, so no prize
// stands without its symbol.
void TransformationPayTable::addPrizeEntry(const std::string& count, int x, int y) {
    lumora::LMRBasicObject* picture = machine_.MakeSymbolPicture(kBonusSymbolId, x, y);
    if (picture == nullptr) {
        return;
    }
    picture->SetName(count);
    PutOnPageLayer(picture);
    addDisplayChild(picture);
    // The longest int takes 11 characters, so with the three of " - " and the terminator 15 of the
    // 32 bytes are used.
    char prize[32];
    std::snprintf(prize, sizeof prize, " - %d", GetBonusPrize(count));
    addLabel(new lumora::LMRBMFontLabel(kFont15, kLabelWidth, 0), prize, x + 30, y);
    addLabel(new lumora::LMRBMFontLabel(kCountFont, kLabelWidth, 1), count, x, y + 5);
}

// Adds the label for the first matching entry and stops, so a rect gets one text at most; a name
// that matches no entry adds nothing. The result is null on both paths because the label has
// already been added as a display child.
lumora::LMRBasicObject* TransformationPayTable::addRectText(engine::String* name, int x, int y, int w) {
    for (const RectText& entry : kRectTexts) {
        if (!NameContains(name, entry.word)) {
            continue;
        }
        auto* label =
            new lumora::LMRBMFontLabel(entry.font, static_cast<float>(entry.halfWidth ? w / 2 : w), 1);
        label->SetName(LastName(name));
        if (entry.scale != 1.0f) {
            label->SetScalingFactor(entry.scale);
        }
        if (entry.black) {
            label->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
        }
        addLabel(label, entry.text, x, y);
        return nullptr;
    }
    return nullptr;
}

lumora::LMRBasicObject* TransformationPayTable::CreateCustomObject(engine::String* name, engine::String* type,
                                                                   int x, int y, int w, int h) {
    // Frame pieces are tried first and are the only objects handed back to the caller; the types
    // below add their own display objects and end in null.
    if (lumora::LMRBasicObject* piece = CreateFramePiece(name, type, x, y, w, h)) {
        return piece;
    }
    (void)h;
    const std::string& kind = type->text();
    const std::string id = LastName(name);
    if (kind == "obj") {
        PutOnPageLayer(CreateBasicObject(name, x, y, false));
    } else if (kind == "button") {
        if (NameContains(name, "Next")) {
            AddPageButton(name, x, y, true);
        } else if (NameContains(name, "Back")) {
            AddPageButton(name, x + kBackButtonShift, y, false);
        }
    } else if (kind == "basesymbol" || kind == "bsymbol") {
        // The search does not stop at the first match: each definition entry with this id adds a
        // picture at the same place. Items that are not dictionaries are skipped.
        for (engine::Object* item : *machine_.GetSymbols()) {
            auto* symbol = dynamic_cast<engine::Dictionary*>(item);
            if (symbol == nullptr || PayTableDefinition::IdOf(symbol) != id) {
                continue;
            }
            lumora::LMRBasicObject* picture = PayTableDefinition::MakePicture(symbol, x, y);
            picture->SetName(id);
            PutOnPageLayer(picture);
            addDisplayChild(picture);
        }
    } else if (kind == "symbol") {
        // For this type the id is a number of bonus symbols, not a symbol id: "5" shows the bonus
        // symbol with a 5 on it and the prize for five.
        addPrizeEntry(id, x, y);
    } else if (kind == "rect") {
        addRectText(name, x, y, w);
    } else if (kind == "value") {
        for (engine::Object* item : *machine_.GetPayRows()) {
            auto* row = dynamic_cast<engine::Dictionary*>(item);
            if (row == nullptr || PayTableDefinition::IdOf(row) != id) {
                continue;
            }
            // A pay of 50 is shown as "-   50". A pay of 0 leaves the text empty, so the label is
            // still added but shows no figure.
            const int pay = PayTableDefinition::IntOf(row, "x4");
            char text[32] = "";
            if (pay != 0) {
                std::snprintf(text, sizeof text, "-   %d", pay);
            }
            addLabel(new lumora::LMRBMFontLabel(kFont25, kLabelWidth, 0), text, x, y);
        }
    } else if (kind == "line") {
        addLabel(new lumora::LMRBMFontLabel(kFont12, kLabelWidth, 1), "Line " + id, x + 1, y - 20);
    }
    // Nothing here is found by name through the layout.
    return nullptr;
}

}  // namespace oxb
