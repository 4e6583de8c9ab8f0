// Text layout and drawing: any UTF-8 (Thai word breaks, missing glyphs, malformed bytes) in any box.
#include "FuzzSupport.h"

#include "engine/base/Utf8.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    static const std::string font = engine::FontLibrary::getInstance()->resolveFontPath("Helvetica");
    fuzz::Input in(data, size);
    engine::TextStyle style;
    // Sizes run from 4 to 63. The order of the reads from here on is the input format; changing it
    // gives stored inputs another meaning.
    style.fontSize = 4.f + in.byte() % 60;
    style.outlineWidth = in.byte() % 5;
    const uint8_t flags = in.byte();
    style.shadow = flags & 1;
    style.shadowBlur = (flags >> 1) % 4;
    // The top five bits give -16 to 15. Bit 7 also switches the height on below, so a box with a
    // height read from the input has an offset of 0 or more.
    style.shadowOffset = engine::Vec2(float(int(flags >> 3) - 16), -3.f);
    style.area.width = float(in.byte()) * 2.f;
    style.area.height = (flags & 0x80) ? float(in.byte()) : 0.f;
    style.hAlign = static_cast<engine::TextHAlign>(in.byte() % 3);
    style.vAlign = static_cast<engine::TextVAlign>(in.byte() % 3);
    const std::string text = in.rest();
    engine::TextImage image;
    if (engine::TextRasterizer::rasterize(text, font, style, true, image)) {
        FUZZ_CHECK(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4);
        FUZZ_CHECK(image.lineCount >= 0);
    }
    const size_t characters = engine::utf8::length(text);
    // Counting and cutting must agree on malformed bytes too: a prefix of all the characters has
    // to cover every byte.
    FUZZ_CHECK(engine::utf8::prefixBytes(text, characters) == text.size());
    return 0;
}
