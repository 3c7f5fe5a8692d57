/*
 * Brings up popups whose layout and art are files on disk, and supplies the pieces their derived
 * classes share. A derived class sets the resource path before LoadContent runs; LoadContent
 * checks the files and either lays the screen out or drops it. The button and label helpers turn
 * single layout entries into display objects, and CreateTwoTextObject combines them for one common
 * kind of popup. The result of the check stays in laidOut_, which keeps CountDown idle on a popup
 * that never got its layout.
 */
#include "game/offers/DownloadedPopUp.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Layouts/LMRScreenLayout.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "engine/platform/Log.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kTag = "DownloadedPopUp";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_25";
constexpr float kTouchExtra = 10.0f;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

bool DownloadedPopUp::ResourceReady(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Stops at the first missing file, so the log names that one alone even when all three are
    // absent.
    for (const char* suffix : {kLayoutSuffix, kSheetDescriptionSuffix, kSheetPictureSuffix}) {
        if (!lumora::LMRFileSaverAdapter::FileExistAtPath(path + suffix)) {
            engine::log(engine::LogPriority::Info, kTag, "no %s%s yet", path.c_str(), suffix);
            return false;
        }
    }
    // A layout that does not read would lay out nothing and leave an empty, unclosable popup.
    return lumora::LMRScreenLayout::ReadLayout(path) != nullptr;
}

void DownloadedPopUp::LoadContent() {
    InteractiveScreen::LoadContent();
    laidOut_ = ResourceReady(resourcePath_);
    if (laidOut_) {
        LayoutScreen(resourcePath_, 1);
        StartTweenIn();
        OnLaidOut();
    } else {
        ExitScreen();
        ThrowCallback();
    }
    RevealScreen();
}

GHButton* DownloadedPopUp::AddNamedButton(engine::String* name, int x, int y, GHButtonAction action) {
    GHButton* button = AddLayoutButton(name, x, y, this, action);
    button->SetName(name->text());
    return button;
}

GHButton* DownloadedPopUp::AddCloseButton(engine::String* name, int x, int y, bool registered) {
    // ClosePopUp is virtual, so a press runs the override of the actual popup where it has one.
    GHButton* button = AddNamedButton(name, x, y, static_cast<GHButtonAction>(&DownloadedPopUp::ClosePopUp));
    button->SetTouchExtraOffsetX(kTouchExtra);
    button->SetTouchExtraOffsetY(kTouchExtra);
    if (registered) {
        SetCloseButton(button);
    }
    return button;
}

// The returned pointer is borrowed: the reference made by new goes to the display list, so a
// caller may keep the pointer to change the text but must not release it.
lumora::LMRBMFontLabel* DownloadedPopUp::AddTextLabel(const char* font, const std::string& text, int x, int y,
                                                      int w, int alignment) {
    auto* label = new lumora::LMRBMFontLabel(font, static_cast<float>(w), alignment);
    label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
    label->SetText(text);
    addDisplayChild(label);  // takes the reference
    return label;
}

void DownloadedPopUp::CountDown(std::int64_t expiry, lumora::LMRBMFontLabel* label,
                                std::string (*format)(std::int64_t)) {
    // ClosePopUp is called below on every frame with no time left, so without the closing test it
    // would be called again during the closing itself.
    if (IsClosing() || !laidOut_) {
        return;
    }
    const double now = kestrane::KEUserDataManager::GetInstance()->GetCurrentServerTime();
    // The fraction is cut off: with expiry 100 and now 98.5 the result is 1, and with now 99.5 it
    // is 0, so closing can start up to a second before the expiry.
    const auto remaining = static_cast<std::int64_t>(static_cast<double>(expiry) - now);
    if (remaining <= 0) {
        ClosePopUp();
        return;
    }
    // shownSeconds_ starts at -1, which a positive remainder can't equal, so the first frame sets
    // the text; later frames within the same second skip the formatting.
    if (label != nullptr && remaining != shownSeconds_) {
        shownSeconds_ = remaining;
        label->SetText(format(remaining));
    }
}

lumora::LMRBasicObject* DownloadedPopUp::CreateTwoTextObject(engine::String* name, engine::String* type,
                                                             int x, int y, int w, const std::string& first,
                                                             const std::string& second, GHButtonAction buy) {
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "button") {
        // Names are matched by part, so a longer name that contains "CloseButton" counts too. Any
        // button that fails this test gets the buy action, so a layout for this method should hold
        // no third kind of button.
        return contains(full, "CloseButton") ? AddCloseButton(name, x, y, true)
                                             : AddNamedButton(name, x, y, buy);
    }
    if (kind == "rect") {
        if (contains(full, "Title1")) {
            return AddTextLabel(kTextFont, first, x, y, w, 1);
        }
        if (contains(full, "Title2")) {
            return AddTextLabel(kTextFont, second, x, y, w, 1);
        }
        return nullptr;
    }
    return CreateBasicObject(name, x, y, false);
}

}  // namespace oxb
