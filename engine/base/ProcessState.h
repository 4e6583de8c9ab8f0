#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Everything a process keeps outside its scene graph (singletons, caches, workers, static tables), each part
// registered once by the file that owns it, with how to forget it. A phone ends the process and all of it
// goes; tests and tools that play several launches in one process call resetProcess() between them instead,
// and resetAll() between runs that must not share even the device.
class ProcessState {
public:
    // When a part is forgotten. The background workers finish first, then what they handed to the main thread
    // runs and what was released is freed, and only then do the scenes leave the stage; a scene that starts
    // work as it leaves has that work finished too. The services, caches and the game's own state follow.
    enum Stage { Workers, Handovers, Releases, Scenes, Services, Caches, Game };
    // Whose state it is: the process's (gone with a relaunch), or the device's, the process runs on (its
    // folders, clock and settings, which a relaunch finds as they were).
    enum Scope { Process, Device };

    // Registers a part at static initialisation; keep one in the owner's source file.
    struct Part {
        Part(const char* name, Stage stage, Scope scope, std::function<void()> reset);
    };

    // Forgets every part of the process: what a relaunch starts without.
    static void resetProcess();
    // The process, then the device's parts: a fresh device.
    static void resetAll();
    // The registered parts' names, in the order they are forgotten.
    static std::vector<std::string> names();
};

} // namespace engine
