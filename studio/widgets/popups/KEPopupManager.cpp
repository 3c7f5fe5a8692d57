/*
 * Decides when each queued popup goes onto the screen stack. AddPopup pushes it at once or leaves
 * it waiting; a popup that unloads calls RemovePopup, and when shownCount_ falls to 0 a
 * notification brings ShowNextPopupAfterAnUpdateCycle, which pushes the head. Shown popups stay in
 * the queue until they leave, and shownCount_ tells how many of its entries were pushed.
 */
#include "studio/widgets/popups/KEPopupManager.h"

#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "studio/widgets/popups/KEPopupScreen.h"

namespace kestrane {

namespace {

lumora::LMRScreenManager* screenStack() {
    return lumora::EngineUtils::GetInstance()->screenManager;
}

bool onScreenStack(const lumora::LMRGameScreen* screen) {
    const lumora::LMRScreenManager* stack = screenStack();
    for (std::size_t i = 0; i < stack->GetScreenCount(); ++i) {
        if (stack->GetScreenAt(i) == screen) {
            return true;
        }
    }
    return false;
}

}  // namespace

KEPopupManager* KEPopupManager::GetInstance() {
    static KEPopupManager* instance = new KEPopupManager();
    return instance;
}

KEPopupManager::KEPopupManager() : queue_(new engine::Array()) {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(
        this, &KEPopupManager::ShowNextPopupAfterAnUpdateCycle, kShowNextNotification);
}

KEPopupManager::~KEPopupManager() {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, kShowNextNotification);
    queue_->release();
}

void KEPopupManager::show(KEPopupScreen* popup) {
    ++shownCount_;
    screenStack()->AddScreen(popup);
}

void KEPopupManager::AddPopup(KEPopupScreen* popup, bool overlay) {
    if (popup == nullptr) {
        return;
    }
    if (!popup->getOverlayPopUp()) {
        popup->setOverlayPopUp(overlay);
    }
    queue_->addObject(popup);
    // A count of 1 means the queue was empty before this popup. With A shown, B makes it 2 and
    // waits; an overlay on show makes an ordinary popup wait too.
    if (popup->getOverlayPopUp() || queue_->count() == 1) {
        show(popup);
    }
}

void KEPopupManager::RemovePopup(KEPopupScreen* popup) {
    // A popup that is no longer queued must not lower the count, as when it unloads after
    // RemoveAllPopupsFromQueue has emptied the queue.
    if (!queue_->containsObject(popup)) {
        return;
    }
    --shownCount_;
    queue_->removeObject(popup);
    if (shownCount_ == 0) {
        lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(kShowNextNotification);
    }
}

void KEPopupManager::ShowNextPopupAfterAnUpdateCycle(engine::Object* /*unused*/) {
    if (queue_->empty()) {
        return;
    }
    auto* head = static_cast<KEPopupScreen*>(queue_->objectAt(0));
    // A head pushed meanwhile (an overlay added into the empty queue) is on the stack already:
    // a second push would hand the stack a reference it does not have.
    if (onScreenStack(head)) {
        return;
    }
    show(head);
}

void KEPopupManager::RemoveAllPopupsFromQueue() {
    // The loops walk a copy, so a popup that leaves the queue while exiting cannot upset them.
    std::vector<KEPopupScreen*> popups;
    for (engine::Object* object : *queue_) {
        popups.push_back(static_cast<KEPopupScreen*>(object));
    }
    for (KEPopupScreen* popup : popups) {
        if (popup->getOverlayPopUp()) {
            popup->ExitScreen();
            --shownCount_;
        }
    }
    for (KEPopupScreen* popup : popups) {
        if (popup->getOverlayPopUp()) {
            continue;
        }
        // With the overlays counted off, what remains belongs to the first ordinary popup in the
        // queue. Overlay and A shown, B waiting: 2 falls to 1, A exits and makes it 0, B is
        // released.
        if (shownCount_ >= 1) {
            popup->ExitScreen();
            --shownCount_;
        } else {
            popup->release();  // the maker's reference: never shown
        }
    }
    queue_->removeAllObjects();
    shownCount_ = 0;
}

}  // namespace kestrane
