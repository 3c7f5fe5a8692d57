#pragma once

namespace engine {
class Array;
}

namespace oxb {

class GHButton;

// The sideways paging of the pay tables: pages 568 world units apart, shown by moving the shared
// camera x. A drag of more than 20 units moves the pages with the finger and, on lifting, sends
// them to the page edge behind the camera in the drag direction; Next and Back send them one page
// on or back. The page buttons stay disabled while the pages slide, until the frame at which the
// eased camera is within 2 of its target and is put exactly on it, also when the camera already
// stood on it (a drag of exactly a page, Back on the first page), which would otherwise leave
// them disabled for good. Touch x is in screen units.
class PayTablePager {
public:
    static constexpr int kPageWidth = 568;
    static constexpr int kDragSlack = 20;
    static constexpr float kSnapDistance = 2.0f;
    static constexpr float kEaseDivisor = 10.0f;

    PayTablePager();
    ~PayTablePager();
    PayTablePager(const PayTablePager&) = delete;
    PayTablePager& operator=(const PayTablePager&) = delete;

    void SetPageCount(int pages) { pageCount_ = pages; }
    int GetPageCount() const { return pageCount_; }
    // Target and camera on page 0.
    void Reset();

    void TouchDown(int screenX);
    void TouchMove(int screenX);
    void TouchUp(int screenX);
    void Next();
    void Back();
    // The per-frame easing; leaves the camera alone while a finger is down.
    void Step();

    // The list keeps a reference of its own.
    void AddPageButton(GHButton* button);
    const engine::Array* GetPageButtons() const { return pageButtons_; }

    bool IsDragging() const { return dragging_; }
    int GetTargetCamera() const { return targetCamera_; }
    int GetLastPageCamera() const { return kPageWidth * (pageCount_ - 1); }

private:
    static float camera();
    static void setCamera(float x);
    static int pageStartOf(float cameraX);
    void disableButtons();
    void enableButtons();

    int pageCount_ = 1;
    bool dragging_ = false;
    int dragStartX_ = 0;
    int dragStartCamera_ = 0;
    int targetCamera_ = 0;
    bool buttonsDisabled_ = false;
    engine::Array* pageButtons_;
};

}  // namespace oxb
