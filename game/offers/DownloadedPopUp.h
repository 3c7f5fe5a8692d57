#pragma once

#include <cstdint>
#include <string>

#include "game/shell/base/GHButton.h"
#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

// A popup laid out entirely from files that arrived after the game was installed (a limited-time
// event's resource or the remote variables' folder): for a resource path P, the layout
// P + "_layout_iPhone4.json" and its sheet P + "_00-hd.json" / P + "_00-hd.png". With all three
// present and the layout readable it lays out from P and grows in; otherwise (art not downloaded,
// an empty path, a damaged layout) it leaves the stack at once and calls its close callback in the
// same step, so that an opener's queue goes on. No shared frame. GL thread only.
class DownloadedPopUp : public PopUp {
public:
    static constexpr const char* kLayoutSuffix = "_layout_iPhone4.json";
    static constexpr const char* kSheetDescriptionSuffix = "_00-hd.json";
    static constexpr const char* kSheetPictureSuffix = "_00-hd.png";

    void LoadContent() override;

    const std::string& GetResourcePath() const { return resourcePath_; }
    // Whether the last LoadContent found its files and laid them out.
    bool IsLaidOut() const { return laidOut_; }
    // The three files of P exist and the layout reads as one.
    static bool ResourceReady(const std::string& path);

protected:
    void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }
    // After the layout and the grow tween's start.
    virtual void OnLaidOut() {}

    // A close button of a layout object, its touch area widened by 10 each way; the registered one
    // is the one the back-key rule asks.
    GHButton* AddCloseButton(engine::String* name, int x, int y, bool registered);
    // A button of a layout object named after it.
    GHButton* AddNamedButton(engine::String* name, int x, int y, GHButtonAction action);
    // A bitmap-font label of line width w hung on (x, y) by its alignment, shown.
    lumora::LMRBMFontLabel* AddTextLabel(const char* font, const std::string& text, int x, int y, int w,
                                         int alignment);
    // One frame of a countdown to `expiry` (server seconds) shown on `label` (may be null): the
    // popup starts closing once no time is left, else the label's text is set when its second
    // changes. Nothing while closing or not laid out.
    void CountDown(std::int64_t expiry, lumora::LMRBMFontLabel* label, std::string (*format)(std::int64_t));
    // The objects of a popup with two texts and a buy button (the starter pack, the daily deal):
    // "CloseButton" the registered close button, any other button the buy button, the rects
    // "Title1" and "Title2" the texts, other rects nothing, other types a plain object.
    lumora::LMRBasicObject* CreateTwoTextObject(engine::String* name, engine::String* type, int x, int y,
                                                int w, const std::string& first, const std::string& second,
                                                GHButtonAction buy);

private:
    std::string resourcePath_;
    bool laidOut_ = false;
    std::int64_t shownSeconds_ = -1;
};

}  // namespace oxb
