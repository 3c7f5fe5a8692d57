#pragma once

#include <string>
#include <vector>

#include "LMREngine/Screens/LMRLoadingScreenDelegate.h"

namespace engine {
class Array;
}

namespace lumora {
class LMRBasicObject;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

// The loading transition's look while a machine opens: a backdrop, the machine's title and lobby
// icon, a small slot machine whose miniature reels scroll inside its screen, the machine's loading
// text and "Loading". It draws at full opacity every frame the transition asks (its wait time is
// 0). The title, reels, icon and the one story per machine type and run follow the current
// machine type of GameUtils. GL thread only.
class GHMachineLoadingScreen : public lumora::LMRLoadingScreenDelegate {
public:
    static constexpr int kFiveReels = 5;
    static constexpr int kTransformationReels = 4;

    // Made with one reference, owned by the caller.
    GHMachineLoadingScreen();
    ~GHMachineLoadingScreen() override;

    void ScreenAnimatingIn() override;
    void ScreenAnimatingOut() override;

    // Fills the screen for the machine type opening now; the text goes to the loading-text label.
    // The machine's name is kept for reading back only: what is shown follows the machine type.
    void SetMachineText(const std::string& loadingText, const std::string& machineName);
    // Shows the icon file at the path; an empty path does nothing.
    void SetImage(const std::string& path);
    void DrawScreen();

    // The name the title and reel pictures use for a machine type (CREATION for unknown types),
    // and the type's story id.
    static const char* NameOfType(int type);
    static int StoryOfType(int type);

    const std::string& getLoadingText() const { return loadingText_; }
    const std::string& getMachineName() const { return machineName_; }
    const engine::Array* getReels() const { return reels_; }
    lumora::LMRBasicObject* getTitle() const { return title_; }
    lumora::LMRBasicObject* getIcon() const { return icon_; }
    lumora::LMRBasicObject* getBattleTag() const { return battleTag_; }
    lumora::LMRBasicObject* getBattleDescription() const { return battleDescription_; }
    lumora::LMRBMFontLabel* getLoadingTextLabel() const { return loadingTextLabel_; }
    const std::string& getTitleFrame() const { return titleFrame_; }

private:
    // A still picture of the frame centred on (x, y), its sheet's texture loaded and counted.
    lumora::LMRBasicObject* framePicture(const std::string& frame, float x, float y);
    void loadFrame(lumora::LMRBasicObject* object, const std::string& frame);
    static void drawIfVisible(lumora::LMRBasicObject* object);

    lumora::LMRBasicObject* background_ = nullptr;
    lumora::LMRBasicObject* title_ = nullptr;
    lumora::LMRBMFontLabel* loadingTextLabel_ = nullptr;
    lumora::LMRBMFontLabel* loadingLabel_ = nullptr;
    lumora::LMRBasicObject* icon_ = nullptr;
    lumora::LMRBasicObject* slotMachineIcon_ = nullptr;
    lumora::LMRBasicObject* machineScreen_ = nullptr;
    lumora::LMRBasicObject* machineGlow_ = nullptr;
    lumora::LMRBasicObject* battleTag_ = nullptr;
    lumora::LMRBasicObject* battleDescription_ = nullptr;
    engine::Array* reels_ = nullptr;
    float reelAreaX_ = 0.0f;
    float reelAreaY_ = 0.0f;
    bool iconSet_ = false;
    std::string loadingText_;
    std::string machineName_;
    std::string titleFrame_;
    // Every texture load this screen made, given back when it goes.
    std::vector<std::string> loadedTextures_;
};

}  // namespace oxb
