/*
 * Pairs a story's fields with its columns; the id is an integer and the rest is text.
 */
#include "studio/services/gamedata/sheets/OpenGraphVO.h"

namespace kestrane {

void OpenGraphVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(title, "title", false);
    SetVOVariable(object, "object", false);
    SetVOVariable(description, "description", false);
    SetVOVariable(machineName, "machineName", false);
    // action, actionType, object and objectName are four separate columns with similar keys, so
    // match each key to its field carefully.
    SetVOVariable(action, "action", false);
    SetVOVariable(objectName, "objectName", false);
    SetVOVariable(actionType, "actionType", false);
    SetVOVariable(imageURL, "imageURL", false);
}

}  // namespace kestrane
