#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "LMREngine/Screens/LMRGameScreen.h"

namespace lumora {
class LMRBasicObject;
}

namespace kestrane {
class GenericSlotMachine;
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

// Makes the machine of --machine, or returns null to leave it to the host's own machine screen.
using MachineFactory = std::function<kestrane::GenericSlotMachine*(
    const std::string& name, int type, std::int64_t coins, const std::string& sheets)>;

// The launch callback of the game layer: runs the start hook when there is one (tests push the
// screens under test there), else shows the machine named on the command line through the loading
// transition (the factory's, or the host's own), else pushes the first test screen.
struct HostMachineRequest {
    std::string name;  // empty: no machine
    int type = -1;
    std::int64_t coins = 0;
    std::string sheets;
    MachineFactory factory;
};

class HostLauncher : public engine::Object {
public:
    explicit HostLauncher(std::function<void()> start = {}, HostMachineRequest machine = {})
        : start_(std::move(start)), machine_(std::move(machine)) {}
    ~HostLauncher() override;
    void launch();
    // Why the launched machine was refused; empty while it plays or when there is none.
    std::string refusal() const;

private:
    std::function<void()> start_;
    HostMachineRequest machine_;
    kestrane::GenericSlotMachine* launched_ = nullptr;  // one reference held
};

}  // namespace host
