// The lookup of a build without fontconfig (ZX_FONT_LOOKUP=fontlist, the phone's): the system's font list.
#include "engine/text/SystemFonts.h"

#include <cstdlib>

namespace engine {

std::unique_ptr<SystemFonts> makeSystemFonts()
{
    const char* root = std::getenv("ANDROID_ROOT");
    const std::string system = root && *root ? root : "/system";
    return makeFontListFonts(system + "/etc/fonts.xml", system + "/fonts");
}

} // namespace engine
