// ContactSheet: lays out every non-empty frame of every image twice (base and 4x) with its number.
#include "ContactSheet.h"

#include <stb_image_write.h>

#include <algorithm>

#include "Font.h"
#include "Palette.h"

namespace content {
namespace {

// Builds one opaque RGBA image and saves it as a PNG. A canvas of fixed width grows downwards as
// things are drawn on it, so callers only carry a running y from one block to the next. A sample
// scene made from the enlarged pictures comes first, then a section for every entry that has a
// file, showing its frames at both sizes. Sections start from the canvas height left by the scene,
// so the scene must be drawn before they are placed.
const int kSheetWidth = 3072;
const int kGap = 6;

class Canvas {
  public:
    explicit Canvas(int w) : w_(w) {}
    // Only adds rows: a smaller or equal height returns at once, so each drawing method may call
    // this freely. The width is fixed and rows are stored one after another, so the resize keeps
    // earlier pixels in place. px_ holds w_ * h_ * 4 bytes afterwards.
    void Grow(int h) {
        if (h <= h_) return;
        px_.resize(size_t(w_) * h * 4);
        for (int y = h_; y < h; y++)
            for (int x = 0; x < w_; x++) {
                uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
                // The background is opaque, and Blit changes only the three colour bytes, so the
                // finished sheet has no transparent pixels.
                p[0] = 22, p[1] = 26, p[2] = 36, p[3] = 255;
            }
        h_ = h;
    }
    // Light and dark squares under a picture, so that transparency shows.
    void Checker(int x0, int y0, int w, int h) {
        // Only the right edge is clipped below; x0 and y0 must not be negative.
        Grow(y0 + h);
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < std::min(x0 + w, w_); x++) {
                // The squares follow sheet coordinates, not the picture's corner: (8, 0) sums to 1
                // and is light, (8, 8) sums to 2 and is dark.
                uint8_t v = ((x / 8 + y / 8) & 1) ? 52 : 40;
                uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
                p[0] = v, p[1] = v, p[2] = uint8_t(v + 6), p[3] = 255;
            }
    }
    void Blit(const Picture& pic, int sx, int sy, int w, int h, int dx, int dy, float alpha = 1) {
        Grow(dy + h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // There is no test for the bottom edge because Grow has already made those rows.
                // Parts of the region beyond the picture's right or bottom edge are skipped; sx
                // and sy themselves must not be negative.
                if (dx + x < 0 || dy + y < 0 || dx + x >= w_ || sx + x >= pic.w || sy + y >= pic.h) continue;
                const uint8_t* s = &pic.rgba[(size_t(sy + y) * pic.w + sx + x) * 4];
                uint8_t* d = &px_[(size_t(dy + y) * w_ + dx + x) * 4];
                // Straight alpha, scaled by the factor, which must stay within 0..1. For example a
                // source of 200 with a = 128 over 22 gives (25600 + 2794) / 255 = 111.
                int a = int(s[3] * alpha);
                for (int c = 0; c < 3; c++) d[c] = uint8_t((s[c] * a + d[c] * (255 - a)) / 255);
            }
    }
    void Text(const std::string& text, int x, int y, float unit, Col col) {
        // TextWidth is in grid units, hence the factor. Ten units of height hold the nine letter
        // rows, and the extra pixels leave room for the one-pixel offset used below.
        int w = int(TextWidth(text) * unit) + 4, h = int(10 * unit) + 2;
        Layer l(w, h, 1, 0, 0);
        DrawText(l, text, {1, 1}, unit, col);
        Picture pic = ContactPicture(l);
        Blit(pic, 0, 0, w, h, x, y);
    }
    void Fill(int x0, int y0, int w, int h, Col c) {
        // Overwrites instead of blending; the colour's own alpha is ignored.
        Grow(y0 + h);
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < std::min(x0 + w, w_); x++) {
                uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
                p[0] = uint8_t(c.r * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.b * 255), p[3] = 255;
            }
    }
    int H() const { return h_; }
    int W() const { return w_; }
    bool Write(const std::string& path) {
        // The last argument is the row length in bytes, as rows have no padding. stb returns 0 on
        // failure.
        return stbi_write_png(path.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
    }

  private:
    int w_, h_ = 0;
    std::vector<uint8_t> px_;
};

bool FrameEmpty(const Picture& pic, int x0, int y0, int w, int h) {
    // Looks at alpha alone and stops at the first visible pixel. Anything beyond the picture's
    // edge counts as empty, so a frame lying wholly outside is empty too.
    for (int y = y0; y < y0 + h && y < pic.h; y++)
        for (int x = x0; x < x0 + w && x < pic.w; x++)
            if (pic.rgba[(size_t(y) * pic.w + x) * 4 + 3] > 0) return false;
    return true;
}

// Frame f of a picture cut into frames of fw x fh pixels.
struct FrameRef {
    // Null marks an image that was not found; X and Y may not be called then.
    const Picture* pic;
    int fw, fh;
    // The column count comes from the picture's width: at 512 wide with 128 x 128 frames there are
    // 4 columns, so frame 6 starts at (256, 128). A frame wider than the picture would divide by
    // zero.
    int X(int f) const { return (f % (pic->w / fw)) * fw; }
    int Y(int f) const { return (f / (pic->w / fw)) * fh; }
};

// A picture scaled up by an integer factor with bilinear filtering (for crates drawn at twice their size).
Picture Enlarge(const Picture& src, int sx, int sy, int w, int h, int k) {
    Picture out{w * k, h * k, std::vector<uint8_t>(size_t(w) * k * h * k * 4)};
    for (int y = 0; y < h * k; y++)
        for (int x = 0; x < w * k; x++) {
            // Maps the centre of an output pixel back to the source. With k = 2, x = 0 gives -0.25
            // and x = 1 gives 0.25, which mixes three quarters of the first pixel with one quarter
            // of the second.
            float fx = (x + 0.5f) / k - 0.5f, fy = (y + 0.5f) / k - 0.5f;
            int x0 = std::max(0, std::min(w - 1, int(std::floor(fx)))),
                y0 = std::max(0, std::min(h - 1, int(std::floor(fy))));
            // Neighbours are held inside the w x h region, so the next frame of the same sheet
            // cannot bleed in at the edges.
            int x1 = std::min(w - 1, x0 + 1), y1 = std::min(h - 1, y0 + 1);
            float tx = Clamp01(fx - x0), ty = Clamp01(fy - y0);
            for (int c = 0; c < 4; c++) {
                auto at = [&](int xx, int yy) {
                    return float(src.rgba[(size_t(sy + yy) * src.w + sx + xx) * 4 + c]);
                };
                float v = (at(x0, y0) * (1 - tx) + at(x1, y0) * tx) * (1 - ty) +
                          (at(x0, y1) * (1 - tx) + at(x1, y1) * tx) * ty;
                out.rgba[(size_t(y) * out.w + x) * 4 + c] = uint8_t(v + 0.5f);
            }
        }
    return out;
}

// A small station corner assembled from the 4x pictures the way the arena draws them: floors by block,
// wall pieces by neighbour mask, doors, crates at twice their size, pickups, a spawner, the player and
// aliens.
void DrawScene(Canvas& canvas, int top, const std::map<std::string, ContactEntry>& entries) {
    auto ref = [&](const char* name) -> FrameRef {
        auto it = entries.find(name);
        // The size 1 x 1 is a placeholder; callers must test pic first. The returned pointer
        // refers into entries and lives only as long as that map.
        if (it == entries.end() || !it->second.file) return {nullptr, 1, 1};
        const ImageFile& f = *it->second.file;
        return {&it->second.large, f.frameW * 4, f.frameH * 4};
    };
    FrameRef tile = ref("tile"), walls = ref("walls"), doors = ref("doors"), crates = ref("crates"),
             gfx = ref("gfx"), plr = ref("plr"), shadow = ref("plr_shadow"), aliens = ref("aliens"),
             swirl = ref("swirl"), parts = ref("parts"), blood = ref("blood");
    // One missing image drops the whole scene before anything is drawn, so no empty space is
    // reserved for it.
    if (!tile.pic || !walls.pic || !doors.pic || !crates.pic || !gfx.pic || !plr.pic || !shadow.pic ||
        !aliens.pic || !swirl.pic || !parts.pic || !blood.pic)
        return;
    const int C = 64, W = 22, H = 14;
    // Also grows the canvas to the scene's full 1408 x 896 pixels.
    canvas.Fill(0, top, W * C, H * C, kSpace);
    // Sprites are placed by their centre, as the game's images have their handle there.
    auto put = [&](const FrameRef& r, int f, float cx, float cy, float alpha = 1) {
        canvas.Blit(*r.pic, r.X(f), r.Y(f), r.fw, r.fh, int(cx - r.fw / 2.0f), top + int(cy - r.fh / 2.0f),
                    alpha);
    };
    // The fixed seed makes the scatter repeat from run to run of the same build.
    Rng rng(7);
    for (int k = 0; k < 60; k++)
        put(parts, rng.Int(0, 255), rng.Range(0, W * C), rng.Range(0, H * C), rng.Range(0.2f, 0.8f));
    // The station: walls on the border of x 1..20, y 1..12, a dividing wall at x = 11 with a door at
    // y 5..6 and a wall at y = 8 right of it with a door at x 15..16.
    auto wall = [&](int x, int y) {
        // Cells outside the station are no walls, so the corner (1, 1) sees neighbours only to the
        // right and below. Door cells do count, which keeps the walls beside a door joined to it.
        if (x < 1 || y < 1 || x > 20 || y > 12) return false;
        return x == 1 || x == 20 || y == 1 || y == 12 || x == 11 || (y == 8 && x > 11);
    };
    auto lit = [&](int x, int y) { return !(x > 11 && y > 8); };
    for (int by = 0; by < 4; by++)
        for (int bx = 0; bx < 6; bx++) {
            int x = bx * 4 + 1, y = by * 4 + 1;
            // Blocks start at x = 1, 5, 9, 13, 17 and y = 1, 5, 9; the sixth column and fourth row
            // fall outside.
            if (x > 20 || y > 12) continue;
            int style = !lit(x + 1, y + 1) ? 0 : (x < 11 ? 1 : 9);
            canvas.Blit(*tile.pic, tile.X(style), tile.Y(style), tile.fw, tile.fh, x * C, top + y * C);
        }
    // Indexed by the neighbour mask, with -1 for no piece. Masks 5 and 10, the straight runs, are
    // handled separately below.
    static const int kPiece[16] = {-1, 10, 9, 3, 11, -1, 2, 7, 8, 1, -1, 5, 0, 6, 4, 12};
    for (int y = 1; y <= 12; y++)
        for (int x = 1; x <= 20; x++) {
            if (!wall(x, y)) continue;
            // Left is 1, up 2, right 4 and down 8. Corner (1, 1) has 4 + 8 = 12 and so gets piece
            // 0.
            int mask = (wall(x - 1, y) ? 1 : 0) + (wall(x, y - 1) ? 2 : 0) + (wall(x + 1, y) ? 4 : 0) +
                       (wall(x, y + 1) ? 8 : 0);
            float cx = x * C + C / 2.0f, cy = y * C + C / 2.0f;
            if (x == 11 && (y == 5 || y == 6)) {
                put(doors, y == 5 ? 16 + 3 : 24 + 3, cx, cy);
            } else if (y == 8 && (x == 15 || x == 16)) {
                put(doors, x == 15 ? 7 : 15, cx, cy);
            } else {
                // Straight runs pick one of 16 variants from their position, so that neighbours
                // differ: (3, 1) has mask 5 and takes 32 + 22 % 16 = 38.
                int piece =
                    mask == 5 ? 32 + (x * 7 + y) % 16 : (mask == 10 ? 16 + (x + y * 5) % 16 : kPiece[mask]);
                if (piece >= 0) put(walls, piece, cx, cy);
            }
        }
    auto crate = [&](int type, int x, int y) {
        // Unlike put, crates are placed by their top-left corner.
        Picture big = Enlarge(*crates.pic, crates.X(type), crates.Y(type), crates.fw, crates.fh, 2);
        canvas.Blit(big, 0, 0, big.w, big.h, x * C, top + y * C);
    };
    crate(1, 3, 2);
    crate(3, 5, 2);
    crate(6, 8, 10);
    crate(0, 17, 3);
    put(gfx, 0, 18 * C, 4 * C, 0.9f);
    for (int k = 1; k <= 6; k++) put(gfx, k, (2.5f + k * 1.2f) * C, 11.5f * C);
    put(swirl, 20, 17.5f * C, 10.5f * C, 0.5f);
    put(blood, 3, 14.5f * C, 4.5f * C);
    put(blood, 9, 15.0f * C, 5.2f * C);
    // The player, firing, with his shadow and a few shots on their way.
    put(shadow, 5, 6.5f * C, 7.5f * C, 0.75f);
    put(plr, 5, 6.5f * C, 7.5f * C);
    for (int k = 0; k < 7; k++) put(gfx, 32 + k, (2.6f + k * 1.15f) * C, 9.6f * C);
    for (int v = 1; v <= 6; v++) {
        float cx = (12.8f + (v - 1) % 3 * 2.6f) * C, cy = (v <= 3 ? 3.0f : 6.0f) * C;
        // Drawn first so that it lies under the body. For v = 3 this is frame 23, followed by
        // frame 19 on top; the sixth has no such frame drawn.
        if (v < 6) put(aliens, 8 * v - 1, cx, cy, 0.75f);
        put(aliens, 8 * v - 8 + v % 5, cx, cy);
    }
    put(aliens, 3, 14.0f * C, 10.5f * C);
    put(aliens, 8 * 3 - 8 + 2, 18.0f * C, 10.0f * C);
}

}  // namespace

Picture ContactPicture(const Layer& image) {
    return {image.W(), image.H(), image.Rgba8()};
}

bool WriteContactSheet(const std::string& path, const std::map<std::string, ContactEntry>& entries) {
    Canvas canvas(kSheetWidth);
    int y = kGap;
    canvas.Grow(y + 24);
    canvas.Text("a station corner assembled from the 4x pictures", kGap, y, 2, kAmber);
    y += 24;
    DrawScene(canvas, y, entries);
    // Taken from the canvas, not from y, because the scene may have been skipped or may have grown
    // past its own height.
    y = canvas.H() + kGap * 3;
    std::vector<const ContactEntry*> order;
    for (auto& kv : entries)
        if (kv.second.file) order.push_back(&kv.second);
    // The map is ordered by key, while the sheet runs by slot.
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->file->slot < b->file->slot; });
    for (const ContactEntry* e : order) {
        const ImageFile& f = *e->file;
        canvas.Grow(y + 24);
        canvas.Text("slot " + std::to_string(f.slot) + "  " + f.name + "  " + std::to_string(f.frameW) + "x" +
                        std::to_string(f.frameH) + " x " + std::to_string(f.count),
                    kGap, y, 2, kAmber);
        y += 24;
        int bw = f.frameW, bh = f.frameH, lw = f.frameW * 4, lh = f.frameH * 4;
        // Each cell: the base frame, the 4x frame beside it, and the frame number below both.
        int cellW = std::max(bw + lw + 3 * kGap, 30), cellH = std::max(bh, lh) + 14 + kGap;
        // A 16 x 16 image has cells 16 + 64 + 18 = 98 wide, so 3066 / 98 gives 31 in a row. The
        // minimum of 1 prevents a division by zero when one cell is wider than the sheet.
        int perRow = std::max(1, (kSheetWidth - kGap) / cellW);
        int cols = std::max(1, e->base.w / bw);
        int shown = 0;
        for (int i = 0; i < f.count; i++) {
            int fx = (i % cols), fy = (i / cols);
            // Skipped only if both sizes are empty, so a frame present in just one of them still
            // shows up.
            if (FrameEmpty(e->base, fx * bw, fy * bh, bw, bh) &&
                FrameEmpty(e->large, fx * lw, fy * lh, lw, lh))
                continue;
            // Position follows the count of frames shown, so skipped frames leave no holes, while
            // the printed number stays the real index i.
            int cx = kGap + (shown % perRow) * cellW, cy = y + (shown / perRow) * cellH;
            canvas.Checker(cx, cy, bw, bh);
            canvas.Blit(e->base, fx * bw, fy * bh, bw, bh, cx, cy);
            canvas.Text(std::to_string(i), cx, cy + std::max(bh, lh) + 2, 1, kWhite);
            canvas.Checker(cx + bw + kGap, cy, lw, lh);
            canvas.Blit(e->large, fx * lw, fy * lh, lw, lh, cx + bw + kGap, cy);
            shown++;
        }
        // Rounds up to whole rows: 32 cells at 31 in a row take (32 + 30) / 31 = 2. With nothing
        // shown only the gap is added.
        y += ((shown + perRow - 1) / perRow) * cellH + kGap * 2;
    }
    canvas.Grow(y);
    return canvas.Write(path);
}

}  // namespace content
