// Raster: the content generator's anti-aliased drawing on float RGBA layers with signed-distance shapes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr float kPi = 3.14159265358979f;

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Col {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Col Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline Col Mix(Col x, Col y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Brightness change keeping alpha: k < 0 darkens towards black, k > 0 lightens towards white.
inline Col Shade(Col c, float k) {
    return k < 0 ? Mix(c, Col{0, 0, 0, c.a}, -k) : Mix(c, Col{1, 1, 1, c.a}, k);
}
inline Col WithAlpha(Col c, float a) {
    return {c.r, c.g, c.b, a};
}

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float k) {
    return {a.x * k, a.y * k};
}
inline float Dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float Len(V2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
// Rotates by deg degrees clockwise on screen (y points down), so 0 is up and 90 is right.
inline V2 Rot(V2 p, float deg) {
    float a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
// Unit vector of a heading: 0 up, 90 right.
inline V2 Dir(float deg) {
    return {std::sin(deg * kPi / 180), -std::cos(deg * kPi / 180)};
}

// ---- signed distances in design units (negative inside) ----
inline float SdCircle(V2 p, V2 c, float r) {
    return Len(p - c) - r;
}
inline float SdBox(V2 p, V2 c, V2 half, float round = 0) {
    V2 d{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
    V2 o{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return Len(o) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
inline float SdSegment(V2 p, V2 a, V2 b, float r) {
    V2 pa = p - a, ba = b - a;
    float l2 = Dot(ba, ba);
    float h = l2 > 0 ? Clamp01(Dot(pa, ba) / l2) : 0;
    return Len(pa - ba * h) - r;
}
// Ellipse, approximated well enough for anti-aliasing of moderate eccentricity.
inline float SdEllipse(V2 p, V2 c, V2 r) {
    V2 q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    float k0 = Len(q);
    if (k0 < 1e-6f) return -std::min(r.x, r.y);
    V2 q2{q.x / r.x, q.y / r.y};
    float k1 = Len(q2);
    return k0 * (k0 - 1) / k1;
}
inline float SdRing(V2 p, V2 c, float r, float halfWidth) {
    return std::fabs(Len(p - c) - r) - halfWidth;
}
float SdPolygon(V2 p, const V2* pts, int n);
inline float SdPolygon(V2 p, const std::vector<V2>& pts) {
    return SdPolygon(p, pts.data(), (int)pts.size());
}
inline float Union(float a, float b) {
    return std::min(a, b);
}
inline float Inter(float a, float b) {
    return std::max(a, b);
}
inline float Cut(float a, float b) {
    return std::max(a, -b);
}
inline float SmoothUnion(float a, float b, float k) {
    float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

// Axis-aligned bounds in design units.
struct Box {
    float x0, y0, x1, y1;
};
inline Box Around(V2 c, float r) {
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

// A picture with premultiplied float RGBA pixels and a design coordinate system:
// pixel = design * scale + origin.
class Layer {
  public:
    Layer() = default;
    Layer(int w, int h, float scale, float ox, float oy)
        : w_(w), h_(h), scale_(scale), ox_(ox), oy_(oy), px_(size_t(w) * h * 4, 0.0f) {}
    // A frame-sized layer of design size fw x fh, origin at its centre.
    static Layer Frame(float fw, float fh, float scale) {
        return Layer(int(std::lround(fw * scale)), int(std::lround(fh * scale)), scale, fw * scale / 2,
                     fh * scale / 2);
    }
    // A layer of the same pixels as a frame whose design units are `zoom` times larger.
    static Layer Zoomed(float fw, float fh, float scale, float zoom) {
        return Layer(int(std::lround(fw * scale)), int(std::lround(fh * scale)), scale * zoom, fw * scale / 2,
                     fh * scale / 2);
    }

    int W() const { return w_; }
    int H() const { return h_; }
    float Scale() const { return scale_; }
    float* At(int x, int y) { return &px_[(size_t(y) * w_ + x) * 4]; }
    const float* At(int x, int y) const { return &px_[(size_t(y) * w_ + x) * 4]; }
    float Alpha(int x, int y) const { return At(x, y)[3]; }
    // Design position of a pixel centre.
    V2 Design(int x, int y) const { return {(x + 0.5f - ox_) / scale_, (y + 0.5f - oy_) / scale_}; }
    // One design unit in pixels is Scale(); one pixel in design units:
    float PixelSize() const { return 1.0f / scale_; }

    // Composites colour c with coverage cov over the pixel.
    void Over(int x, int y, Col c, float cov) {
        float a = c.a * cov;
        if (a <= 0) return;
        float* p = At(x, y);
        float k = 1 - a;
        p[0] = c.r * a + p[0] * k;
        p[1] = c.g * a + p[1] * k;
        p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }
    // Adds light; alpha grows so that the pixel stays a valid premultiplied colour.
    void Add(int x, int y, Col c, float cov) {
        float a = c.a * cov;
        float* p = At(x, y);
        p[0] = std::min(1.0f, p[0] + c.r * a);
        p[1] = std::min(1.0f, p[1] + c.g * a);
        p[2] = std::min(1.0f, p[2] + c.b * a);
        p[3] = std::max(p[3], std::max(p[0], std::max(p[1], p[2])));
    }

    // Pixel range covered by a design box, clipped to the layer.
    void PixelRange(const Box& b, int& x0, int& y0, int& x1, int& y1) const {
        x0 = std::max(0, (int)std::floor(b.x0 * scale_ + ox_) - 1);
        y0 = std::max(0, (int)std::floor(b.y0 * scale_ + oy_) - 1);
        x1 = std::min(w_, (int)std::ceil(b.x1 * scale_ + ox_) + 1);
        y1 = std::min(h_, (int)std::ceil(b.y1 * scale_ + oy_) + 1);
    }

    // Fills the shape sdf(p) < 0 with paint(p, d) inside box; soft widens the edge (design units).
    template <class Sdf, class Paint>
    void Fill(const Box& b, Sdf sdf, Paint paint, float soft = 0) {
        Cover(b, sdf, soft, false,
              [&](int x, int y, V2 p, float d, float cov) { Over(x, y, paint(p, d), cov); });
    }
    template <class Sdf>
    void FillCol(const Box& b, Sdf sdf, Col c, float soft = 0) {
        Fill(
            b, sdf, [c](V2, float) { return c; }, soft);
    }
    // Like Fill but adds light (for glows and flashes). With soft > 0 the shape's edge is softened; with
    // soft 0 the whole box is a light field and `sdf` only hands the paint a distance to fall off with.
    template <class Sdf, class Paint>
    void Glow(const Box& b, Sdf sdf, Paint paint, float soft = 0) {
        Cover(b, sdf, soft, soft <= 0,
              [&](int x, int y, V2 p, float d, float cov) { Add(x, y, paint(p, d), cov); });
    }
    // Changes existing pixels: f(p, pixel rgba premultiplied) in place, inside box.
    template <class F>
    void Each(const Box& b, F f) {
        int x0, y0, x1, y1;
        PixelRange(b, x0, y0, x1, y1);
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) f(Design(x, y), At(x, y));
    }
    Box Bounds() const { return {-ox_ / scale_, -oy_ / scale_, (w_ - ox_) / scale_, (h_ - oy_) / scale_}; }

    // Draws src over this layer with its top-left at pixel (dx, dy).
    void Paste(const Layer& src, int dx, int dy, float alpha = 1);
    // Adds a dark outline of the given design width around everything drawn.
    void Outline(float width, Col c);
    // Puts a soft shadow (offset and blur in design units) under everything drawn.
    void DropShadow(V2 offset, float blur, Col c);
    // A blurred, offset silhouette of this layer in colour c.
    Layer Silhouette(V2 offset, float blur, Col c) const;
    // Box blur of all channels, radius in pixels, three passes (close to a Gaussian).
    void Blur(float radiusPixels);
    // Multiplies every pixel (alpha included) by k.
    void Fade(float k);
    // Replaces colour by c keeping coverage, mixing by t (1 = flat silhouette).
    void Tint(Col c, float t);

    // 8-bit straight-alpha RGBA bytes.
    std::vector<uint8_t> Rgba8() const;
    bool WritePng(const std::string& path) const;

  private:
    // Calls put(x, y, p, d, coverage) for every pixel of the box the shape covers (all of them for a field).
    template <class Sdf, class Put>
    void Cover(const Box& b, Sdf sdf, float soft, bool field, Put put) {
        int x0, y0, x1, y1;
        PixelRange(b, x0, y0, x1, y1);
        float edge = std::max(PixelSize(), soft);
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) {
                V2 p = Design(x, y);
                float d = sdf(p);
                float cov = field ? 1.0f : Clamp01(0.5f - d / edge);
                if (cov > 0) put(x, y, p, d, cov);
            }
    }

    int w_ = 0, h_ = 0;
    float scale_ = 1, ox_ = 0, oy_ = 0;
    std::vector<float> px_;
};

// Outward unit normal of a shape at p, from its distance function by central differences.
template <class Sdf>
inline V2 Grad(Sdf sdf, V2 p) {
    const float e = 0.05f;
    V2 g{sdf(V2{p.x + e, p.y}) - sdf(V2{p.x - e, p.y}), sdf(V2{p.x, p.y + e}) - sdf(V2{p.x, p.y - e})};
    float l = Len(g);
    return l > 1e-6f ? g * (1 / l) : V2{0, 0};
}

// How much a surface with outward normal n faces the light, which comes from the upper left (-1..1).
inline float Lit(V2 n) {
    return Dot(n, V2{-0.6f, -0.8f});
}

// Lighting of a raised shape's rim: -1..1 within `bevel` design units inside its edge, 0 further in.
template <class Sdf>
inline float Bevel(Sdf sdf, V2 p, float d, float bevel) {
    if (d < -bevel) return 0;
    return Lit(Grad(sdf, p)) * Smooth(-bevel, 0, d);
}

// Fills a shape in colour `col` lit from the upper left: a bevel of `bevel` units and a slightly darker
// band along the edges that face away from the light.
template <class Sdf>
void Solid(Layer& l, Box b, Sdf sdf, Col col, float bevel = 1.2f, float gloss = 0.45f) {
    l.Fill(b, sdf, [&](V2 p, float d) {
        if (d < -bevel * 2.5f) return col;
        float lit = Lit(Grad(sdf, p));
        Col c = Shade(col, lit * Smooth(-bevel, 0, d) * gloss);
        return lit < 0 ? Shade(c, -0.12f * Smooth(-bevel * 2.5f, 0, d)) : c;
    });
}

// A sheet of equal frames read in rows, drawn by a callback per frame at the given scale.
class Sheet {
  public:
    Sheet(int frameW, int frameH, int count, int columns, float scale);
    Layer& Image() { return image_; }
    int Columns() const { return cols_; }
    // Draws frame i from a frame-sized layer.
    void Put(int i, const Layer& frame);
    float Scale() const { return scale_; }
    int FrameW() const { return fw_; }
    int FrameH() const { return fh_; }

  private:
    int fw_, fh_, cols_;
    float scale_;
    Layer image_;
};

// Small deterministic random numbers for the generator (xorshift).
class Rng {
  public:
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) { Next(); }
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float U() { return (Next() >> 8) / 16777216.0f; }
    float Range(float a, float b) { return a + (b - a) * U(); }
    int Int(int a, int b) { return a + int(Next() % uint32_t(b - a + 1)); }

  private:
    uint32_t s_;
};

// Value noise in 0..1, smooth, periodic over `period` units when period > 0.
float Noise2(float x, float y, uint32_t seed, int period = 0);

}  // namespace content
