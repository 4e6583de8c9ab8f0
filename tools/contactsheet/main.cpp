// zx-contactsheet OUT.png [--lang CODE] [--pages HEIGHT] [--preview]
// Draws every frame of every generated sheet (and the stand-alone pictures) into one labelled picture, or with
// --preview the main screens laid out from those frames.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "Fonts.h"
#include "Text.h"

int main(int argc, char** argv)
{
    std::string out, lang = "en", resources = ZX_RESGEN_DEFAULT_RESOURCES;
    int pages = 0;
    bool preview = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--lang" && i + 1 < argc) lang = argv[++i];
        else if (a == "--pages" && i + 1 < argc) pages = std::atoi(argv[++i]);
        else if (a == "--resources" && i + 1 < argc) resources = argv[++i];
        else if (a == "--preview") preview = true;
        else if (out.empty() && a[0] != '-') out = a;
        else {
            std::fprintf(stderr, "usage: zx-contactsheet OUT.png [--lang en|bh|th|ml] [--pages HEIGHT] [--preview] [--resources DIR]\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: zx-contactsheet OUT.png [--lang en|bh|th|ml] [--pages HEIGHT] [--preview] [--resources DIR]\n");
        return 2;
    }
    std::vector<std::string> fonts = resgen::findFonts();
    if (fonts.empty() || !resgen::initFonts(fonts)) return 1;
    bool ok = preview ? resgen::writeScreenPreview(resources, lang, out) : resgen::writeContactSheet(resources, lang, out, pages);
    return ok ? 0 : 1;
}
