/*
 * Takes a label from settings to layout, from layout to pixels and from pixels to a texture, each
 * stage made from the one before. Setters that can change the text's size lay it out again at
 * once, while those that change only its look mark the picture dirty. Drawing with GL asks
 * getTexture, which reuses a live texture or atlas slot and otherwise goes through renderImage and
 * uploads the result. A picture lives either in slot_ or in texture_, and its pixels are let go
 * after the upload.
 */
#include "engine/text/Label.h"

#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign)
{
    return createAutoreleased<Label>(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label::Label() = default;
Label::~Label() { dropTexture(); }

void Label::dropTexture()
{
    texture_.reset();
    LabelAtlas::instance().release(slot_);
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                        TextHAlign hAlign, TextVAlign vAlign)
{
    if (!Node::init()) return false;
    fontFile_ = fontFile;
    fontPath_ = FontLibrary::getInstance()->resolveFontPath(fontFile);
    // Without a font that opens, init fails before the text is stored or laid out.
    if (fontPath_.empty() || !FontLibrary::getInstance()->faceForPath(fontPath_)) return false;
    text_ = text;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    style_.hAlign = hAlign;
    style_.vAlign = vAlign;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Comes last because the layout reads the text, font, size, dimensions and alignment set
    // above.
    relayout();
    return true;
}

TextStyle Label::pixelStyle() const
{
    const float s = layoutScale_;
    TextStyle style = style_;
    style.fontSize = fontSize_ * s;
    // An outline that is on never rounds away: width 1 at scale 0.4 gives 0, which is raised to 1
    // pixel.
    style.outlineWidth = outlineWidth_ > 0 ? std::max(1, int(std::lround(float(outlineWidth_) * s))) : 0;
    style.shadowOffset = Vec2(shadowOffset_.width * s, shadowOffset_.height * s);
    style.shadowBlur = int(std::lround(float(shadowBlur_) * s));
    style.area = Size(dimensions_.width * s, dimensions_.height * s);
    return style;
}

void Label::relayout()
{
    // The scale is kept with the layout, so draw divides by the same value the pixels were made
    // with. Zero or less becomes 1, which keeps those divisions valid.
    layoutScale_ = Texture2D::getContentScaleFactor();
    if (layoutScale_ <= 0.f) layoutScale_ = 1.f;
    TextRasterizer::layout(text_, fontPath_, pixelStyle(), layout_);
    imageDirty_ = true;
    dropTexture();
    // Back to design units: 200 pixels at scale 2 make a width of 100.
    setContentSize(layout_.contentSize / layoutScale_);
}

const TextImage& Label::renderImage()
{
    // The width tells a picture whose pixels were released from one that is empty anyway.
    if (!imageDirty_ && image_.width > 0 && image_.rgba.empty()) {
        // The pixels went to GL and were let go; drawn again for whoever asks, the texture stays.
        TextRasterizer::draw(layout_, pixelStyle(), image_);
        return image_;
    }
    if (imageDirty_ || layoutScale_ != Texture2D::getContentScaleFactor()) {
        // A changed content scale makes the old layout's pixel lengths wrong, so the text is laid
        // out again first. That sets imageDirty_, which is cleared only after drawing.
        if (layoutScale_ != Texture2D::getContentScaleFactor()) relayout();
        TextRasterizer::draw(layout_, pixelStyle(), image_);
        imageDirty_ = false;
        // The texture still shows the old pixels; dropping it makes getTexture upload the new
        // ones.
        dropTexture();
    }
    return image_;
}

Texture2D* Label::getTexture()
{
    // A texture name of 0 means the GL texture is gone, so it cannot be reused.
    if (!imageDirty_ && texture_ && texture_->getName() != 0) return texture_.get();
    if (!imageDirty_ && LabelAtlas::valid(slot_)) return slot_.page;
    const TextImage& image = renderImage();
    // A picture of a context that has gone is drawn again (renderImage) and made again.
    if (slot_.page && !LabelAtlas::valid(slot_)) LabelAtlas::instance().release(slot_);
    if (texture_ && texture_->getName() == 0) texture_.reset();
    if (!texture_ && !slot_.page && image.width > 0 && image.height > 0 && GLContext::isCurrent()) {
        slot_ = LabelAtlas::instance().place(image.rgba.data(), image.width, image.height);
        // Used when the atlas gives no page for the picture.
        if (!slot_.page) texture_ = Texture2D::createWithPixels(image.rgba.data(), image.width, image.height);
        // Once on GL the pixels are not needed: the size and origin stay for drawing, and a page lost with its
        // context is filled again from a new drawing (renderImage).
        if (texture_ || slot_.page) std::vector<unsigned char>().swap(image_.rgba);
    }
    return texture_ ? texture_.get() : slot_.page;
}

void Label::setString(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float size)
{
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setTextColor(const Color4B& color)
{
    if (color == style_.textColor) return;
    style_.textColor = color;
    // Colour does not move glyphs, so the layout is kept and only the picture is redrawn.
    imageDirty_ = true;
}

void Label::enableOutline(const Color4B& color, int width)
{
    style_.outlineColor = color;
    outlineWidth_ = std::max(0, width);
    // The outline is part of the content size, so a new layout is needed.
    relayout();
}

void Label::disableOutline()
{
    outlineWidth_ = 0;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur)
{
    style_.shadow = true;
    style_.shadowColor = color;
    shadowOffset_ = offset;
    shadowBlur_ = std::max(0, blur);
    // The shadow does not count towards the content size, so the layout stays.
    imageDirty_ = true;
}

void Label::disableShadow()
{
    style_.shadow = false;
    imageDirty_ = true;
}

void Label::setDimensions(float width, float height)
{
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    relayout();
}

void Label::setHorizontalAlignment(TextHAlign align)
{
    if (align == style_.hAlign) return;
    style_.hAlign = align;
    imageDirty_ = true;
}

void Label::setVerticalAlignment(TextVAlign align)
{
    if (align == style_.vAlign) return;
    style_.vAlign = align;
    imageDirty_ = true;
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (text_.empty()) return;
    // Without GL the quad is still counted, so batching figures match; the picture is made only with GL.
    Texture2D* texture = renderer.usesGL() ? getTexture() : nullptr;
    if (renderer.usesGL() && !texture) return;
    // Read after getTexture, which may have redrawn the picture with another size and origin. Its
    // pixels may already be gone, but those two remain.
    const TextImage& image = image_;
    const float s = layoutScale_;
    float w = float(renderer.usesGL() ? image.width : layout_.contentSize.width) / s;
    float h = float(renderer.usesGL() ? image.height : layout_.contentSize.height) / s;
    // Shifts the quad so that the content, not the picture's margin, starts at the node's origin:
    // a content origin of (4, 6) pixels at scale 2 gives (-2, -3).
    Vec2 origin = renderer.usesGL() ? Vec2(-image.contentOrigin.x / s, -image.contentOrigin.y / s) : Vec2();

    Color3B c = getDisplayedColor();
    // Opacity also scales the colour below: red 200 at opacity 128 becomes 100.
    uint8_t a = getDisplayedOpacity();
    // Textures are premultiplied, so the tint is too.
    Color4B tint(uint8_t(c.r * a / 255), uint8_t(c.g * a / 255), uint8_t(c.b * a / 255), a);
    // The picture's texels: the whole own texture, or the label's slot of an atlas page (top row first).
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;
    if (texture && texture == slot_.page) {
        const float page = float(LabelAtlas::kPageSize);
        u0 = float(slot_.x) / page;
        v0 = float(slot_.y) / page;
        u1 = float(slot_.x + slot_.width) / page;
        v1 = float(slot_.y + slot_.height) / page;
    }
    Quad quad;
    // The bottom corners take v1 and the top ones v0, because the picture's first row is its top.
    quad.bl = {nodeToWorld.apply(origin), tint, Vec2(u0, v1)};
    quad.br = {nodeToWorld.apply(Vec2(origin.x + w, origin.y)), tint, Vec2(u1, v1)};
    quad.tl = {nodeToWorld.apply(Vec2(origin.x, origin.y + h)), tint, Vec2(u0, v0)};
    quad.tr = {nodeToWorld.apply(Vec2(origin.x + w, origin.y + h)), tint, Vec2(u1, v0)};
    renderer.addQuad(texture, nullptr, BlendFunc::alphaPremultiplied(), quad);
}

} // namespace engine
