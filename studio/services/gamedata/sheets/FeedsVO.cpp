/*
 * Pairs a feed post's fields with its columns; apart from the integer id they are all text,
 * actions included.
 */
#include "studio/services/gamedata/sheets/FeedsVO.h"

namespace kestrane {

void FeedsVO::SetVOVariables() {
    SetVOVariable(id, "id", false);
    SetVOVariable(name, "name", false);
    SetVOVariable(link, "link", false);
    SetVOVariable(picture, "picture", false);
    SetVOVariable(caption, "caption", false);
    SetVOVariable(description, "description", false);
    SetVOVariable(actions, "actions", false);
}

}  // namespace kestrane
