/*
 * Shows three texts given by the caller in a layout shared with the connection-lost popup. The
 * constructor only stores them; CreateCustomObject turns them into labels while LoadContent runs
 * the layout.
 */
#include "game/shell/popups/NoticeScreen.h"

#include "engine/base/String.h"
#include "game/shell/base/GHButton.h"

namespace oxb {

namespace {
// The object names matched below come from this shared layout, so renaming Text1 to Text3 or the
// buttons there affects both popups.
constexpr const char* kLayout = "NoNetworkScreen";
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_15";
}  // namespace

NoticeScreen::NoticeScreen(std::string title, std::string line, std::string secondLine)
    : title_(std::move(title)), line_(std::move(line)), secondLine_(std::move(secondLine)) {}

void NoticeScreen::LoadContent() {
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    RevealScreen();
}

lumora::LMRBasicObject* NoticeScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                         int y, int w, int h) {
    const std::string& full = name->text();
    if (full.find("PopUp") != std::string::npos) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    if (kind == "rect") {
        if (full.find("Text1") != std::string::npos) {
            // Labels take the texts as they are at layout time.
            AddLayoutLabel(kTitleFont, title_, x, y, w);
        } else if (full.find("Text2") != std::string::npos) {
            AddLayoutLabel(kTextFont, line_, x, y, w);
        } else if (full.find("Text3") != std::string::npos) {
            AddLayoutLabel(kTextFont, secondLine_, x, y, w);
        }
        return nullptr;
    }
    if (kind == "button") {
        // Whatever its name, a button outside the base popup's own closes the notice, with no
        // connection test in the way.
        return AddLayoutButton(name, x, y, this, &NoticeScreen::ClosePopUp);
    }
    return nullptr;
}

}  // namespace oxb
