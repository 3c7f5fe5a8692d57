#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/scene/Acceleration.h"

namespace engine {
class Touch;
}

namespace lumora {

class LMRGameScreen;

// The stack of screens the frame updates and draws, bottom first; only the top screen (or the
// loading transition while one runs) gets input. Touches arrive in whole window pixels with y up
// and reach the screens in design points. EngineUtils makes and owns the one instance. GL thread
// only, except HandleBackButton and HandleHomeButton, which any thread may call. A screen that
// leaves or empties the stack from one of its own hooks lives until that hook returns.
class LMRScreenManager : public engine::Object {
public:
    static constexpr std::size_t kUsualDepth = 10;
    static constexpr const char* kBackButtonNotification = "LMRScreenManager::HandleBackButtonNotification";
    static constexpr const char* kHomeButtonNotification = "LMRScreenManager::HandleHomeButtonNotification";

    LMRScreenManager();
    ~LMRScreenManager() override;

    // Takes over the caller's reference. A push made from the LoadContent of a screen being pushed
    // lands above that screen, once its LoadContent has returned.
    void AddScreen(LMRGameScreen* screen);
    // Sees every screen handed to AddScreen, as it is handed over (before its LoadContent, so also
    // a screen that leaves at once): the tests' way to tell which screens a flow opened. Unset in
    // play; empty removes it.
    using PushWatcher = std::function<void(const LMRGameScreen& screen)>;
    static void SetPushWatcherForTesting(PushWatcher watcher);
    // Unloads and drops every screen, bottom to top.
    void RemoveAllScreens();
    // At most one screen leaves per frame, and in that frame no screen is updated. During a
    // transition only the loading screen is updated.
    void Update(std::int64_t milliseconds);
    void Draw();
    // The letterbox frame in window pixels, y up: left, right, bottom and top bar. The side bars
    // leave 88 design pixels beyond each side of the design width visible.
    struct Bar {
        int x, y, w, h;
    };
    static void GetBlackFrameBars(Bar bars[4]);
    void DrawBlackFrame();
    static void DrawFilledPoly(int x, int y, int w, int h);

    void HandleTouchAtX(int x, int y);
    void HandleTouchMoveAtX(int x, int y);
    void HandleTouchEndAtX(int x, int y);
    // To the top screen, also during a transition.
    void HandlePinchZoom(float zoom, engine::Point centre, int flag);
    // Any thread: queued for the next frame.
    void HandleBackButton();
    void HandleBackButtonNotification(engine::Object* object);
    // Any thread: pauses the sound at once, and the screen's hook runs at the next frame.
    void HandleHomeButton();
    void HandleHomeButtonNotification(engine::Object* object);
    void TouchBegan(engine::Touch* touch);
    void TouchMoved(engine::Touch* touch);
    void TouchEnded(engine::Touch* touch);
    // To the top screen only; nothing with an empty stack.
    void HandleAcceleroMeter(engine::Object* accelerometer, const engine::Acceleration& acceleration);

    std::size_t GetScreenCount() const { return screens_.size(); }
    LMRGameScreen* GetScreenAt(std::size_t index) const;
    LMRGameScreen* GetTopScreen() const { return screens_.empty() ? nullptr : screens_.back(); }

    // Window pixels (y up) to design points, as touches are converted.
    static engine::Point ToDesignPoint(int x, int y);

private:
    // The loading screen during a transition, else the top screen, else null.
    LMRGameScreen* inputScreen() const;
    void popAt(std::size_t index);
    void pushPending();

    std::vector<LMRGameScreen*> screens_;  // each holds the reference handed over with the push
    int loadingDepth_ = 0;
    std::vector<LMRGameScreen*> deferred_;  // pushed from a LoadContent, waiting for it to return
};

}  // namespace lumora
