// ContactSheet: lays out every non-empty frame of every image twice (base and 4x) with its number.
#include "ContactSheet.h"

#include <stb_image_write.h>

#include <algorithm>

#include "Font.h"
#include "Palette.h"

namespace content {
namespace {

const int kSheetWidth = 3072;
const int kGap = 6;

class Canvas {
  public:
    explicit Canvas(int w) : w_(w) {}
    void Grow(int h) {
        if (h <= h_) return;
        px_.resize(size_t(w_) * h * 4);
        for (int y = h_; y < h; y++)
            for (int x = 0; x < w_; x++) {
                uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
                p[0] = 22, p[1] = 26, p[2] = 36, p[3] = 255;
            }
        h_ = h;
    }
    // Light and dark squares under a picture, so that transparency shows.
    void Checker(int x0, int y0, int w, int h) {
        Grow(y0 + h);
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < std::min(x0 + w, w_); x++) {
                uint8_t v = ((x / 8 + y / 8) & 1) ? 52 : 40;
                uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
                p[0] = v, p[1] = v, p[2] = uint8_t(v + 6), p[3] = 255;
            }
    }
    void Blit(const Picture& pic, int sx, int sy, int w, int h, int dx, int dy) {
        Grow(dy + h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                if (dx + x >= w_ || sx + x >= pic.w || sy + y >= pic.h) continue;
                const uint8_t* s = &pic.rgba[(size_t(sy + y) * pic.w + sx + x) * 4];
                uint8_t* d = &px_[(size_t(dy + y) * w_ + dx + x) * 4];
                int a = s[3];
                for (int c = 0; c < 3; c++) d[c] = uint8_t((s[c] * a + d[c] * (255 - a)) / 255);
            }
    }
    void Text(const std::string& text, int x, int y, float unit, Col col) {
        int w = int(TextWidth(text) * unit) + 4, h = int(10 * unit) + 2;
        Layer l(w, h, 1, 0, 0);
        DrawText(l, text, {1, 1}, unit, col);
        Picture pic = ContactPicture(l);
        Blit(pic, 0, 0, w, h, x, y);
    }
    int H() const { return h_; }
    bool Write(const std::string& path) {
        return stbi_write_png(path.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
    }

  private:
    int w_, h_ = 0;
    std::vector<uint8_t> px_;
};

bool FrameEmpty(const Picture& pic, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h && y < pic.h; y++)
        for (int x = x0; x < x0 + w && x < pic.w; x++)
            if (pic.rgba[(size_t(y) * pic.w + x) * 4 + 3] > 0) return false;
    return true;
}

}  // namespace

Picture ContactPicture(const Layer& image) {
    return {image.W(), image.H(), image.Rgba8()};
}

bool WriteContactSheet(const std::string& path, const std::map<std::string, ContactEntry>& entries) {
    Canvas canvas(kSheetWidth);
    int y = kGap;
    std::vector<const ContactEntry*> order;
    for (auto& kv : entries)
        if (kv.second.file) order.push_back(&kv.second);
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->file->slot < b->file->slot; });
    for (const ContactEntry* e : order) {
        const ImageFile& f = *e->file;
        canvas.Grow(y + 24);
        canvas.Text("slot " + std::to_string(f.slot) + "  " + f.name + "  " + std::to_string(f.frameW) + "x" +
                        std::to_string(f.frameH) + " x " + std::to_string(f.count),
                    kGap, y, 2, kAmber);
        y += 24;
        int bw = f.frameW, bh = f.frameH, lw = f.frameW * 4, lh = f.frameH * 4;
        int cellW = bw + lw + 3 * kGap, cellH = std::max(bh + 14, lh) + kGap;
        int perRow = std::max(1, (kSheetWidth - kGap) / cellW);
        int cols = std::max(1, e->base.w / bw);
        int shown = 0;
        for (int i = 0; i < f.count; i++) {
            int fx = (i % cols), fy = (i / cols);
            if (FrameEmpty(e->base, fx * bw, fy * bh, bw, bh) &&
                FrameEmpty(e->large, fx * lw, fy * lh, lw, lh))
                continue;
            int cx = kGap + (shown % perRow) * cellW, cy = y + (shown / perRow) * cellH;
            canvas.Checker(cx, cy, bw, bh);
            canvas.Blit(e->base, fx * bw, fy * bh, bw, bh, cx, cy);
            canvas.Text(std::to_string(i), cx, cy + bh + 2, 1, kWhite);
            canvas.Checker(cx + bw + kGap, cy, lw, lh);
            canvas.Blit(e->large, fx * lw, fy * lh, lw, lh, cx + bw + kGap, cy);
            shown++;
        }
        y += ((shown + perRow - 1) / perRow) * cellH + kGap * 2;
    }
    canvas.Grow(y);
    return canvas.Write(path);
}

}  // namespace content
