/*
 * Draws anti-aliased shapes into a float image, resamples it and encodes it as PNG or JPEG. A
 * shape pairs a signed distance function with a bounding box; operators such as grow() and
 * subtract() wrap copies of those functions, so a built shape does not depend on its sources.
 * fill() joins the two sides: it scans the box, turns distance into coverage, asks the paint for a
 * colour and hands both to blend(). Image stores premultiplied colour, which is why the export
 * functions have to undo or complete the alpha first.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "Files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace resgen {

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

Box unionBox(const Box& a, const Box& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

} // namespace

RGBA hex(uint32_t rgb, float alpha)
{
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

RGBA mix(const RGBA& a, const RGBA& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Up to 1 it multiplies towards black; above 1 it moves towards white by f - 1, so a channel of
// 0.6 with f = 1.25 becomes 0.7. Alpha is kept.
RGBA shade(const RGBA& c, float f)
{
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = f - 1;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

RGBA withAlpha(const RGBA& c, float a) { return {c.r, c.g, c.b, a}; }

Shape circle(float cx, float cy, float r)
{
    return {[=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

Shape ellipse(float cx, float cy, float rx, float ry)
{
    return {[=](float x, float y) {
                float px = (x - cx) / rx, py = (y - cy) / ry;
                float k0 = std::hypot(px, py);
                float k1 = std::hypot(px / rx, py / ry);
                // At the centre both lengths are zero, so this avoids dividing by zero.
                if (k1 < 1e-6f) return -std::min(rx, ry);
                // The scaled distance divided by its gradient estimates pixels; for a circle of
                // radius r it comes out as exactly the distance from the centre minus r, otherwise
                // it is approximate.
                return k0 * (k0 - 1.0f) / k1;
            },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape roundRect(float x, float y, float w, float h, float radius)
{
    float cx = x + w / 2, cy = y + h / 2, hx = w / 2, hy = h / 2;
    // A 40 by 20 box asked for radius 16 gets 10, since corners cannot be rounder than half the
    // shorter side.
    radius = std::min(radius, std::min(hx, hy));
    return {[=](float px, float py) {
                float qx = std::fabs(px - cx) - hx + radius, qy = std::fabs(py - cy) - hy + radius;
                float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            {x, y, x + w, y + h}};
}

// Takes x, y pairs in outline order, in either direction; the last point joins the first by itself
// and a leftover single value is ignored.
Shape polygon(std::vector<float> xy)
{
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        b.x0 = std::min(b.x0, xy[i]);
        b.x1 = std::max(b.x1, xy[i]);
        b.y0 = std::min(b.y0, xy[i + 1]);
        b.y1 = std::max(b.y1, xy[i + 1]);
    }
    return {[pts = std::move(xy)](float px, float py) {
                size_t n = pts.size() / 2;
                float d = 1e18f;
                bool inside = false;
                // j trails i and starts at the last point, which makes the closing edge the first
                // one tested.
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    float ax = pts[2 * j], ay = pts[2 * j + 1], bx = pts[2 * i], by = pts[2 * i + 1];
                    float ex = bx - ax, ey = by - ay, wx = px - ax, wy = py - ay;
                    float len2 = ex * ex + ey * ey;
                    float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0;
                    float dx = wx - ex * t, dy = wy - ey * t;
                    d = std::min(d, dx * dx + dy * dy);
                    // Even-odd rule: each edge crossed to the right of the point flips inside, so
                    // concave outlines work. The first test also ensures that by - ay is not zero
                    // in the division.
                    if (((ay > py) != (by > py)) && (px < (bx - ax) * (py - ay) / (by - ay) + ax)) inside = !inside;
                }
                float dist = std::sqrt(d);
                return inside ? -dist : dist;
            },
            b};
}

Shape capsule(float x0, float y0, float x1, float y1, float r)
{
    return {[=](float px, float py) {
                float ex = x1 - x0, ey = y1 - y0, wx = px - x0, wy = py - y0;
                float len2 = ex * ex + ey * ey;
                float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0;
                return std::hypot(wx - ex * t, wy - ey * t) - r;
            },
            {std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r}};
}

// r is the middle of the band: radius 10 with thickness 4 covers 8 to 12.
Shape ring(float cx, float cy, float r, float thickness)
{
    float h = thickness / 2;
    return {[=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - h; },
            {cx - r - h, cy - r - h, cx + r + h, cy + r + h}};
}

Shape grow(const Shape& s, float by)
{
    Sdf f = s.sdf;
    return {[f, by](float x, float y) { return f(x, y) - by; },
            {s.box.x0 - by, s.box.y0 - by, s.box.x1 + by, s.box.y1 + by}};
}

Shape shift(const Shape& s, float dx, float dy)
{
    Sdf f = s.sdf;
    return {[f, dx, dy](float x, float y) { return f(x - dx, y - dy); },
            {s.box.x0 + dx, s.box.y0 + dy, s.box.x1 + dx, s.box.y1 + dy}};
}

Shape unite(const Shape& a, const Shape& b)
{
    Sdf fa = a.sdf, fb = b.sdf;
    return {[fa, fb](float x, float y) { return std::min(fa(x, y), fb(x, y)); }, unionBox(a.box, b.box)};
}

// Negating b's distance swaps its inside and outside, so a point must be in a and not in b. The
// result cannot reach beyond a, so a's box is enough.
Shape subtract(const Shape& a, const Shape& b)
{
    Sdf fa = a.sdf, fb = b.sdf;
    return {[fa, fb](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.box};
}

Shape intersect(const Shape& a, const Shape& b)
{
    Sdf fa = a.sdf, fb = b.sdf;
    Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
            std::min(a.box.y1, b.box.y1)};
    return {[fa, fb](float x, float y) { return std::max(fa(x, y), fb(x, y)); }, box};
}

// With y pointing down, positive degrees turn clockwise on screen.
Shape rotate(const Shape& s, float cx, float cy, float deg)
{
    float rad = deg * 3.14159265f / 180.0f, c = std::cos(rad), sn = std::sin(rad);
    Sdf f = s.sdf;
    // Rotated bounding box of the original box corners.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    float xs[2] = {s.box.x0, s.box.x1}, ys[2] = {s.box.y0, s.box.y1};
    for (float x : xs)
        for (float y : ys) {
            float rx = cx + (x - cx) * c - (y - cy) * sn, ry = cy + (x - cx) * sn + (y - cy) * c;
            b = unionBox(b, {rx, ry, rx, ry});
        }
    return {[f, cx, cy, c, sn](float x, float y) {
                float dx = x - cx, dy = y - cy;
                // The sample point is turned back by the opposite angle before asking the original
                // shape, whereas the box corners above are turned forward.
                return f(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
            },
            b};
}

Paint solid(const RGBA& c)
{
    return [c](float, float) { return c; };
}

// Beyond either end the end colour continues. y0 and y1 must differ, as their difference is the
// divisor.
Paint vgrad(float y0, const RGBA& c0, float y1, const RGBA& c1)
{
    return [=](float, float y) { return mix(c0, c1, clamp01((y - y0) / (y1 - y0))); };
}

Paint hgrad(float x0, const RGBA& c0, float x1, const RGBA& c1)
{
    return [=](float x, float) { return mix(c0, c1, clamp01((x - x0) / (x1 - x0))); };
}

Paint radial(float cx, float cy, float r, const RGBA& inner, const RGBA& outer)
{
    return [=](float x, float y) { return mix(inner, outer, clamp01(std::hypot(x - cx, y - cy) / r)); };
}

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

// Takes a straight-alpha colour and stores it premultiplied: half-opaque white at half coverage on
// an empty pixel stores 0.25 in all four channels. Positions off the image are ignored.
void Image::blend(int x, int y, const RGBA& c, float coverage)
{
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    float* p = pixel(x, y);
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Image::fill(const Shape& s, const Paint& p)
{
    // Coverage reaches half a pixel past the edge, so the box is widened by one pixel before it is
    // cut to the image.
    int x0 = std::max(0, static_cast<int>(std::floor(s.box.x0 - 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(s.box.y0 - 1)));
    int x1 = std::min(w_, static_cast<int>(std::ceil(s.box.x1 + 1)));
    int y1 = std::min(h_, static_cast<int>(std::ceil(s.box.y1 + 1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            // A pixel centre on the edge gets 0.5, half a pixel inside gets 1 and half a pixel
            // outside gets 0.
            float cov = clamp01(0.5f - s.sdf(fx, fy));
            if (cov > 0) blend(x, y, p(fx, fy), cov);
        }
}

void Image::fillOutlined(const Shape& s, const Paint& p, const RGBA& outline, float width)
{
    fill(grow(s, width), outline);
    fill(s, p);
}

void Image::shadow(const Shape& s, float dx, float dy, float softness, float alpha)
{
    Shape sh = shift(s, dx, dy);
    Sdf f = sh.sdf;
    // Dividing the distance stretches the edge: softness 10 fades from full to nothing between 5
    // pixels inside and 5 outside. The floor of 1 keeps the normal edge and avoids division by
    // zero.
    Shape soft{[f, softness](float x, float y) { return f(x, y) / std::max(1.0f, softness); },
               {sh.box.x0 - softness, sh.box.y0 - softness, sh.box.x1 + softness, sh.box.y1 + softness}};
    fill(soft, RGBA{0, 0, 0, alpha});
}

void Image::clear(const RGBA& c)
{
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

void Image::composite(const Image& src, int ox, int oy, float opacity)
{
    for (int y = 0; y < src.h_; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= w_) continue;
            const float* s = src.pixel(x, y);
            float a = s[3] * opacity;
            if (a <= 0) continue;
            float* d = pixel(tx, ty);
            // The source is already multiplied by its own alpha, so only opacity is applied here.
            for (int k = 0; k < 3; ++k) d[k] = s[k] * opacity + d[k] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    }
}

// Scans the whole image instead of the shape's box, because pixels outside the shape have to be
// erased. All four channels scale together to stay premultiplied.
void Image::clip(const Shape& keep)
{
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float cov = clamp01(0.5f - keep.sdf(x + 0.5f, y + 0.5f));
            float* p = pixel(x, y);
            for (int k = 0; k < 4; ++k) p[k] *= cov;
        }
}

Image Image::downsample2() const
{
    Image out((w_ + 1) / 2, (h_ + 1) / 2);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // An odd size rounds up and its last column or row is repeated: width 5
                    // becomes 3, and the third column reads source column 4 twice.
                    int sx = std::min(w_ - 1, 2 * x + dx), sy = std::min(h_ - 1, 2 * y + dy);
                    const float* p = pixel(sx, sy);
                    for (int k = 0; k < 4; ++k) acc[k] += p[k];
                }
            float* d = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) d[k] = acc[k] / 4;
        }
    return out;
}

Image Image::scaled(int w, int h) const
{
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps pixel centres onto pixel centres: from width 4 to 2, x = 0 lands at 0.5, midway
            // between source columns 0 and 1.
            float sx = (x + 0.5f) * w_ / w - 0.5f, sy = (y + 0.5f) * h_ / h - 0.5f;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            float fx = sx - ix, fy = sy - iy;
            float* d = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) {
                auto at = [&](int px, int py) {
                    px = std::clamp(px, 0, w_ - 1);
                    py = std::clamp(py, 0, h_ - 1);
                    return pixel(px, py)[k];
                };
                float top = at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx;
                float bottom = at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx;
                d[k] = top * (1 - fy) + bottom * fy;
            }
        }
    return out;
}

// The rectangle must lie within the image, since pixel() does no range check.
Image Image::crop(int x0, int y0, int w, int h) const
{
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float* s = pixel(x0 + x, y0 + y);
            float* d = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) d[k] = s[k];
        }
    return out;
}

void Image::opaqueBounds(int& bx, int& by, int& bw, int& bh) const
{
    // 1/512 is below what an 8-bit channel can show.
    const float visible = 1.0f / 512.0f;
    // Starts inverted so the first visible pixel sets all four; x1 still at -1 means there was
    // none.
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (pixel(x, y)[3] > visible) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        bx = by = bw = bh = 0;
        return;
    }
    bx = x0;
    by = y0;
    bw = x1 - x0 + 1;
    bh = y1 - y0 + 1;
}

std::vector<uint8_t> Image::toRGBA8() const
{
    std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        float a = clamp01(px_[i + 3]);
        for (int k = 0; k < 3; ++k) {
            // Divides the alpha back out; a fully transparent pixel becomes black instead of
            // dividing by zero.
            float v = a > 0 ? clamp01(px_[i + k] / a) : 0;
            out[i + k] = static_cast<uint8_t>(std::lround(v * 255));
        }
        out[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
    return out;
}

std::vector<uint8_t> Image::toRGB8(const RGBA& matte) const
{
    std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 3);
    for (size_t p = 0, i = 0; i < px_.size(); i += 4, p += 3) {
        float a = clamp01(px_[i + 3]);
        float m[3] = {matte.r, matte.g, matte.b};
        for (int k = 0; k < 3; ++k) out[p + k] = static_cast<uint8_t>(std::lround(clamp01(px_[i + k] + m[k] * (1 - a)) * 255));
    }
    return out;
}

namespace {

// The library may deliver the output in several pieces, so this appends; encodePng() empties the
// vector beforehand.
void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

bool encodePng(const Image& img, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> rgba = img.toRGBA8();
    out.clear();
    return stbi_write_png_to_func(appendBytes, &out, img.width(), img.height(), 4, rgba.data(), img.width() * 4) != 0;
}

bool writePng(const Image& img, const std::string& path)
{
    std::vector<uint8_t> png;
    return encodePng(img, png) && writeFileIfChanged(path, png);
}

bool writeJpg(const Image& img, const std::string& path, int quality)
{
    // JPEG has no alpha, so transparent areas come out black.
    std::vector<uint8_t> rgb = img.toRGB8(hex(0x000000)), jpg;
    if (!stbi_write_jpg_to_func(appendBytes, &jpg, img.width(), img.height(), 3, rgb.data(), quality)) return false;
    return writeFileIfChanged(path, jpg);
}

} // namespace resgen
