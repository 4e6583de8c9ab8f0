#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// Shapes drawn in node space: filled convex polygons (rectangles included) and optional straight borders.
// Colours are straight (not premultiplied) alpha; the node's displayed opacity scales them.
class DrawNode : public Node {
public:
    static DrawNode* create();

    // Convex polygon; fewer than three corners draw nothing. borderWidth 0 draws no border.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth = 0.f,
                     const Color4F& borderColor = Color4F(0, 0, 0, 0));
    // Axis-aligned rectangle from one corner to the opposite one.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear() { shapes_.clear(); }
    size_t shapeCount() const { return shapes_.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Shape {
        std::vector<Vec2> points;
        Color4F color;
    };
    void addShape(std::vector<Vec2> points, const Color4F& color);

    std::vector<Shape> shapes_;
};

} // namespace engine
