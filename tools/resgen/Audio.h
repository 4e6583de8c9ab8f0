#pragma once

#include <string>

namespace resgen {

// Music, effects and the character voices as MP3 files under dir. espeakProgram may be empty: the voices are
// then chirps instead of speech.
bool writeSounds(const std::string& dir, const std::string& espeakProgram);

extern const char* const kMainMusicFile;

} // namespace resgen
