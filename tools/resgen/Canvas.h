#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resgen {

// Straight-alpha colour, components 0..1.
struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

RGBA hex(uint32_t rgb, float alpha = 1.0f);
RGBA mix(const RGBA& a, const RGBA& b, float t);
RGBA shade(const RGBA& c, float f);  // f < 1 darker, > 1 lighter
RGBA withAlpha(const RGBA& c, float a);

struct Box {
    float x0, y0, x1, y1;
};

// Signed distance in pixels: negative inside, positive outside. Coverage is taken from it, so edges are
// anti-aliased without supersampling.
using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<RGBA(float x, float y)>;

struct Shape {
    Sdf sdf;
    Box box;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape roundRect(float x, float y, float w, float h, float radius);
Shape polygon(std::vector<float> xy);
Shape capsule(float x0, float y0, float x1, float y1, float r);
Shape ring(float cx, float cy, float r, float thickness);
Shape grow(const Shape& s, float by);
Shape shift(const Shape& s, float dx, float dy);
Shape unite(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
// Rotates a shape by deg degrees about (cx, cy).
Shape rotate(const Shape& s, float cx, float cy, float deg);

Paint solid(const RGBA& c);
Paint vgrad(float y0, const RGBA& c0, float y1, const RGBA& c1);
Paint hgrad(float x0, const RGBA& c0, float x1, const RGBA& c1);
Paint radial(float cx, float cy, float r, const RGBA& inner, const RGBA& outer);

// Premultiplied RGBA float image, y down.
class Image {
public:
    Image() = default;
    Image(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    // Source-over with coverage.
    void blend(int x, int y, const RGBA& c, float coverage);
    void fill(const Shape& s, const Paint& p);
    void fill(const Shape& s, const RGBA& c) { fill(s, solid(c)); }
    // Outline (drawn first, outside the shape), then the fill.
    void fillOutlined(const Shape& s, const Paint& p, const RGBA& outline, float width);
    void fillOutlined(const Shape& s, const RGBA& c, const RGBA& outline, float width)
    {
        fillOutlined(s, solid(c), outline, width);
    }
    // A soft shadow under a shape.
    void shadow(const Shape& s, float dx, float dy, float softness, float alpha);
    void clear(const RGBA& c);
    // Draws src with its top left at (x, y), multiplied by opacity.
    void composite(const Image& src, int x, int y, float opacity = 1.0f);
    // Each pixel's alpha is multiplied by mask coverage (a shape): used to clip a drawn picture.
    void clip(const Shape& keep);

    Image downsample2() const;
    Image scaled(int w, int h) const;  // bilinear, for small adjustments
    Image crop(int x, int y, int w, int h) const;
    // The smallest rectangle holding every pixel with visible alpha; all zero for an empty picture.
    void opaqueBounds(int& x, int& y, int& w, int& h) const;

    const float* pixel(int x, int y) const { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
    float* pixel(int x, int y) { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }

    std::vector<uint8_t> toRGBA8() const;  // straight alpha
    std::vector<uint8_t> toRGB8(const RGBA& matte) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<float> px_;
};

bool encodePng(const Image& img, std::vector<uint8_t>& out);
bool writePng(const Image& img, const std::string& path);
bool writeJpg(const Image& img, const std::string& path, int quality);

} // namespace resgen
