/*
 * Forwards a display object's position, angle, scale and drawing to one particle system, which
 * load creates and the destructor gives up. The forwarding methods check for a null system, so an
 * emitter without one still behaves as an empty display object. During drawing PreDraw has to come
 * before PostDraw, which visits the system.
 */
#include "LMREngine/Particles/LMRParticleEmitter.h"

#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/GLState.h"

namespace lumora {

LMRParticleEmitter::LMRParticleEmitter(const engine::String* name) {
    load(name);
    // Placed after load, because SetPosition also positions the particle system and needs it to
    // exist.
    SetPosition(100, 100);
}

LMRParticleEmitter::LMRParticleEmitter(const engine::String* name, bool /*unused*/) {
    load(name);
}

LMRParticleEmitter::~LMRParticleEmitter() {
    if (particleSystem_ != nullptr) {
        particleSystem_->release();
    }
}

void LMRParticleEmitter::load(const engine::String* name) {
    // The name "smoke" gives "smoke.plist"; a null name is treated as an empty one.
    const std::string file =
        LMRString::stringByAppendingString(name ? name->text() : std::string(), ".plist");
    particleSystem_ = engine::ParticleSystem::create(file);
    if (particleSystem_ != nullptr) {
        particleSystem_->retain();
    }
}

void LMRParticleEmitter::setActive(bool active) {
    active_ = active;
    // There is no check for a change: passing true again restarts a system that is already
    // running.
    if (active) {
        if (particleSystem_ != nullptr) {
            particleSystem_->resetSystem();
        }
    } else {
        stopParticleEmitter();
    }
}

void LMRParticleEmitter::stopParticleEmitter() {
    if (particleSystem_ != nullptr) {
        particleSystem_->stopSystem();
    }
}

void LMRParticleEmitter::setLayer(int /*layer*/) {
    SetObjectLayer(1);
}

void LMRParticleEmitter::updateWithDelta(float dt) {
    if (particleSystem_ != nullptr) {
        particleSystem_->update(dt);
    }
}

void LMRParticleEmitter::Update(int step) {
    updateWithDelta(static_cast<float>(step));
}

void LMRParticleEmitter::SetPosition(float x, float y) {
    LMRBasicObject::SetPosition(x, y);
    if (particleSystem_ != nullptr) {
        const float factor = EngineUtils::GetInstance()->getResolutionHandler();
        // The system ignores x and y and gets half its content size times the factor: a content
        // width of 200 at factor 0.5 gives 50.
        const engine::Size& content = particleSystem_->contentSize();
        particleSystem_->setPosition(content.width / 2.0f * factor, content.height / 2.0f * factor);
    }
}

void LMRParticleEmitter::SetAngle(float degrees) {
    if (particleSystem_ != nullptr) {
        particleSystem_->setAngle(degrees);
    }
}

void LMRParticleEmitter::PreDraw() {
    // The particles are drawn in PostDraw instead of the object's quad.
    visible_ = false;
}

void LMRParticleEmitter::PostDraw() {
    if (particleSystem_ == nullptr) {
        return;
    }
    // Rebuilt from the object's own scale at each draw, so the zoom does not pile up: scale 2 at
    // zoom 1.5 gives 3 every time. Layer 0 keeps the scale last set.
    if (objectLayer_ != 0.0f) {
        const float zoom = EngineUtils::GetInstance()->getScreenZoomFactor();
        particleSystem_->setScaleX(scaleX_ * zoom);
        particleSystem_->setScaleY(scaleY_ * zoom);
    }
    particleSystem_->visit();
    // Puts the default blending back for whatever is drawn after the particles.
    engine::GLState::blendDefault();
}

void LMRParticleEmitter::SetScalingFactor(float scale) {
    LMRBasicObject::SetScalingFactor(scale);
    if (particleSystem_ != nullptr) {
        particleSystem_->setScale(scale);
    }
}

void LMRParticleEmitter::SetScaleX(float scale) {
    LMRBasicObject::SetScaleX(scale);
    if (particleSystem_ != nullptr) {
        particleSystem_->setScaleX(scale);
    }
}

void LMRParticleEmitter::SetScaleY(float scale) {
    LMRBasicObject::SetScaleY(scale);
    if (particleSystem_ != nullptr) {
        particleSystem_->setScaleY(scale);
    }
}

void LMRParticleEmitter::SetVisible(bool visible) {
    SetAlpha(visible ? 1.0f : 0.0f);
}

}  // namespace lumora
