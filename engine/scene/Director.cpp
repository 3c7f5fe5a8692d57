#include "engine/scene/Director.h"

#include <GLES2/gl2.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Layer.h"

namespace engine {

Director& Director::instance() {
    static Director* director = new Director();
    return *director;
}

void Director::setRenderContext(RenderContext* context) {
    context_ = context;
    GLState::invalidate();
}

SoftKeyboard* Director::keyboard() const {
    if (keyboard_) {
        return keyboard_;
    }
    return context_ ? context_->keyboard() : nullptr;
}

Size Director::winSize() const {
    if (context_) {
        return {static_cast<float>(context_->width()), static_cast<float>(context_->height())};
    }
    return fallbackSize_;
}

void Director::runWithScene(Scene* scene) {
    assignRetained(next_, scene);
}

void Director::end() {
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        running_->onExit();
        running_->release();
        running_ = nullptr;
    }
}

void Director::mainLoop() {
    if (!paused_) {
        drawFrame();
    }
}

void Director::drawFrame() {
    if (next_) {
        if (running_) {
            running_->onExit();
            running_->release();
        }
        running_ = next_;
        next_ = nullptr;
        running_->onEnter();
    }
    if (context_) {
        const bool drawing = GLState::drawsEnabled();
        if (drawing) {
            context_->bindSurface();
            GLState::disableScissor();
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            GLState::blendDefault();
        }
        MatrixStack& matrices = MatrixStack::instance();
        matrices.reset();
        const Size size = winSize();
        matrices.setOrthographic2D(size.width, size.height);
        if (running_) {
            running_->visit();
        }
        // A headless context never swaps, and a software GL keeps every queued draw (with its copy
        // of our client-side vertex arrays) until something flushes: unflushed, a long headless run
        // grew by gigabytes. Every fourth frame bounds it nearly as every frame did (a held lobby
        // keeps about 30 MB more), at well under half the cost: the software GL drops an unflushed
        // frame's draws at the next frame's full clear; every eighth frame lets the growth back.
        // No one sees those frames: a screenshot's read-back and a window's swap flush their own.
        constexpr std::uint64_t kFramesPerFlush = 4;
        if (drawing && frameCount_ % kFramesPerFlush == kFramesPerFlush - 1) {
            glFlush();
        }
    }
    if (frameHandler_) {
        frameHandler_();
    }
    ++frameCount_;
    AutoreleasePool::instance().drain();
}

}  // namespace engine
