/*
 * Passes the action name and its three float factors to SetVOVariable; the keys keep the members'
 * underscore spelling.
 */
#include "studio/services/gamedata/sheets/UserSegmentationVO.h"

namespace kestrane {

void UserSegmentationVO::SetVOVariables() {
    SetVOVariable(userAction, "userAction", false);
    SetVOVariable(activity_factor, "activity_factor", false);
    SetVOVariable(monetization_factor, "monetization_factor", false);
    SetVOVariable(virality_factor, "virality_factor", false);
}

}  // namespace kestrane
