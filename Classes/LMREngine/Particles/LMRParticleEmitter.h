#pragma once

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/String.h"

namespace engine {
class ParticleSystem;
}

namespace lumora {

// Puts an engine particle system, read from name + ".plist", into the display-object tree: it is
// drawn at the object's place in the drawing list and follows its scale and, on a parallax layer,
// the screen's zoom. The object draws no quad of its own, so neither SetVisible nor the alpha hides
// the particles; setActive(false) stops new ones. The particles advance only through
// updateWithDelta or Update. A description that cannot be read leaves an emitter that draws nothing.
class LMRParticleEmitter : public LMRBasicObject {
public:
    // At (100, 100).
    explicit LMRParticleEmitter(const engine::String* name);
    // At the display object's start position; the flag is not used.
    LMRParticleEmitter(const engine::String* name, bool unused);
    ~LMRParticleEmitter() override;

    // True from the start: a new system emits.
    virtual bool getActive() const { return active_; }
    // True restarts the system from its beginning, false stops its emission.
    void setActive(bool active);
    void stopParticleEmitter();
    // Layer 1 whatever the argument: the emitter moves with the camera and zoom.
    void setLayer(int layer);
    void updateWithDelta(float dt);
    void Update(int step);
    // The object's position; the particle system sits at the middle of its content inside it.
    void SetPosition(float x, float y);
    // Emission angle in degrees.
    void SetAngle(float degrees);

    void PreDraw() override;
    void PostDraw() override;
    void SetScalingFactor(float scale) override;
    void SetScaleX(float scale) override;
    void SetScaleY(float scale) override;
    // Alpha 1 or 0; the visible flag stays.
    void SetVisible(bool visible) override;

    engine::ParticleSystem* GetParticleSystem() const { return particleSystem_; }

private:
    void load(const engine::String* name);

    engine::ParticleSystem* particleSystem_ = nullptr;  // one reference held
    bool active_ = true;
};

}  // namespace lumora
