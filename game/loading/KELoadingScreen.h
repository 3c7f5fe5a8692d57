#pragma once

#include <cstdint>

#include "LMREngine/Screens/LMRGameScreen.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {
class NoNetworkScreen;
}

namespace kestrane {

// The screen shown while the game loads, at start-up and on every reload. It points the JSON-RPC
// client at the game server, configures the store, has the stub run the start-up sequence and adds
// the game's own steps: the machine configuration, the machine archives packed with the app (first
// loading of a run only) and a closing step. Its meter follows the stub's progress reports at most
// half a percent a frame, with the flame at its tip; a status line says how the player signs in, and
// "Having Trouble ?" / "Contact Support" opens a support ticket. A step past its start limit brings
// the connection-lost popup, whose closing retries the step. Once the bar is full and the closing
// step has run, the stub shows the screen the game was asked to show.
class KELoadingScreen : public lumora::LMRGameScreen {
public:
    static constexpr const char* kLayout = "LoadingScreen";
    static constexpr const char* kFont = "AdobeClean-BoldSemiCn_12";

    // Has the stub make this screen for every load.
    static void Install();

    KELoadingScreen();
    ~KELoadingScreen() override;

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    void HandleBackButton() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    void CheckFBSessionState();
    void UpdateProgression(engine::Object* payload);
    void SavePushKeytoBlob(engine::Object*);
    void OnRetryFailed(engine::Object*);
    void RetryProcess();

    // The game-specific steps.
    void GetMachineAssetData(engine::Object*);
    void GetMachineAssetDataSuccess(engine::Object* result);
    void GetMachineAssetDataFailed(engine::Object* payload);
    void ExtractDefaultMachineAssets(engine::Object*);
    void LoadingCompleted(engine::Object*);
    void GameSpecificLoadingInProgress(engine::Object*) {}
    void GameSpecificLoadingInCompleted(engine::Object*);

    float shownPercent() const { return shownPercent_; }
    float targetPercent() const { return targetPercent_; }
    bool isReady() const { return ready_; }
    lumora::LMRBasicObject* meter() const { return meter_; }
    lumora::LMRBasicObject* flame() const { return flame_; }
    lumora::LMRBMFontLabel* statusLabel() const { return statusLabel_; }
    lumora::LMRBMFontLabel* supportLabel() const { return supportLabel_; }
    lumora::LMRBMFontLabel* troubleLabel() const { return troubleLabel_; }

private:
    bool insideLink(int x, int y);
    // The screen that takes this screen's machine-configuration answer: itself while its steps are
    // queued, else a newer screen whose own call is outstanding, else none.
    KELoadingScreen* answerTaker();
    // Drops the reference held while the call was out.
    void finishCall();
    void addGameSpecificSteps();

    lumora::LMRBasicObject* meter_ = nullptr;
    lumora::LMRBasicObject* flame_ = nullptr;
    float meterX_ = 0.0f, meterY_ = 0.0f, meterWidth_ = 0.0f, meterHeight_ = 0.0f;
    float shownPercent_ = 0.0f;
    float stepWidth_ = 0.0f;
    float currentWidth_ = 0.0f;
    float targetPercent_ = 0.0f;
    float leftEdge_ = 0.0f;
    bool ready_ = false;
    bool loadingCompleted_ = false;
    bool backgroundLoaded_ = false;
    bool callInFlight_ = false;
    lumora::LMRBMFontLabel* troubleLabel_ = nullptr;
    lumora::LMRBMFontLabel* supportLabel_ = nullptr;
    lumora::LMRBMFontLabel* statusLabel_ = nullptr;
    oxb::NoNetworkScreen* retryPopup_ = nullptr;  // retained while it may call back
};

}  // namespace kestrane
