#pragma once

#include "engine/base/Object.h"

namespace lumora {
class LMRGameScreen;
}

namespace kestrane {

// The loading stub, which loads and reloads the game. So far it keeps what it is asked: the screen
// to show after a reload. The loading screen and sequences come with the start-up loading.
class KELoadingStub : public engine::Object {
public:
    static KELoadingStub* GetInstance();

    // Reloads the game and shows the screen afterwards; takes one reference of its own.
    void ReloadWith(lumora::LMRGameScreen* screen);

    // The screen of the last ReloadWith, and how many were asked.
    lumora::LMRGameScreen* reloadScreen() const { return reloadScreen_; }
    int reloadRequests() const { return reloadRequests_; }
    // Drops the screen and the count. For tests.
    void Reset();

private:
    KELoadingStub() = default;
    ~KELoadingStub() override;

    lumora::LMRGameScreen* reloadScreen_ = nullptr;
    int reloadRequests_ = 0;
};

}  // namespace kestrane
