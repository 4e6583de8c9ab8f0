#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Texts.h"

namespace resgen {

struct FrameSpec {
    std::string name;
    std::function<Image(Lang)> draw;   // at the 2048 resolution
    bool perLanguage = false;          // carries words
    bool trim = true;
    std::function<Image()> draw1024;   // only for pictures whose pixel size matters (touch targets)
};

struct SheetSpec {
    std::string name;
    std::vector<FrameSpec> frames;
    bool perLanguage() const;
};

struct PictureSpec {
    std::string file;                  // ".jpg" files are written as JPEG
    std::function<Image(Lang)> draw;
    bool perLanguage = false;
};

const std::vector<SheetSpec>& sheetManifest();
const std::vector<PictureSpec>& pictureManifest();

} // namespace resgen
