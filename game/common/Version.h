#pragma once

// The game's version as shown to the platform services.
class Version {
public:
    static const char* getVersion() { return "1.6"; }
    static int getBuild() { return 232; }
};
