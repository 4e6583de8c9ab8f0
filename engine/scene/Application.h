#pragma once

namespace engine {

// The game's application object; exactly one exists. The runner (or host) creates it, calls
// applicationDidFinishLaunching once, and the two background callbacks as the app loses or regains
// the screen.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live instance, or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
