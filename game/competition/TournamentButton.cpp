#include "game/competition/TournamentButton.h"

namespace oxb {

void TournamentButton::LoadObjects(engine::String* name, int x, int y, int w, int h) {
    if (name == nullptr || name->text().find("Button") == std::string::npos) {
        return;
    }
    hasButton_ = true;
    width_ = static_cast<float>(w);
    height_ = static_cast<float>(h);
    left_ = static_cast<float>(x) - width_ / 2.0f;
    bottom_ = static_cast<float>(y) - height_ / 2.0f;
}

bool TournamentButton::ContainsPoint(int x, int y) const {
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    return hasButton_ && px >= left_ && px <= left_ + width_ && py >= bottom_ && py <= bottom_ + height_;
}

}  // namespace oxb
