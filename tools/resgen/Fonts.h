#pragma once

#include <string>
#include <vector>

namespace resgen {

// The installed fonts every picture is drawn with, asked of fontconfig: DejaVu Sans Bold (also copied as the
// game's label font) and, for Thai words, Loma Bold. Only those exact faces, so the generated files stay the
// same from machine to machine; empty (logged) without DejaVu Sans Bold. Without Loma Bold, Thai words on
// pictures are missing (warned).
std::vector<std::string> findFonts();

} // namespace resgen
