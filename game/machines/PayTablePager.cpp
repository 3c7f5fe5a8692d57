/*
 * Turns touches and button presses into a target camera x and eases the shared camera toward it. A
 * drag moves the camera directly through TouchDown and TouchMove; TouchUp, Next and Back merely
 * choose the target and disable the page buttons. Step, called once a frame, does the sliding and
 * enables the buttons again on arrival.
 */
#include "game/machines/PayTablePager.h"

#include <cmath>
#include <cstdlib>

#include "LMREngine/Settings/EngineUtils.h"
#include "engine/base/Array.h"
#include "game/shell/base/GHButton.h"

namespace oxb {

PayTablePager::PayTablePager() : pageButtons_(new engine::Array()) {}

PayTablePager::~PayTablePager() {
    pageButtons_->release();
}

float PayTablePager::camera() {
    return lumora::EngineUtils::GetInstance()->getCameraX();
}

void PayTablePager::setCamera(float x) {
    lumora::EngineUtils::GetInstance()->setCameraX(x);
}

// Gives the left edge of the page that holds the camera: 567 gives 0, and 700 / 568 * 568 gives
// 568.
int PayTablePager::pageStartOf(float cameraX) {
    // Integer division truncates toward zero, so a camera dragged left of page 0 reads page 0.
    return static_cast<int>(cameraX) / kPageWidth * kPageWidth;
}

void PayTablePager::Reset() {
    targetCamera_ = 0;
    dragging_ = false;
    setCamera(0.0f);
}

void PayTablePager::TouchDown(int screenX) {
    dragging_ = true;
    dragStartX_ = screenX;
    dragStartCamera_ = static_cast<int>(camera());
}

void PayTablePager::TouchMove(int screenX) {
    if (!dragging_) {
        return;
    }
    const int d = dragStartX_ - screenX;
    // Within the slack the camera returns to where the drag began, so going out 30 units and back
    // to 10 undoes the shift. The page range is not enforced here; TouchUp limits only the target.
    setCamera(static_cast<float>(std::abs(d) > kDragSlack ? dragStartCamera_ + d : dragStartCamera_));
}

void PayTablePager::TouchUp(int screenX) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    const int d = dragStartX_ - screenX;
    if (std::abs(d) <= kDragSlack) {
        // The target stays as it was, so a slide that the finger interrupted goes on with the next
        // Step.
        return;
    }
    // With the camera at 568, a drag 100 to the left leaves it at 668, whose edge 568 plus a page
    // gives 1136. A drag 100 to the right leaves it at 468, whose edge is 0, the page before.
    targetCamera_ = pageStartOf(camera());
    if (dragStartX_ >= screenX) {
        targetCamera_ += kPageWidth;
    }
    disableButtons();
    if (targetCamera_ < 0) {
        targetCamera_ = 0;
    } else if (targetCamera_ > GetLastPageCamera()) {
        targetCamera_ = GetLastPageCamera();
    }
}

void PayTablePager::Next() {
    targetCamera_ = pageStartOf(camera()) + kPageWidth;
    if (targetCamera_ > GetLastPageCamera()) {
        targetCamera_ = GetLastPageCamera();
    }
    disableButtons();
}

void PayTablePager::Back() {
    targetCamera_ = pageStartOf(camera()) - kPageWidth;
    if (targetCamera_ < 0) {
        targetCamera_ = 0;
    }
    disableButtons();
}

void PayTablePager::Step() {
    if (dragging_) {
        return;
    }
    const float x = camera();
    const float target = static_cast<float>(targetCamera_);
    // A tenth of the remaining way each frame: from 0 toward 568 the camera goes to 56.8, then to
    // 107.92. The steps keep shrinking, so the snap below is what ends the slide.
    const float eased = x + (target - x) / kEaseDivisor;
    // Only while disabled when already on target: enabling lets go of a press being held.
    if (std::fabs(target - eased) < kSnapDistance && (target != eased || buttonsDisabled_)) {
        setCamera(target);
        enableButtons();
    } else {
        setCamera(eased);
    }
}

void PayTablePager::AddPageButton(GHButton* button) {
    pageButtons_->addObject(button);
}

void PayTablePager::disableButtons() {
    buttonsDisabled_ = true;
    for (engine::Object* button : *pageButtons_) {
        static_cast<GHButton*>(button)->DisableGHButton();
    }
}

void PayTablePager::enableButtons() {
    buttonsDisabled_ = false;
    for (engine::Object* button : *pageButtons_) {
        static_cast<GHButton*>(button)->EnableGHButton();
    }
}

}  // namespace oxb
