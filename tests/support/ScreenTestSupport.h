#pragma once

// For suites that link the framework: screens that record their hooks, the screen part of a frame
// and a scope that empties the stack and the transition.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/base/AutoreleasePool.h"

namespace testing_support {

// A screen that writes every hook it receives into a shared journal ("A load 0": screen A's
// LoadContent with the stack's count at that moment). Optional actions run inside the hooks.
class RecordingScreen : public lumora::LMRGameScreen {
public:
    RecordingScreen(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    ~RecordingScreen() override { journal_.push_back(name_ + " destroyed"); }

    void LoadContent() override {
        lumora::LMRGameScreen::LoadContent();
        journal_.push_back(name_ + " load " + std::to_string(stack()->GetScreenCount()));
        if (onLoad) {
            onLoad();
        }
    }
    void UnloadContent() override { journal_.push_back(name_ + " unload"); }
    void ScreenRevealed() override { journal_.push_back(name_ + " revealed"); }
    void Update(std::int64_t milliseconds) override {
        lastMilliseconds = milliseconds;
        journal_.push_back(name_ + " update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void Draw() override { journal_.push_back(name_ + " draw"); }
    void HandleTouchAtX(int x, int y) override { note("down", x, y); }
    void HandleTouchMoveAtX(int x, int y) override { note("move", x, y); }
    void HandleTouchEndAtX(int x, int y) override { note("up", x, y); }
    void HandlePinchZoom(float zoom, engine::Point centre, int flag) override {
        (void)flag;
        journal_.push_back(name_ + " pinch " + std::to_string(zoom) + " " + std::to_string(centre.x) + " " +
                           std::to_string(centre.y));
    }
    void HandleBackButton() override { journal_.push_back(name_ + " back"); }
    void HandleHomeButton() override { journal_.push_back(name_ + " home"); }
    engine::Array* GetTextureNames() override { return textureNames; }

    static lumora::LMRScreenManager* stack() { return lumora::EngineUtils::GetInstance()->screenManager; }

    std::function<void()> onLoad;
    std::function<void()> onUpdate;
    engine::Array* textureNames = nullptr;  // not owned
    std::int64_t lastMilliseconds = 0;

private:
    void note(const char* what, int x, int y) {
        journal_.push_back(name_ + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
    }

    std::string name_;
    std::vector<std::string>& journal_;
};

// The journal's lines since the last call, without the drawing lines (every frame draws), and
// the journal emptied.
inline std::vector<std::string> takeWithoutDrawing(std::vector<std::string>& journal) {
    std::vector<std::string> lines;
    for (const std::string& line : journal) {
        if (line.find(" draw") == std::string::npos) {
            lines.push_back(line);
        }
    }
    journal.clear();
    return lines;
}

// The frame's screen part as the game layer runs it, without drawing through GL: notifications,
// the stack's step, then the stack's drawing (which draws nothing but recording screens while the
// offsets are 0 and a delegate paints the cover).
inline void screenFrame(std::int64_t milliseconds = 0) {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    stack->Update(milliseconds);
    stack->Draw();
    engine::AutoreleasePool::instance().drain();
}

// Empties the stack and the transition before and after a test.
class ScreenStackScope {
public:
    ScreenStackScope() { reset(); }
    ~ScreenStackScope() { reset(); }
    ScreenStackScope(const ScreenStackScope&) = delete;
    ScreenStackScope& operator=(const ScreenStackScope&) = delete;

    static void reset() {
        lumora::LMRLoadingScreen::GetInstance()->Reset();
        lumora::EngineUtils::GetInstance()->screenManager->RemoveAllScreens();
        lumora::LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
        engine::AutoreleasePool::instance().drain();
    }
};

}  // namespace testing_support
