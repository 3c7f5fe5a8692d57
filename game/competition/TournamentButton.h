#pragma once

#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace oxb {

// The lobby's tournament tile. So far it keeps the rectangle of its "Button" part for the lobby's
// tap test; it shows and updates nothing yet.
class TournamentButton : public engine::Object {
public:
    // One layout object of type "tournament", centred on (x, y).
    void LoadObjects(engine::String* name, int x, int y, int w, int h);
    void Update() {}
    void Draw() {}
    // Screen coordinates; false until the "Button" part is laid out.
    bool ContainsPoint(int x, int y) const;

private:
    bool hasButton_ = false;
    float left_ = 0.0f;
    float bottom_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

}  // namespace oxb
