#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

class HostOverlay;

// The desktop's host activity: a Java VM running the desktop host classes at the host's class paths, so the
// game's bridge calls reach them through JNI as on the phone. The VM library is loaded at run time: without
// one the runner runs with every host call skipped.
class DesktopHost {
public:
    struct Options {
        std::string classPath;
        std::string writable;
        bool window = false;
        bool services = false;               // the maker's services may be reached
        bool verbose = false;                // the host's debug lines too (what analytics would record)
        std::string peer;                    // HOST:PORT invited by the invite button
        int peerPort = 0;                    // invitations are received here (0: none)
        std::vector<std::string> settings;   // KEY=VALUE overrides of the host's settings
    };

    // Starts the VM and the host; null with the reason in `why` when it cannot.
    static std::unique_ptr<DesktopHost> start(const Options& options, std::string& why);
    ~DesktopHost();

    // Engine thread, before every frame: runs the host's queued callbacks and the overlay's clock.
    void frame();
    HostOverlay& overlay() { return *overlay_; }

private:
    DesktopHost();
    bool call(const char* cls, const char* method, const char* signature, ...);

    JavaVM* vm_ = nullptr;
    jclass host_ = nullptr;
    jmethodID pump_ = nullptr;
    std::unique_ptr<HostOverlay> overlay_;
};
