#pragma once

#include <string>

#include "LMREngine/Screens/LMRLoadingScreenDelegate.h"

namespace oxb {

// The look of the loading transition while a machine loads. So far it draws the transition's black
// cover; the machine's picture and texts come with the machines.
class GHMachineLoadingScreen : public lumora::LMRLoadingScreenDelegate {
public:
    // Made with one reference, owned by the caller.
    GHMachineLoadingScreen() : LMRLoadingScreenDelegate(0) {}

    void ScreenAnimatingIn() override;
    void ScreenAnimatingOut() override;

    // The machine's loading text and name, shown while it loads.
    void SetMachineText(const std::string& loadingText, const std::string& machineName) {
        loadingText_ = loadingText;
        machineName_ = machineName;
    }
    const std::string& getLoadingText() const { return loadingText_; }
    const std::string& getMachineName() const { return machineName_; }

private:
    std::string loadingText_;
    std::string machineName_;
};

}  // namespace oxb
