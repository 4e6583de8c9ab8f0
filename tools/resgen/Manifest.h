#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Texts.h"

namespace resgen {

struct FrameDef {
    std::string name;
    std::function<Image(Lang)> draw;   // at the 2048 resolution
    bool perLanguage = false;          // carries words
    bool trim = true;
    std::function<Image()> draw1024;   // only for pictures whose pixel size matters (touch targets)
};

struct SheetDef {
    std::string name;
    std::vector<FrameDef> frames;
    bool perLanguage() const;
};

struct PictureDef {
    std::string file;                  // ".jpg" files are written as JPEG
    std::function<Image(Lang)> draw;
    bool perLanguage = false;
};

const std::vector<SheetDef>& sheetManifest();
const std::vector<PictureDef>& pictureManifest();

} // namespace resgen
