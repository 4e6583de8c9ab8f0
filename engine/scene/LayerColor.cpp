/*
 * Fills a layer's rectangle with one colour. The init variants end in the three-argument
 * initWithColor, which stores the Color4B as node colour and opacity; draw then reads the
 * displayed values, which include cascading ancestors, and adds one quad in world coordinates. The
 * size is read at draw time, so a later size change needs no further work.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create()
{
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new LayerColor();
    // Not autoreleased yet, so a layer that failed to initialise can be deleted directly.
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init()
{
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // Gives the layer the full visible size; setContentSize below replaces it.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setCascadeColorEnabled(false);
    setCascadeOpacityEnabled(false);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    Color3B rgb = getDisplayedColor();
    Color4B color(rgb, opacity);
    if (blend_ == BlendFunc::alphaPremultiplied()) {
        // Premultiplied blending expects channels already scaled by opacity. Integer division
        // rounds down: red 200 at opacity 128 gives 200 * 128 / 255 = 100.
        color = Color4B(static_cast<unsigned char>(rgb.r * opacity / 255),
                        static_cast<unsigned char>(rgb.g * opacity / 255),
                        static_cast<unsigned char>(rgb.b * opacity / 255), opacity);
    }
    float w = contentSize_.width, h = contentSize_.height;
    Quad quad;
    quad.bl = QuadVertex{nodeToWorld.apply(Vec2(0, 0)), color, Vec2(0, 1)};
    quad.br = QuadVertex{nodeToWorld.apply(Vec2(w, 0)), color, Vec2(1, 1)};
    quad.tl = QuadVertex{nodeToWorld.apply(Vec2(0, h)), color, Vec2(0, 0)};
    quad.tr = QuadVertex{nodeToWorld.apply(Vec2(w, h)), color, Vec2(1, 0)};
    renderer.addQuad(nullptr, nullptr, blend_, quad);
}

} // namespace engine
