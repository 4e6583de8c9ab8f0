/*
 * Collects coloured convex shapes in node space and replays them to the renderer on each draw. The
 * drawing calls only append to the shape list, so a shape stays until the list is cleared and
 * later shapes are submitted after earlier ones. Transform and opacity are applied at draw time,
 * so moving or fading the node needs no rebuilding.
 */
#include "engine/sprites/DrawNode.h"

#include <algorithm>

namespace engine {

DrawNode* DrawNode::create() { return createAutoreleased<DrawNode>(); }

void DrawNode::addShape(std::vector<Vec2> points, const Color4F& color)
{
    if (points.size() < 3) return;
    shapes_.push_back(Shape{std::move(points), color});
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!vertices || count < 3) return;
    addShape(std::vector<Vec2>(vertices, vertices + count), fillColor);
    if (borderWidth <= 0.f || borderColor.a <= 0.f) return;
    // Each edge becomes a band borderWidth wide on either side of it.
    for (int i = 0; i < count; ++i) {
        Vec2 a = vertices[i], b = vertices[(i + 1) % count];
        Vec2 d = b - a;
        float length = d.length();
        // Repeated corners give an edge of no length, which has no direction and would divide by
        // zero below.
        if (length <= 0.f) continue;
        // The normal scaled to the border width. For an edge from (0,0) to (10,0) and width 2, n
        // is (0,2), so the band runs from y -2 to y 2, 4 units across.
        Vec2 n(-d.y / length * borderWidth, d.x / length * borderWidth);
        addShape({a - n, b - n, b + n, a + n}, borderColor);
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // The corners go round the outline; listing them crosswise would make a self-crossing shape.
    addShape({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)}, color);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (shapes_.empty()) return;
    const float opacity = getDisplayedOpacity() / 255.f;
    std::vector<Vec2> world;
    for (const Shape& shape : shapes_) {
        float a = std::clamp(shape.color.a * opacity, 0.f, 1.f);
        // Premultiplies and rounds to a byte, to match the blend function passed below: a
        // component of 1 at alpha 0.5 gives 0.5 * 255 + 0.5, stored as 128.
        auto channel = [a](float c) { return static_cast<unsigned char>(std::clamp(c * a, 0.f, 1.f) * 255.f + 0.5f); };
        Color4B color(channel(shape.color.r), channel(shape.color.g), channel(shape.color.b),
                      static_cast<unsigned char>(a * 255.f + 0.5f));
        world.clear();
        for (const Vec2& p : shape.points) world.push_back(nodeToWorld.apply(p));
        renderer.addConvexPolygon(world.data(), int(world.size()), color, BlendFunc::alphaPremultiplied());
    }
}

}  // namespace engine
