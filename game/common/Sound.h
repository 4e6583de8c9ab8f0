#pragma once

#include <map>
#include <string>

// Music and effects by name over the engine's audio facility, with the game's sound switch.
// One table serves both kinds (names are unique across them). All state is static.
class Sound {
public:
    static bool bSoundOn;
    static float pervVolumn;  // music volume saved while muted

    static void registerBGM(const std::string& name, const std::string& file);
    static void registerSFX(const std::string& name, const std::string& file);
    // The file registered under a name, "" when none.
    static std::string fileForName(const std::string& name);

    static void playBGM(const std::string& name);
    static void playSFX(const std::string& name);
    static void stopBGM();
    // on = true restores the saved volume; on = false saves and silences, only while the volume is above 0.
    static void mute(bool on);
    // Not persisted: every start begins with sound on.
    static void setSound(bool on);
    static bool isSoundOn() { return bSoundOn; }
    static void setSoundVolume(float volume);

    // Empties the table and restores the switch (tests).
    static void reset();

private:
    static std::map<std::string, std::string>& table();
};
