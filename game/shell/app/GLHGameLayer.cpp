/*
 * Runs the root layer's work for each frame, gates touches and reacts to changes of the network.
 * draw is the hub: the framework's frame goes first, then the popup check, the icon lists and the
 * download steps, with the connectivity poll last. Icon progress lives in GameUtils as path lists
 * and icon lists, whose counts decide the stage. Network state lives in networkLost_, which the
 * two notification handlers set and clear and KeepConnectionLostPopup reads.
 */
#include "game/shell/app/GLHGameLayer.h"

#include <string>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "game/shell/popups/NoNetworkScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "studio/services/loading/KELoadingStub.h"
#include "studio/services/loading/KENetworkEvents.h"
#include "studio/services/loading/KENetworkManager.h"

namespace oxb {

namespace {

constexpr int kNetworkPollInterval = 10;

lumora::LMRNotificationCenter* centre() {
    return lumora::LMRNotificationCenter::sharedNotificationCenter();
}

lumora::LMRScreenManager* stack() {
    return lumora::EngineUtils::GetInstance()->screenManager;
}

}  // namespace

GLHGameLayer::~GLHGameLayer() {
    // Both observers are removed because the layer may be destroyed between a loss and its gain,
    // while the second is still registered.
    centre()->removeObserver(this, kestrane::KENetworkEvents::NetworkConnectionLost());
    centre()->removeObserver(this, kestrane::KENetworkEvents::NetworkConnectionGain());
}

void GLHGameLayer::draw() {
    LMRGameLayer::RunFrame();
    KeepConnectionLostPopup();
    LoadDownloadedImages();
    GameUtils* state = GameUtils::GetInstance();
    if (state->getProcessDownloadedImage()) {
        state->DownloadCompletedAction();
    }
    if (state->getDownloadNextIcon()) {
        state->DownloadMachineIcons();
    }
    if (state->getDownloadNextCrossPromoIcon()) {
        state->DownloadCrossPromoIcons();
    }
    kestrane::KENetworkManager::UpdateNetworkStatus(kNetworkPollInterval);
}

void GLHGameLayer::LoadDownloadedImages() {
    GameUtils* state = GameUtils::GetInstance();
    const engine::Dictionary* paths = state->getMachineIconPathList();
    engine::Dictionary* icons = state->getMachineIconList();
    const std::size_t pathCount = paths->count();
    const std::size_t iconCount = icons->count();
    // The difference in counts is the work left. With 5 paths and 3 icons, this frame registers
    // one and returns, the next frame registers the fifth, and only then can the code below run.
    if (iconCount < pathCount) {
        RegisterNextIcon(paths, icons);
        return;
    }
    // This flag marks the second stage. Returning here even when the promo icons are complete
    // keeps the block at the end from setting the download flag anew each frame.
    if (state->getDownloadingCrossPromoIcon()) {
        const engine::Dictionary* promoPaths = state->getCrossPromoIconPathList();
        engine::Dictionary* promoIcons = state->getCrossPromoIconList();
        if (promoIcons->count() < promoPaths->count()) {
            RegisterNextIcon(promoPaths, promoIcons);
        }
        return;
    }
    // With no paths both counts are 0, which would equal an empty machine list and start the promo
    // stage before any icon had come.
    if (pathCount == 0) {
        return;
    }
    const engine::Array* machines = GameData::GetInstance()->GetMachineConfigValues();
    // Equal path and icon counts are not enough, as more paths may follow: 5 icons for 8
    // configured machines still wait, and the promo stage starts at 8.
    if (machines != nullptr && iconCount == machines->count()) {
        state->setDownloadingCrossPromoIcon(true);
        state->setDownloadNextCrossPromoIcon(true);
    }
}

std::string GLHGameLayer::TextureNameOfIconPath(const std::string& path) {
    // Without a dot, rfind returns npos and substr keeps the whole path.
    std::string name = path.substr(0, path.rfind('.'));
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    // The search starts after the last slash. For "icons-hd/slot-hd.png" the name is
    // "icons-hd/slot-hd", fileStart is 9, the match is at 13, and "icons-hd/slot" remains. After
    // an erase the search goes on at the same index, because the following text has moved down to
    // it.
    for (std::size_t at = name.find("-hd", fileStart); at != std::string::npos; at = name.find("-hd", at)) {
        name.erase(at, 3);
    }
    return name;
}

void GLHGameLayer::RegisterNextIcon(const engine::Dictionary* paths, engine::Dictionary* icons) {
    for (const engine::Dictionary::Entry& entry : *paths) {
        if (icons->hasKey(entry.key)) {
            continue;
        }
        const auto* path = dynamic_cast<const engine::String*>(entry.value);
        // A value that is not a string is still registered, under an empty name. The icon count so
        // keeps rising; skipping the entry would leave it below the path count and hold up the
        // later stage.
        auto* name =
            new engine::String(TextureNameOfIconPath(path != nullptr ? path->text() : std::string()));
        icons->setObject(name, entry.key);
        name->release();
        return;
    }
}

void GLHGameLayer::onEnter() {
    LMRGameLayer::onEnter();
    // Only the loss is observed from here on; OnNetworkLost adds the observer for the gain.
    AddListenersForNetWorkIssues();
}

void GLHGameLayer::onTouchesBegan(const engine::TouchSet& touches) {
    if (GameUtils::GetInstance()->getGlobalTouchState()) {
        LMRGameLayer::onTouchesBegan(touches);
    }
}

void GLHGameLayer::onTouchesMoved(const engine::TouchSet& touches) {
    if (GameUtils::GetInstance()->getGlobalTouchState()) {
        LMRGameLayer::onTouchesMoved(touches);
    }
}

void GLHGameLayer::onTouchesEnded(const engine::TouchSet& touches) {
    if (GameUtils::GetInstance()->getGlobalTouchState()) {
        LMRGameLayer::onTouchesEnded(touches);
    }
}

void GLHGameLayer::onTouchesCancelled(const engine::TouchSet& touches) {
    // Straight to the framework's touch end, past the gate: a touch held when the gate closed
    // must still be let go.
    LMRGameLayer::onTouchesEnded(touches);
}

void GLHGameLayer::AddListenersForNetWorkIssues() {
    centre()->addObserver(this, &GLHGameLayer::OnNetworkLost,
                          kestrane::KENetworkEvents::NetworkConnectionLost());
}

bool GLHGameLayer::TopScreenIsOpenConnectionLost() {
    const std::size_t count = stack()->GetScreenCount();
    if (count == 0) {
        return false;
    }
    // The last index is the top of the stack. A popup that is already closing does not count, so a
    // new loss during its closing still brings a fresh one.
    const auto* popup = dynamic_cast<const NoNetworkScreen*>(stack()->GetScreenAt(count - 1));
    return popup != nullptr && !popup->IsClosing();
}

bool GLHGameLayer::StackHoldsOpenConnectionLost() {
    // Searches the whole stack, unlike the check of the top screen, since another screen may lie
    // over a popup that is still open.
    for (std::size_t i = 0; i < stack()->GetScreenCount(); ++i) {
        const auto* popup = dynamic_cast<const NoNetworkScreen*>(stack()->GetScreenAt(i));
        if (popup != nullptr && !popup->IsClosing()) {
            return true;
        }
    }
    return false;
}

void GLHGameLayer::KeepConnectionLostPopup() {
    // transitionRunning_ still holds the value of the frame before, so true there and false here
    // marks the one frame in which a loading ended. It is updated last, after the comparison.
    const bool running = lumora::LMRLoadingScreen::GetInstance()->IsLoadingSomething();
    // The poll's own answer too: a gain already posted but not yet delivered would not reach a
    // popup made now.
    if (transitionRunning_ && !running && networkLost_ && !kestrane::KENetworkManager::IsConnected() &&
        !StackHoldsOpenConnectionLost()) {
        stack()->AddScreen(new NoNetworkScreen());
    }
    transitionRunning_ = running;
}

void GLHGameLayer::OnNetworkLost(engine::Object* object) {
    (void)object;
    networkLost_ = true;
    if (!TopScreenIsOpenConnectionLost()) {
        stack()->AddScreen(new NoNetworkScreen());
    }
    // Observing the gain only after a loss means that a gain without one, such as a first
    // connection, does not reach OnNetworkGained.
    centre()->addObserver(this, &GLHGameLayer::OnNetworkGained,
                          kestrane::KENetworkEvents::NetworkConnectionGain());
}

void GLHGameLayer::OnNetworkGained(engine::Object* object) {
    (void)object;
    // Cleared before the loading stub is called, so that a loading it starts does not bring the
    // popup back when it ends.
    networkLost_ = false;
    centre()->removeObserver(this, kestrane::KENetworkEvents::NetworkConnectionGain());
    kestrane::KELoadingStub::GetInstance()->CheckForInternetAndUpdateProcess();
}

}  // namespace oxb
