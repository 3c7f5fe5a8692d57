#include "engine/scene/Director.h"

#include "engine/base/AutoreleasePool.h"

namespace engine {

Director& Director::instance() {
    static Director* director = new Director();
    return *director;
}

void Director::drawFrame() {
    if (frameHandler_) {
        frameHandler_();
    }
    ++frameCount_;
    AutoreleasePool::instance().drain();
}

}  // namespace engine
