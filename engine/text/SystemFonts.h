#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The fonts the system offers: a sans-serif face standing in for "Helvetica" and "Arial", and, for a
// character a label's font lacks, the faces that may have it. One lookup per platform behind this interface:
// fontconfig on the desktop, the system's font list (fonts.xml) on the phone. Weights are OpenType's (100 to
// 900, 400 regular, 700 bold). Main thread.
class SystemFonts {
public:
    struct Face {
        std::string path;
        int index = 0;        // in a collection file
        int weight = -1;      // -1: not known to the lookup
        bool italic = false;
        bool covers = false;  // the lookup knows the face has the character (else it must be looked at)
    };

    virtual ~SystemFonts() = default;
    // The regular upright sans-serif face; an empty path when there is none.
    virtual Face sans() = 0;
    // Faces that may draw the character, best first for that weight and slant.
    virtual std::vector<Face> fallbacks(char32_t codePoint, int weight, bool italic) = 0;
};

// The build's lookup: fontconfig's configuration, or the phone's font list ($ANDROID_ROOT/etc/fonts.xml with
// the files in $ANDROID_ROOT/fonts, /system unless ANDROID_ROOT says otherwise).
std::unique_ptr<SystemFonts> makeSystemFonts();

// The phone's font list (Android's fonts.xml: families of fonts, each a file of the font folder with its
// weight, style and collection index; the families in fallback order, the first one the sans-serif). Read
// once; a list that cannot be read offers nothing (logged).
std::unique_ptr<SystemFonts> makeFontListFonts(const std::string& fontsXml, const std::string& fontFolder);

} // namespace engine
