#pragma once

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The why-no-purchase survey, opened when a purchase was cancelled. So far the least form: recorded
// ("GLHSurveyPopUp") and showing the shared frame; its content comes with its subsystem.
class GLHSurveyPopUp : public StandInPopUp {
public:
    GLHSurveyPopUp();
};

}  // namespace oxb
