// Raster: polygon distances, layer effects (outline, shadow, blur), sheets and PNG output.
#include "Raster.h"

#include <zlib.h>

#include <cstdlib>

// PNG data through zlib at its best compression rather than stb's own deflate, which leaves the pictures
// about half as large again: the same pixels, fewer bytes for every download and package.
static unsigned char* ContentZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    // compressBound gives the worst case for this length, so the buffer is large enough even for
    // data that does not compress.
    uLongf size = compressBound(static_cast<uLong>(length));
    // Must come from malloc, because stb releases the result with free by default.
    unsigned char* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    // size goes in as the capacity of out and comes back as the number of bytes written.
    if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
// Has to be defined before the include, where the implementation picks up the macro.
#define STBIW_ZLIB_COMPRESS ContentZlibCompress
#include <stb_image_write.h>

namespace content {

// The outline closes itself from the last point to the first, in either winding. It needs at least
// one edge, and neighbouring points must differ, since the squared edge length is a divisor.
float SdPolygon(V2 p, const V2* v, int n) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (int i = 0, j = n - 1; i < n; j = i, i++) {
        V2 e = v[j] - v[i], w = p - v[i];
        // h is the place along the edge nearest to p, clamped so that beyond an end the corner
        // counts.
        float h = Clamp01(Dot(w, e) / Dot(e, e));
        V2 b = w - e * h;
        d = std::min(d, Dot(b, b));
        // Each edge that crosses the horizontal line through p on one chosen side flips the sign,
        // so an odd count means inside. Using >= at one end and < at the other counts a shared
        // corner once. For the centre of a unit square one edge flips it, giving -0.5.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

void Layer::Paste(const Layer& src, int dx, int dy, float alpha) {
    for (int y = 0; y < src.h_; y++) {
        int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; x++) {
            int tx = x + dx;
            if (tx < 0 || tx >= w_) continue;
            const float* s = src.At(x, y);
            float* d = At(tx, ty);
            // Pixels are premultiplied, so colour and alpha take the same formula; k is the share
            // of the destination that still shows.
            float k = 1 - s[3] * alpha;
            for (int c = 0; c < 4; c++) d[c] = s[c] * alpha + d[c] * k;
        }
    }
}

void Layer::Outline(float width, Col c) {
    float r = width * scale_;
    int ri = (int)std::ceil(r + 0.5f);
    struct Tap {
        int dx, dy;
        float w;
    };
    std::vector<Tap> taps;
    for (int dy = -ri; dy <= ri; dy++)
        for (int dx = -ri; dx <= ri; dx++) {
            // Weights fall from 1 to 0 over one pixel around the radius, which smooths the rim:
            // with r = 2, a distance of 1.5 gives 1, 2 gives 0.5 and 2.5 gives 0.
            float w = Clamp01(r + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
            if (w > 0) taps.push_back({dx, dy, w});
        }
    // The widened alpha goes to its own buffer, since writing into the layer during the search
    // would let the outline grow from itself.
    std::vector<float> dil(size_t(w_) * h_, 0.0f);
    for (int y = 0; y < h_; y++)
        for (int x = 0; x < w_; x++) {
            float m = 0;
            for (const Tap& t : taps) {
                int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
                m = std::max(m, Alpha(sx, sy) * t.w);
            }
            dil[size_t(y) * w_ + x] = m;
        }
    for (int y = 0; y < h_; y++)
        for (int x = 0; x < w_; x++) {
            float* p = At(x, y);
            float a = dil[size_t(y) * w_ + x] * c.a;
            // The outline is laid beneath the picture: an opaque pixel has k = 0 and stays as it
            // is, a half-transparent one takes half of it.
            float k = 1 - p[3];
            p[0] += c.r * a * k;
            p[1] += c.g * a * k;
            p[2] += c.b * a * k;
            p[3] += a * k;
        }
}

Layer Layer::Silhouette(V2 offset, float blur, Col c) const {
    Layer s(w_, h_, scale_, ox_, oy_);
    // The offset is rounded to whole pixels, so the copy needs no resampling.
    int ox = (int)std::lround(offset.x * scale_), oy = (int)std::lround(offset.y * scale_);
    for (int y = 0; y < h_; y++)
        for (int x = 0; x < w_; x++) {
            int sx = x - ox, sy = y - oy;
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            float a = Alpha(sx, sy) * c.a;
            float* p = s.At(x, y);
            p[0] = c.r * a;
            p[1] = c.g * a;
            p[2] = c.b * a;
            p[3] = a;
        }
    // Blurs within the same bounds, so the part of a shadow that reaches past the layer's edge is
    // lost.
    if (blur > 0) s.Blur(blur * scale_);
    return s;
}

void Layer::DropShadow(V2 offset, float blur, Col c) {
    Layer s = Silhouette(offset, blur, c);
    s.Paste(*this, 0, 0);
    // The shadow layer has the same size and scale, so swapping the pixels is enough.
    px_.swap(s.px_);
}

void Layer::Blur(float radiusPixels) {
    // Three box passes spread further than one, so each uses a smaller radius: 5 becomes 3, a
    // window of 7 pixels. Below about 0.83 it rounds to 0 and nothing happens.
    int r = (int)std::lround(radiusPixels * 0.6f);
    if (r < 1) return;
    std::vector<float> line;
    auto pass = [&](bool horizontal) {
        int n = horizontal ? w_ : h_, m = horizontal ? h_ : w_;
        line.assign(size_t(n) * 4, 0);
        for (int j = 0; j < m; j++) {
            for (int i = 0; i < n; i++) {
                float* p = horizontal ? At(i, j) : At(j, i);
                // The row or column is copied first, because the running sum still needs original
                // values after the pixels are overwritten.
                for (int c = 0; c < 4; c++) line[size_t(i) * 4 + c] = p[c];
            }
            float acc[4] = {0, 0, 0, 0};
            for (int i = -r; i <= r; i++)
                if (i >= 0 && i < n)
                    for (int c = 0; c < 4; c++) acc[c] += line[size_t(i) * 4 + c];
            // Divides by the full window even at the borders, so the outside counts as transparent
            // and edges fade.
            float inv = 1.0f / (2 * r + 1);
            for (int i = 0; i < n; i++) {
                float* p = horizontal ? At(i, j) : At(j, i);
                for (int c = 0; c < 4; c++) p[c] = acc[c] * inv;
                // Slides the window by one pixel, so the cost per pixel does not depend on the
                // radius.
                int add = i + r + 1, sub = i - r;
                for (int c = 0; c < 4; c++) {
                    if (add < n) acc[c] += line[size_t(add) * 4 + c];
                    if (sub >= 0) acc[c] -= line[size_t(sub) * 4 + c];
                }
            }
        }
    };
    for (int k = 0; k < 3; k++) {
        pass(true);
        pass(false);
    }
}

void Layer::Fade(float k) {
    for (float& v : px_) v *= k;
}

// The target is c times the pixel's own alpha, which keeps it premultiplied; c.a is not used.
void Layer::Tint(Col c, float t) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        float a = px_[i + 3];
        px_[i] += (c.r * a - px_[i]) * t;
        px_[i + 1] += (c.g * a - px_[i + 1]) * t;
        px_[i + 2] += (c.b * a - px_[i + 2]) * t;
    }
}

std::vector<uint8_t> Layer::Rgba8() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < size_t(w_) * h_; i++) {
        const float* p = &px_[i * 4];
        float a = Clamp01(p[3]);
        uint8_t* o = &out[i * 4];
        int ai = (int)std::lround(a * 255);
        // Alpha that rounds to 0 is written as clear black, which also avoids dividing by zero
        // below.
        if (ai == 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        // Divides the alpha back out: a stored 0.25 at alpha 0.5 becomes 0.5, written as 128.
        for (int c = 0; c < 3; c++) o[c] = (uint8_t)std::lround(Clamp01(p[c] / a) * 255);
        o[3] = (uint8_t)ai;
    }
    return out;
}

bool Layer::WritePng(const std::string& path) const {
    std::vector<uint8_t> rgba = Rgba8();
    return stbi_write_png(path.c_str(), w_, h_, 4, rgba.data(), w_ * 4) != 0;
}

Sheet::Sheet(int frameW, int frameH, int count, int columns, float scale)
    : fw_(int(std::lround(frameW * scale))),
      fh_(int(std::lround(frameH * scale))),
      cols_(columns),
      scale_(scale) {
    // Rounds up so that a partly filled last row fits: 10 frames in 4 columns need 3 rows.
    int rows = (count + columns - 1) / columns;
    image_ = Layer(fw_ * cols_, fh_ * rows, scale, 0, 0);
}

// Frames fill row by row: with 4 columns, frame 6 goes to column 2, row 1. A frame larger than its
// cell would spill into its neighbours.
void Sheet::Put(int i, const Layer& frame) {
    image_.Paste(frame, (i % cols_) * fw_, (i / cols_) * fh_);
}

// Relies on unsigned wrap-around, so negative coordinates work too. The low 24 bits over 2^24 give
// a value from 0 to just below 1.
static float Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777216.0f;
}

float Noise2(float x, float y, uint32_t seed, int period) {
    // floor, unlike a plain cast, keeps the fractions in 0..1 for negative positions: -0.25 lies
    // in cell -1 at 0.75.
    int xi = (int)std::floor(x), yi = (int)std::floor(y);
    float fx = x - xi, fy = y - yi;
    // The added period brings negative cells into range: with period 8, -1 becomes 7, so opposite
    // edges meet.
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    float a = Hash(wrap(xi), wrap(yi), seed), b = Hash(wrap(xi + 1), wrap(yi), seed);
    float c = Hash(wrap(xi), wrap(yi + 1), seed), d = Hash(wrap(xi + 1), wrap(yi + 1), seed);
    // This curve is flat at both ends, so neighbouring cells join without a crease.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

}  // namespace content
