/*
 * Reports a revenue amount by passing it as one float to a static void method of kJavaClass.
 */
#include "game/analytics/AdjustAdapter.h"

#include "engine/java/JavaPart.h"

namespace oxb {

void AdjustAdapter::Initialize(bool) {}

void AdjustAdapter::TrackRevenue(float amount) {
    engine::JavaPart::callStaticVoid(kJavaClass, "TrackRevenue", "(F)V",
                                     {engine::JavaValue::floating(amount)});
}

}  // namespace oxb
