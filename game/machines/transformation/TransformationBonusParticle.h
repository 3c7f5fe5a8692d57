#pragma once

#include <type_traits>

#include "game/offers/TweeningParticle.h"

namespace oxb {

using BonusCallback = void (engine::Object::*)();

// The particle the prize panel flies from a newly landed bonus symbol to its next step; the end of
// its flight calls a member function of its target (not retained: the panel owns the particle).
class TransformationBonusParticle : public TweeningParticle {
public:
    template <typename Target, typename Class>
    TransformationBonusParticle(Target* target, void (Class::*function)())
        : target_(static_cast<engine::Object*>(target)), function_(static_cast<BonusCallback>(function)) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the callback must be a member of the target, an engine object");
    }

    void TweenComplete() override;

private:
    engine::Object* target_;
    BonusCallback function_;
};

}  // namespace oxb
