#pragma once

#include <string>

namespace lumora {
class LMRBMFontLabel;
}

namespace kestrane {

// The game's own platform adapter, over the Java class "com/kestrane/glimmerhall/MiscManager". So
// far it makes the small version label of the splash and login screens.
class MiscAdapter {
public:
    static constexpr const char* kJavaClass = "com/kestrane/glimmerhall/MiscManager";
    static constexpr const char* kVersionFont = "AdobeClean-BoldSemiCn_12";

    static MiscAdapter* GetInstance();

    // A new label "v" + the app's version name (empty when the Java part has no answer), white at
    // alpha 0.2, centred near the lower left corner inside the letterbox. The caller owns it.
    lumora::LMRBMFontLabel* GetVersionLabel() const;
    // A short buzz of the device; recorded ("MiscAdapter::VibrateDevice") until the Java part has it.
    void VibrateDevice() const;

private:
    MiscAdapter() = default;
};

}  // namespace kestrane
