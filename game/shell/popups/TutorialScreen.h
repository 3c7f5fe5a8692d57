#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

// The first-play tutorial popup, opened at a step (the machines open step 3). So far the shared
// popup frame that keeps its step and closes with its button; the tutorial's pages come with it.
class TutorialScreen : public PopUp {
public:
    explicit TutorialScreen(int step) : step_(step) {}

    int GetStep() const { return step_; }

private:
    int step_;
};

}  // namespace oxb
