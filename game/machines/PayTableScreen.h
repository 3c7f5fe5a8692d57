#pragma once

#include <string>

#include "LMREngine/Screens/LMRGameScreen.h"

namespace oxb {

// The paged pay-table popup of a machine. So far a screen that keeps the machine's name and
// leaves the stack at the first touch; its pages, built from the machine's symbol definition,
// come with it.
class PayTableScreen : public lumora::LMRGameScreen {
public:
    explicit PayTableScreen(const std::string& machineName) : machineName_(machineName) {}

    const std::string& GetMachineName() const { return machineName_; }

    void HandleTouchEndAtX(int x, int y) override;

private:
    std::string machineName_;
};

}  // namespace oxb
