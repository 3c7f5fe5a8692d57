/*
 * Ends a particle's flight by calling the stored member function on its target.
 */
#include "game/machines/transformation/TransformationBonusParticle.h"

namespace oxb {

void TransformationBonusParticle::TweenComplete() {
    if (target_ != nullptr && function_ != nullptr) {
        (target_->*function_)();
    }
}

}  // namespace oxb
