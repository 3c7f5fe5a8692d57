/*
 * Simulates the particles of one description and draws them as a single batch of quads.
 * Initialising sizes every array for the particle limit and writes the indices and texture
 * coordinates, which stay fixed; update() then emits, moves and removes particles, and draw()
 * rewrites positions and colours from them. The first count_ slots are the live ones, an invariant
 * that emission, removal and drawing share. Initialisation has to succeed before update() does
 * anything, and the random draws must keep their order for a seeded run to repeat.
 */
#include "engine/particles/ParticleSystem.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

constexpr const char* kTag = "ParticleSystem";
// Indices are 16-bit: 4 vertices a particle.
constexpr int kMaxParticles = std::numeric_limits<std::uint16_t>::max() / 4;
constexpr float kPi = 3.14159265358979f;

// -1 to 1 from the cosmetic stream.
float randomMinus1To1() {
    // The division maps 0 to -1 and 4294967295 to 1. It is done in double, which holds every
    // 32-bit integer exactly.
    const double unit = static_cast<double>(Random::cosmetic().next()) / 4294967295.0;
    return static_cast<float>(unit * 2.0 - 1.0);
}

// The argument order matters for NaN: std::max(0.0f, NaN) returns its first argument, so NaN comes
// out as 0.
float clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// Takes four draws even where a variance is 0, so editing a variance does not shift the random
// values that later particles get.
Color varied(const Color& value, const Color& variance) {
    // Drawn in a fixed order so a seeded run stays reproducible.
    const float r = value.r + variance.r * randomMinus1To1();
    const float g = value.g + variance.g * randomMinus1To1();
    const float b = value.b + variance.b * randomMinus1To1();
    const float a = value.a + variance.a * randomMinus1To1();
    return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

// The folder part of a path, with its "/", or empty.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One white texture is shared through the cache under a fixed key. The creating reference is
// released after the cache has the texture, so the returned pointer relies on the cache, and a
// user that keeps it must retain it.
Texture2D* whiteTexture() {
    const std::string key = "__particle_white__";
    TextureCache& cache = TextureCache::instance();
    if (Texture2D* texture = cache.textureForKey(key)) {
        return texture;
    }
    const std::uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    Texture2D* texture = Texture2D::createWithRGBA(white, 4, 4);
    if (!texture) {
        return nullptr;
    }
    cache.addTexture(texture, key);
    texture->release();
    return texture;
}

}  // namespace

// Gives back the reference that setTexture() took.
ParticleSystem::~ParticleSystem() {
    if (texture_) {
        texture_->release();
    }
}

// A failed init releases the only reference, so no half-built system escapes. The result is
// autoreleased: a caller that keeps it must retain it.
ParticleSystem* ParticleSystem::create(const std::string& descriptionFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(descriptionFile)) {
        system->release();
        return nullptr;
    }
    return autoreleased(system);
}

ParticleSystem* ParticleSystem::createWithDescription(const ParticleDescription& description,
                                                      Texture2D* texture) {
    auto* system = new ParticleSystem();
    if (!system->initWithDescription(description, texture)) {
        system->release();
        return nullptr;
    }
    return autoreleased(system);
}

bool ParticleSystem::initWithFile(const std::string& descriptionFile) {
    ParticleDescription description;
    if (!ParticleDescription::readFile(descriptionFile, description)) {
        return false;
    }
    Texture2D* texture = nullptr;
    if (!description.textureFileName.empty()) {
        // Description files name their image beside themselves; a bare asset name is the fallback.
        const std::string beside = folderOf(descriptionFile) + description.textureFileName;
        std::error_code error;
        // "fx/smoke.plist" naming "smoke.png" is tried as "fx/smoke.png". Only an absolute path is
        // checked on the file system directly; the error code overload reports trouble as "not
        // found" and does not throw.
        const bool found = beside[0] == '/' ? std::filesystem::is_regular_file(beside, error)
                                            : FileUtils::assetExists(beside);
        texture = TextureCache::instance().addImage(found ? beside : description.textureFileName);
    }
    return initWithDescription(description, texture);
}

bool ParticleSystem::initWithDescription(const ParticleDescription& description, Texture2D* texture) {
    if (description.maxParticles <= 0) {
        log(LogPriority::Error, kTag, "a particle system needs at least one particle");
        return false;
    }
    description_ = description;
    // The cap is 65535 / 4 = 16383 particles. It applies to the system's own copy, so
    // description() reports the capped number while the caller's stays as it was.
    if (description_.maxParticles > kMaxParticles) {
        log(LogPriority::Warn, kTag, "%d particles asked, %d kept", description_.maxParticles, kMaxParticles);
        description_.maxParticles = kMaxParticles;
    }
    // Has to precede the texture coordinates below, which depend on the texture's maxS() and
    // maxT().
    setTexture(texture ? texture : whiteTexture());
    const auto slots = static_cast<std::size_t>(description_.maxParticles);
    // For 100 particles this makes 1200 position, 800 texture coordinate and 1600 colour floats,
    // and 600 indices.
    particles_.assign(slots, Particle{});
    positions_.assign(slots * 4 * 3, 0.0f);
    texCoords_.assign(slots * 4 * 2, 0.0f);
    colors_.assign(slots * 4 * 4, 0.0f);
    indices_.resize(slots * 6);
    for (std::size_t i = 0; i < slots; ++i) {
        // The corners are bottom left, bottom right, top left, top right, in the order draw()
        // writes them. Slot 2 starts at vertex 8 and gets the triangles 8, 9, 10 and 9, 11, 10.
        // The last possible slot, 16382, ends at vertex 65531, still within 16 bits.
        const auto base = static_cast<std::uint16_t>(i * 4);
        const std::uint16_t quad[6] = {base,
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 2),
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 3),
                                       static_cast<std::uint16_t>(base + 2)};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    const float maxS = texture_ ? texture_->maxS() : 1.0f;
    const float maxT = texture_ ? texture_->maxT() : 1.0f;
    // Image rows run downward: the quad's bottom samples the larger t.
    const float quadTexCoords[8] = {0, maxT, maxS, maxT, 0, 0, maxS, 0};
    for (std::size_t i = 0; i < slots; ++i) {
        std::copy(quadTexCoords, quadTexCoords + 8, texCoords_.begin() + static_cast<std::ptrdiff_t>(i * 8));
    }
    // The source position moves the node itself, so particles start around the local origin. It
    // replaces a position set earlier; a caller placing the system has to do so after
    // initialising.
    setPosition(description_.sourcePosition);
    resetSystem();
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
}

// Old slots need no clearing: with count_ at 0 they are dead, and addParticle() overwrites every
// field when it reuses one.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    count_ = 0;
}

// Leaves count_ alone, so update() goes on ageing the live particles until the last one dies.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = description_.duration;
    emitCounter_ = 0.0f;
}

void ParticleSystem::addParticle() {
    // There must be a free slot; update() checks this before each call.
    Particle& p = particles_[count_++];
    const ParticleDescription& d = description_;
    // A variance larger than the life can push the sum below 0. Such a particle gets a life of 0
    // and is removed in the same update() that emitted it.
    p.timeToLive = std::max(0.0f, d.life + d.lifeVariance * randomMinus1To1());
    p.position.x = d.sourcePositionVariance.x * randomMinus1To1();
    p.position.y = d.sourcePositionVariance.y * randomMinus1To1();
    const Color start = varied(d.startColor, d.startColorVariance);
    const Color end = varied(d.finishColor, d.finishColorVariance);
    p.color = start;
    const float startSize = std::max(0.0f, d.startSize + d.startSizeVariance * randomMinus1To1());
    float endSize = startSize;
    // Keeping the start size also skips a random draw, so a particle takes 14 draws in this case
    // and 15 otherwise.
    if (d.finishSize != ParticleDescription::kSameAsStart) {
        endSize = std::max(0.0f, d.finishSize + d.finishSizeVariance * randomMinus1To1());
    }
    p.size = startSize;
    const float radians = (d.angle + d.angleVariance * randomMinus1To1()) * kPi / 180.0f;
    const float speed = d.speed + d.speedVariance * randomMinus1To1();
    p.direction = {std::cos(radians) * speed, std::sin(radians) * speed};
    // The rates spread the whole change over this particle's own life: alpha going from 1 to 0 in
    // 2 seconds gives -0.5 per second. The test keeps a life of 0 from dividing by zero.
    if (p.timeToLive > 0.0f) {
        const float perSecond = 1.0f / p.timeToLive;
        p.deltaColor = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                        (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};
        p.deltaSize = (endSize - startSize) * perSecond;
    } else {
        p.deltaColor = {0, 0, 0, 0};
        p.deltaSize = 0.0f;
    }
}

void ParticleSystem::update(float dt) {
    // The negated comparison turns away NaN as well as negative steps; a step of 0 is allowed.
    if (particles_.empty() || !(dt >= 0.0f)) {
        return;
    }
    if (active_ && description_.emissionRate > 0.0f) {
        const float interval = 1.0f / description_.emissionRate;
        // Time stops adding up while all slots are taken; otherwise a long full spell would be
        // followed by a burst as slots came free.
        if (count_ < particles_.size()) {
            emitCounter_ += dt;
        }
        // What is left of the time carries over. At 50 per second the interval is 0.02, so a step
        // of 0.05 emits two particles and leaves about 0.01 for the next step.
        while (count_ < particles_.size() && emitCounter_ > interval) {
            addParticle();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // Checked after emitting, so the step that passes the duration still emits its share.
        if (description_.duration != ParticleDescription::kForever && description_.duration < elapsed_) {
            stopSystem();
        }
    }
    std::size_t i = 0;
    // Particles emitted just above are in this range too and age by the full step at once.
    while (i < count_) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.0f) {
            // Velocity changes before position, so gravity already counts in this step: from rest,
            // -100 over 0.1 seconds gives a velocity of -10 and a move of -1. Swapping the two
            // would alter every path.
            p.direction.x += description_.gravity.x * dt;
            p.direction.y += description_.gravity.y * dt;
            p.position.x += p.direction.x * dt;
            p.position.y += p.direction.y * dt;
            // Colours may drift slightly outside 0 to 1 here; draw() clamps them.
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            ++i;
        } else {
            // The last live particle takes the dead one's slot.
            particles_[i] = particles_[count_ - 1];
            // The index stays put so that the particle moved into this slot gets its own update
            // next. Removal therefore changes the drawing order.
            --count_;
        }
    }
}

void ParticleSystem::draw() {
    if (count_ == 0 || !texture_ || !GLState::drawsEnabled()) {
        return;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        const float half = p.size / 2.0f;
        const float left = p.position.x - half;
        const float right = p.position.x + half;
        const float bottom = p.position.y - half;
        const float top = p.position.y + half;
        // Twelve floats a particle: four corners of x, y, z, in the order the fixed indices and
        // texture coordinates expect.
        float* v = &positions_[i * 12];
        v[0] = left, v[1] = bottom, v[2] = 0;
        v[3] = right, v[4] = bottom, v[5] = 0;
        v[6] = left, v[7] = top, v[8] = 0;
        v[9] = right, v[10] = top, v[11] = 0;
        // Premultiplied, as the engine's textures are.
        const float a = clamp01(p.color.a) * static_cast<float>(opacity()) / 255.0f;
        // The alpha above already includes the node's opacity, so fading the node dims the colour
        // too: red 1 at alpha 0.5 and opacity 128 gives about 0.25 for both.
        const float r = clamp01(p.color.r) * a;
        const float g = clamp01(p.color.g) * a;
        const float b = clamp01(p.color.b) * a;
        float* c = &colors_[i * 16];
        for (int k = 0; k < 4; ++k) {
            c[k * 4 + 0] = r;
            c[k * 4 + 1] = g;
            c[k * 4 + 2] = b;
            c[k * 4 + 3] = a;
        }
    }
    ShaderProgram* program = texture_->shaderProgram();
    if (!program) {
        return;
    }
    // The program must be current before its uniforms are set, since GL writes uniforms to the
    // program in use.
    program->use();
    program->setUniformsForBuiltins();
    GLState::bindTexture2D(texture_->name());
    // Descriptions name straight-alpha sources; the engine's textures are premultiplied.
    const unsigned source = description_.blendSource == GL_SRC_ALPHA ? GL_ONE : description_.blendSource;
    // The vertex colours are already multiplied by alpha. Keeping GL_SRC_ALPHA would apply it
    // twice, so red 1 at alpha 0.5 would add 0.25 where 0.5 is meant.
    GLState::blendFunc(source, description_.blendDestination);
    GLState::enableVertexAttribs(kVertexAttribFlagPosColorTex);
    // These are client-side arrays: GL reads the vectors during glDrawElements, so they must not
    // be resized before that call. With a buffer object bound, the pointers would be taken as
    // offsets into it.
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, 0, positions_.data());
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords_.data());
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, colors_.data());
    // Six indices for each live particle; slots from count_ on hold stale vertices and are left
    // out.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count_ * 6), GL_UNSIGNED_SHORT, indices_.data());
    GLState::blendDefault();
}

}  // namespace engine
