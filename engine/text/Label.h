#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/TextAlignment.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

class Texture2D;

// A TrueType text node. The text is shaped and laid out at once (so the content size is right with no GL context) and
// drawn the first time it is shown with GL, into a slot of the shared label atlas (so labels batch together)
// or, when it is larger than an atlas page, into a texture of its own. Lengths (font size, outline width, shadow
// offset and blur, dimensions) are in design units. The content size is the laid-out text, outline included,
// or the dimensions when they are set (width only: the text wraps in it and the height follows the text).
// Node colour and opacity tint the picture; the text colour is the fill colour of the glyphs.
class Label : public Node {
public:
    // fontFile is found through the resource search; "Helvetica" and "Arial" name a free system font.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlign hAlign = TextHAlign::Left,
                                TextVAlign vAlign = TextVAlign::Top);
    Label();
    ~Label() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                     TextHAlign hAlign, TextVAlign vAlign);
    using Node::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
              TextHAlign hAlign, TextVAlign vAlign)
    {
        return initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign);
    }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    const std::string& getFontFile() const { return fontFile_; }
    // The font file actually used ("" when none could be found).
    const std::string& getFontPath() const { return fontPath_; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return style_.textColor; }
    void enableOutline(const Color4B& color, int width);
    void disableOutline();
    bool isOutlineEnabled() const { return outlineWidth_ > 0; }
    // color.a is the shadow's opacity; offset y points up.
    void enableShadow(const Color4B& color, const Size& offset, int blur);
    void disableShadow();
    bool isShadowEnabled() const { return style_.shadow; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign getHorizontalAlignment() const { return style_.hAlign; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign getVerticalAlignment() const { return style_.vAlign; }

    int getLineCount() const { return int(layout_.lines.size()); }
    // The shaped, broken text in bitmap pixels (the design size times the content scale factor); made when
    // the text, font, size, outline or dimensions change, never by drawing.
    const TextLayout& getTextLayout() const { return layout_; }
    // Lays out and draws the picture now (no GL needed); the texture is made from it when GL is current.
    const TextImage& renderImage();
    // The texture shown (an atlas page or the label's own); made on demand, null without GL or for empty text.
    Texture2D* getTexture();

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void relayout();
    void dropTexture();
    TextStyle pixelStyle() const;

    std::string text_;
    std::string fontFile_;
    std::string fontPath_;
    float fontSize_ = 12.f;
    int outlineWidth_ = 0;
    Size shadowOffset_;
    int shadowBlur_ = 0;
    Size dimensions_;
    TextStyle style_;  // colours and alignment; lengths are filled per layout in pixels
    TextLayout layout_;
    TextImage image_;
    bool imageDirty_ = true;
    RefPtr<Texture2D> texture_;  // only for a picture too large for the atlas
    LabelAtlas::Slot slot_;
    float layoutScale_ = 1.f;
};

} // namespace engine
