#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "LMREngine/Screens/LMRGameScreen.h"

namespace lumora {
class LMRBasicObject;
}

namespace host {

// What the game layer shows until the game's own screens exist: a screen laid out from
// "HostTestScreen_layout_iPhone4.json". Touching the button tints it and replaces the screen
// through the loading transition by the next variant (another background tint); touching anywhere
// else glides the coin there; the back key pulses the title.
class HostTestScreen : public lumora::LMRGameScreen {
public:
    // The folder holding the screen's layout and sheet.
    static const char* assetFolder();

    explicit HostTestScreen(int variant) : variant_(variant) {}
    ~HostTestScreen() override;

    void LoadContent() override;
    void UnloadContent() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleBackButton() override;

    void onTitleScale(engine::Object* value);

private:
    void stopAnimations();

    int variant_;
    lumora::LMRBasicObject* button_ = nullptr;
    lumora::LMRBasicObject* coin_ = nullptr;
    lumora::LMRBasicObject* title_ = nullptr;
    bool leaving_ = false;
};

// The launch callback of the game layer: runs the start hook when there is one (tests push the
// screens under test there), else shows the machine named on the command line through the loading
// transition, else pushes the first test screen.
class HostLauncher : public engine::Object {
public:
    // refusal (not owned) receives the reason when the machine is refused.
    explicit HostLauncher(std::function<void()> start = {}, std::string machine = {}, std::int64_t coins = 0,
                          std::string* refusal = nullptr)
        : start_(std::move(start)), machine_(std::move(machine)), coins_(coins), refusal_(refusal) {}
    void launch();

private:
    std::function<void()> start_;
    std::string machine_;
    std::int64_t coins_ = 0;
    std::string* refusal_ = nullptr;
};

}  // namespace host
