/*
 * Holds one reference to each running screen and passes frames, drawing and input on to them.
 * Update first lets an exiting screen go; if none leaves, it steps either the loading transition
 * or the whole stack. Draw paints the screens bottom to top, then the transition, then the black
 * bars over both. Hooks may change the stack while it is being walked, so frame and input hooks
 * run through callRetained, the loops go by index, and pushes made inside a LoadContent wait in
 * deferred_. Back and home keys take a detour through the notification centre to the observers
 * registered in the constructor.
 */
#include "LMREngine/Screens/LMRScreenManager.h"

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Display/LMRDrawProbe.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Touch.h"

namespace lumora {
namespace {

constexpr const char* kTag = "LMRScreenManager";

bool transitionRuns() {
    return LMRLoadingScreen::GetInstance()->IsLoadingSomething();
}

// Runs one of the screen's hooks with a reference held, so that a screen that leaves or empties the
// stack from inside the hook is destroyed only once the hook has returned.
template <typename Hook>
void callRetained(LMRGameScreen* screen, Hook hook) {
    // An empty stack gives a null top screen, and the event is then dropped.
    if (screen == nullptr) {
        return;
    }
    screen->retain();
    hook(screen);
    screen->release();
}

}  // namespace

LMRScreenManager::LMRScreenManager() {
    screens_.reserve(kUsualDepth);
    LMRNotificationCenter* centre = LMRNotificationCenter::sharedNotificationCenter();
    centre->addObserver(this, &LMRScreenManager::HandleBackButtonNotification, kBackButtonNotification);
    centre->addObserver(this, &LMRScreenManager::HandleHomeButtonNotification, kHomeButtonNotification);
}

LMRScreenManager::~LMRScreenManager() {
    // The observers go first, so no key notification reaches this object while its screens are
    // being unloaded.
    LMRNotificationCenter* centre = LMRNotificationCenter::sharedNotificationCenter();
    centre->removeObserver(this, kBackButtonNotification);
    centre->removeObserver(this, kHomeButtonNotification);
    RemoveAllScreens();
}

static LMRScreenManager::PushWatcher& pushWatcher() {
    static LMRScreenManager::PushWatcher watcher;
    return watcher;
}

void LMRScreenManager::SetPushWatcherForTesting(PushWatcher watcher) {
    pushWatcher() = std::move(watcher);
}

void LMRScreenManager::AddScreen(LMRGameScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    // A waiting screen returns before the watcher is called, so the watcher sees it once, when
    // AddScreen runs again for it.
    if (loadingDepth_ > 0) {
        deferred_.push_back(screen);
        return;
    }
    if (pushWatcher()) {
        pushWatcher()(*screen);
    }
    if (!screens_.empty()) {
        screens_.back()->SetActive(false);
    }
    // Only a warning: with 10 screens present, the next push logs 11 and still goes ahead.
    if (screens_.size() >= kUsualDepth) {
        engine::log(engine::LogPriority::Warn, kTag, "screen stack grows to %d screens",
                    static_cast<int>(screens_.size() + 1));
    }
    // Cleared before LoadContent, so a stale flag from an earlier run is dropped while an
    // ExitScreen called inside LoadContent still counts and removes the screen at the next Update.
    screen->SetExiting(false);
    ++loadingDepth_;
    // The screen is not on the stack yet: during this call GetTopScreen still gives the one below,
    // and a RemoveAllScreens made here leaves the new screen alone.
    screen->LoadContent();
    --loadingDepth_;
    screen->SetActive(true);
    screens_.push_back(screen);
    if (loadingDepth_ == 0 && !deferred_.empty()) {
        std::vector<LMRGameScreen*> waiting;
        // The swap leaves deferred_ empty for pushes made while these screens load, and keeps the
        // loop's vector unchanged. If A's LoadContent pushes B and C, and B's pushes D, the stack
        // ends as A, B, D, C.
        waiting.swap(deferred_);
        for (LMRGameScreen* next : waiting) {
            AddScreen(next);
        }
    }
}

void LMRScreenManager::RemoveAllScreens() {
    // Taken first: a screen's UnloadContent or destructor may look at the stack.
    std::vector<LMRGameScreen*> leaving;
    leaving.swap(screens_);
    for (LMRGameScreen* screen : leaving) {
        screen->UnloadContent();
        screen->release();
    }
}

void LMRScreenManager::popAt(std::size_t index) {
    LMRGameScreen* screen = screens_[index];
    // The screen leaves the stack before its UnloadContent runs, so that hook sees the stack
    // without it and may push; the index must not be used after this.
    screens_.erase(screens_.begin() + static_cast<std::ptrdiff_t>(index));
    screen->UnloadContent();
    screen->release();
    // The leaving screen need not be the top one, so the active flag is set anew for the whole
    // stack: when B leaves A, B, C, C stays active.
    for (LMRGameScreen* below : screens_) {
        below->SetActive(false);
    }
    if (!screens_.empty()) {
        screens_.back()->SetActive(true);
    }
}

void LMRScreenManager::pushPending() {
    EngineUtils* settings = EngineUtils::GetInstance();
    if (settings->pendingScreen != nullptr) {
        LMRGameScreen* pending = settings->pendingScreen;
        // Emptied before the push, because the screen's LoadContent may itself set a new pending
        // screen, which clearing afterwards would lose.
        settings->pendingScreen = nullptr;
        AddScreen(pending);
    }
}

void LMRScreenManager::Update(std::int64_t milliseconds) {
    EngineUtils* settings = EngineUtils::GetInstance();
    // The full replacement waits for the top screen to exit. An exiting screen further down is
    // handled by the loop below and leaves the flag set. This branch does not return, so the
    // pushed screen can be updated in the same frame.
    if (settings->replaceAllScreens && !screens_.empty() && screens_.back()->IsExiting()) {
        RemoveAllScreens();
        settings->replaceAllScreens = false;
        pushPending();
    }
    // The lowest exiting screen goes first, and the return leaves the others for later frames: if
    // B and C of A, B, C are exiting, B goes now and C at the next Update. The loop stands before
    // the transition test, so screens can also leave during a transition.
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (screens_[i]->IsExiting()) {
            popAt(i);
            pushPending();
            return;
        }
    }
    if (transitionRuns()) {
        LMRLoadingScreen::GetInstance()->Update(milliseconds);
        return;
    }
    // Screens pushed during the loop are updated in this frame too.
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        callRetained(screens_[i], [milliseconds](LMRGameScreen* screen) { screen->Update(milliseconds); });
    }
}

void LMRScreenManager::Draw() {
    // Uses an index and reads the size again each time, since a hook may push or empty the stack
    // and so invalidate iterators.
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (LMRDrawProbe* probe = LMRDrawProbe::Installed()) {
            probe->Layer();
        }
        callRetained(screens_[i], [](LMRGameScreen* screen) { screen->Draw(); });
    }
    if (transitionRuns()) {
        if (LMRDrawProbe* probe = LMRDrawProbe::Installed()) {
            probe->Layer();
        }
        LMRLoadingScreen::GetInstance()->Draw();
    }
    // Comes last, so the bars also cover what screens or the transition paint beyond the visible
    // area.
    DrawBlackFrame();
}

void LMRScreenManager::GetBlackFrameBars(Bar bars[4]) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    // The inset narrows the side bars only. With a factor of 1, a window 1000 wide and a width
    // offset of 100, each side bar is 100 - 88 = 12 wide and the right one starts at 988. An
    // offset of 60 gives a width of -28, which DrawFilledPoly skips.
    const int inset = static_cast<int>(settings->getResolutionHandler() * 88.0f);
    const int widthOffset = settings->getscreenWidthOffset();
    const int heightOffset = settings->getscreenHeightOffset();
    const int width = settings->windowWidth;
    const int height = settings->windowHeight;
    bars[0] = {0, 0, widthOffset - inset, height};
    bars[1] = {width - widthOffset + inset, 0, widthOffset - inset, height};
    bars[2] = {0, 0, width, heightOffset};
    bars[3] = {0, height - heightOffset, width, heightOffset};
}

void LMRScreenManager::DrawBlackFrame() {
    Bar bars[4];
    GetBlackFrameBars(bars);
    for (const Bar& bar : bars) {
        DrawFilledPoly(bar.x, bar.y, bar.w, bar.h);
    }
}

void LMRScreenManager::DrawFilledPoly(int x, int y, int w, int h) {
    // A bar of no width covers nothing.
    if (w <= 0 || h <= 0) {
        return;
    }
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // A fan around the centre: the four corners follow, and the first corner is repeated to close
    // the last triangle along the bottom edge. The centre is rounded by the integer division,
    // which does not change the area covered.
    const engine::Point fan[6] = {
        {static_cast<float>(x + w / 2), static_cast<float>(y + h / 2)},
        {fx, fy},
        {fx, fy + fh},
        {fx + fw, fy + fh},
        {fx + fw, fy},
        {fx, fy},
    };
    GLUtils::DrawPolygon(fan, 6, 0.0f, 0.0f, 0.0f, 1.0f, true);
}

engine::Point LMRScreenManager::ToDesignPoint(int x, int y) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    const int x1 = x - settings->getscreenWidthOffset();
    const int y1 = y - settings->getscreenHeightOffset();
    const float factor = settings->getResolutionHandler();
    const float halving = settings->getIsHDDisplay() ? 2.0f : 1.0f;
    // The inner cast cuts off toward zero, so the result holds whole numbers and the callers'
    // casts to int lose nothing. With an offset of 100, a factor of 2 and an HD display, x = 500
    // gives 400 / 2 / 2 = 100. Positions left of the offset come out negative or 0 and are still
    // delivered.
    return {static_cast<float>(static_cast<int>(static_cast<float>(x1) / factor / halving)),
            static_cast<float>(static_cast<int>(static_cast<float>(y1) / factor / halving))};
}

// The loading screen overrides none of the input hooks, so a tap or back press during a transition
// ends in the empty hooks of LMRGameScreen and does not reach the stack.
LMRGameScreen* LMRScreenManager::inputScreen() const {
    if (transitionRuns()) {
        return LMRLoadingScreen::GetInstance();
    }
    return GetTopScreen();
}

void LMRScreenManager::HandleTouchAtX(int x, int y) {
    const engine::Point at = ToDesignPoint(x, y);
    callRetained(inputScreen(), [at](LMRGameScreen* screen) {
        screen->HandleTouchAtX(static_cast<int>(at.x), static_cast<int>(at.y));
    });
}

void LMRScreenManager::HandleTouchMoveAtX(int x, int y) {
    const engine::Point at = ToDesignPoint(x, y);
    callRetained(inputScreen(), [at](LMRGameScreen* screen) {
        screen->HandleTouchMoveAtX(static_cast<int>(at.x), static_cast<int>(at.y));
    });
}

// The target is looked up for each event, so a touch that began on one screen can end on another
// pushed in between, or on the loading screen.
void LMRScreenManager::HandleTouchEndAtX(int x, int y) {
    const engine::Point at = ToDesignPoint(x, y);
    callRetained(inputScreen(), [at](LMRGameScreen* screen) {
        screen->HandleTouchEndAtX(static_cast<int>(at.x), static_cast<int>(at.y));
    });
}

// The centre is passed on as it came, without the conversion that touches get.
void LMRScreenManager::HandlePinchZoom(float zoom, engine::Point centre, int flag) {
    callRetained(GetTopScreen(), [zoom, centre, flag](LMRGameScreen* screen) {
        screen->HandlePinchZoom(zoom, centre, flag);
    });
}

void LMRScreenManager::HandleBackButton() {
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(kBackButtonNotification, false);
}

void LMRScreenManager::HandleBackButtonNotification(engine::Object* object) {
    (void)object;
    // The target is chosen on delivery, not at the key press: a screen pushed in between receives
    // the press.
    callRetained(inputScreen(), [](LMRGameScreen* screen) { screen->HandleBackButton(); });
}

void LMRScreenManager::HandleHomeButton() {
    // The app may go to the background before the next frame: the sound stops now. The audio
    // player locks; the stack is only read on the GL thread.
    engine::AudioEngine::instance().pauseAllEffects();
    engine::AudioEngine::instance().pauseBackgroundMusic();
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(kHomeButtonNotification, false);
}

void LMRScreenManager::HandleHomeButtonNotification(engine::Object* object) {
    (void)object;
    callRetained(inputScreen(), [](LMRGameScreen* screen) { screen->HandleHomeButton(); });
}

// The three touch object handlers pass the touch on unchanged; the screen works out the position
// itself, so ToDesignPoint plays no part here.
void LMRScreenManager::TouchBegan(engine::Touch* touch) {
    callRetained(inputScreen(), [touch](LMRGameScreen* screen) { screen->TouchBegan(touch); });
}

void LMRScreenManager::TouchMoved(engine::Touch* touch) {
    callRetained(inputScreen(), [touch](LMRGameScreen* screen) { screen->TouchMoved(touch); });
}

void LMRScreenManager::TouchEnded(engine::Touch* touch) {
    callRetained(inputScreen(), [touch](LMRGameScreen* screen) { screen->TouchEnded(touch); });
}

void LMRScreenManager::HandleAcceleroMeter(engine::Object* accelerometer,
                                           const engine::Acceleration& acceleration) {
    // Capturing the reading by reference is enough, because callRetained runs the hook before it
    // returns.
    callRetained(GetTopScreen(), [accelerometer, &acceleration](LMRGameScreen* screen) {
        screen->HandleAcceleroMeter(accelerometer, acceleration);
    });
}

// Index 0 is the bottom screen. With three screens, 2 is the top and 3 gives null.
LMRGameScreen* LMRScreenManager::GetScreenAt(std::size_t index) const {
    return index < screens_.size() ? screens_[index] : nullptr;
}

}  // namespace lumora
