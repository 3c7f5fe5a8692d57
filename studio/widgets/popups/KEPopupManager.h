#pragma once

#include "engine/base/Array.h"
#include "engine/base/Object.h"

namespace kestrane {

class KEPopupScreen;

// The queue of the kit's popups: one ordinary popup on the screen stack at a time, the next one a
// frame after the last shown one has gone; overlays go on top at once. GL thread only; made on
// first use, never destroyed.
class KEPopupManager : public engine::Object {
public:
    static constexpr const char* kShowNextNotification = "KEPopupManager::ShowNextPopupAfterAnUpdateCycle";

    static KEPopupManager* GetInstance();

    KEPopupManager();
    ~KEPopupManager() override;

    // Shown ones included.
    int GetPopupQueueSize() const { return static_cast<int>(queue_->count()); }
    int GetShownCount() const { return shownCount_; }
    // Takes over the maker's reference: the screen stack gets it when the popup is shown, or it is
    // dropped when the queue is emptied first. A popup already marked as overlay stays one.
    void AddPopup(KEPopupScreen* popup, bool overlay);
    // From the popup's UnloadContent; the last shown one leaving posts the show-next notification.
    void RemovePopup(KEPopupScreen* popup);
    // The notification's handler: shows the popup at the head of the queue.
    void ShowNextPopupAfterAnUpdateCycle(engine::Object* unused = nullptr);
    // Tells the shown popups to exit and drops the ones never shown.
    void RemoveAllPopupsFromQueue();

private:
    void show(KEPopupScreen* popup);

    engine::Array* queue_;
    int shownCount_ = 0;
};

}  // namespace kestrane
