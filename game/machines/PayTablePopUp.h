#pragma once

#include <cstdint>
#include <string>

#include "game/machines/PayTablePager.h"
#include "game/shell/base/PopUp.h"

namespace oxb {

class GHButton;

// What the machines' pay tables share: a popup frame on every page (its own close button, no
// logo), the paging by Next, Back and drags (also while the popup grows or shrinks; only the
// buttons ignore touches then), the children clipped to a box 250 + 250 x scale wide while the
// popup grows or shrinks, and the shared camera x put back to 0 when the popup unloads, so that
// the screens shown after it are not drawn shifted. Every object it makes sits on object layer 1
// and so moves with the camera. GL thread only.
class PayTablePopUp : public PopUp {
public:
    static constexpr int kPageWidth = PayTablePager::kPageWidth;

    void Update(std::int64_t milliseconds) override;
    void UnloadContent() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    void DrawPopUp() override {}

    void OnNextButtonPushed();
    void OnBackButtonPushed();

    const PayTablePager& GetPager() const { return pager_; }
    int GetPageCount() const { return pager_.GetPageCount(); }

protected:
    explicit PayTablePopUp(int pageCount);

    // One "PopUp" frame per page with its logo hidden, then the pay-table layout, the grow tween
    // and the reveal.
    void LayOutPages(const std::string& layout);
    // A frame piece of the page being laid out, or null when the name is not one.
    lumora::LMRBasicObject* CreateFramePiece(engine::String* name, engine::String* type, int x, int y, int w,
                                             int h);
    // A Next (or Back) button showing the named frame, centred on (x, y), listed and paged.
    GHButton* AddPageButton(engine::String* frameName, int x, int y, bool next);
    void SetPageCount(int pages) { pager_.SetPageCount(pages); }
    void DrawContents() override;

    static void PutOnPageLayer(lumora::LMRBasicObject* object);
    static std::string LastName(const engine::String* name);
    static bool NameContains(const engine::String* name, const char* word);

private:
    int currentPage_ = 0;
    PayTablePager pager_;
};

}  // namespace oxb
