/*
 * Keeps the applications as a stack: each new one becomes current, and destroying the current one
 * restores its predecessor.
 */
#include "engine/app/Application.h"

namespace engine {
namespace {
Application* gCurrent = nullptr;
}

Application::Application() : previous_(gCurrent) {
    gCurrent = this;
}

Application::~Application() {
    if (gCurrent == this) {
        gCurrent = previous_;
    }
}

Application* Application::sharedApplication() {
    return gCurrent;
}

}  // namespace engine
