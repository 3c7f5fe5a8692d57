#pragma once

namespace engine {

// The game's application object: the host calls these hooks when the app has finished launching
// and around its background periods. One instance per process, made by the game's main code.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application made last and not yet destroyed, or null.
    static Application* sharedApplication();

    // Sets up the director and runs the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    Application* previous_;
};

}  // namespace engine
