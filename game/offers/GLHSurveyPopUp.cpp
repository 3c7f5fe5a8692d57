#include "game/offers/GLHSurveyPopUp.h"

namespace oxb {

GLHSurveyPopUp::GLHSurveyPopUp() : StandInPopUp("GLHSurveyPopUp") {}

}  // namespace oxb
