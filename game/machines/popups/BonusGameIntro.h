#pragma once

#include <cstdint>
#include <type_traits>

#include "LMREngine/Screens/LMRGameScreen.h"

namespace oxb {

enum bonusIntroType : std::int32_t { BonusIntroFire = 0, BonusIntroIce = 1 };

// The bonus title between a spin that lands a bonus and the bonus machine: the title's first part
// shrinks from twice its size while it fades in over the darkening background, then the second
// part does the same, both hold 60 frames, then the second and the first part grow back while
// they fade out with the background; about 140 frames in all. At the end it asks to leave the
// stack and calls back its target in that same frame, so a screen the callback pushes lands above
// the intro before the intro goes. Draws its layout, takes no touches. GL thread only.
class BonusGameIntro : public lumora::LMRGameScreen {
public:
    using Callback = void (engine::Object::*)();
    static constexpr float kStartScale = 2.0f;
    static constexpr float kStep = 0.05f;
    static constexpr int kHoldFrames = 60;

    BonusGameIntro(bonusIntroType type, engine::Object* target, Callback callback);
    template <typename Target, typename Class>
    BonusGameIntro(bonusIntroType type, Target* target, void (Class::*callback)())
        : BonusGameIntro(type, static_cast<engine::Object*>(target), static_cast<Callback>(callback)) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the callback must be a member of the target, an engine object");
    }

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Exit();

    int getIntroPhase() const { return introPhase; }
    float getNameScale() const { return nameScale; }
    float getBonusScale() const { return bonusScale; }
    lumora::LMRBasicObject* getNameObject() const { return nameObject; }
    lumora::LMRBasicObject* getBonusObject() const { return bonusObject; }
    lumora::LMRBasicObject* getBackgroundObject() const { return backgroundObject; }

private:
    engine::Object* completionTarget;  // not owned
    Callback completionCallback;
    bonusIntroType introType;
    // Layout objects, owned by the screen's display list.
    lumora::LMRBasicObject* nameObject = nullptr;
    lumora::LMRBasicObject* bonusObject = nullptr;
    lumora::LMRBasicObject* backgroundObject = nullptr;
    float nameScale = kStartScale;
    float bonusScale = kStartScale;
    std::int32_t introPhase = 1;
    std::int32_t holdFrames = 0;
};

}  // namespace oxb
