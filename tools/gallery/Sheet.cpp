// vexmoor-gallery-sheet: lays the gallery's screen pictures out as one labelled contact sheet, one row per
// screen and one column per window size, each picture scaled to the same height, labels in the game's font.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "game/frontend/TextAdvance.h"

namespace {

// Reads a tab-separated list of pictures, scales each to one height and composes them in a single
// RGB buffer that is saved as a PNG. The list fixes the order of rows and columns first; then the
// pictures are loaded, because the column widths, and from them the size of the sheet, must be
// known before the canvas is made. Pictures, frames and text all reach the buffer through the same
// blending routine, which drops pixels outside the sheet.
constexpr int kCellHeight = 300;  // every picture is scaled to this height
constexpr int kGap = 12;
constexpr int kLabelHeight = 40;  // room above each row for its label
constexpr unsigned char kBackground[3] = {24, 26, 34};

struct Picture {
    int w = 0, h = 0;
    // Rows from the top without padding, three bytes a pixel. The font loaded in main is the
    // exception: four bytes, the last being alpha, which is why Text steps by 4 and Put by 3.
    std::vector<unsigned char> rgb;
};

bool LoadPicture(const std::string& path, Picture& p) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
    if (!data) return false;
    p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
    stbi_image_free(data);
    return true;
}

class Sheet {
  public:
    Sheet(int w, int h) : w_(w), h_(h), rgb_(static_cast<size_t>(w) * h * 3) {
        for (size_t i = 0; i < rgb_.size(); i += 3) std::memcpy(&rgb_[i], kBackground, 3);
    }

    // The picture scaled to `height` (keeping its shape) by area averaging, its top-left corner at (x, y).
    // Returns the scaled width.
    int Put(const Picture& p, int x, int y, int height) {
        // Adding half of p.h rounds to the nearest pixel: 1280 x 720 at height 300 gives 384360 /
        // 720 = 533. main repeats this formula for the column widths, so change both together.
        const int width = (p.w * height + p.h / 2) / p.h;
        for (int ty = 0; ty < height; ty++) {
            // Source rows averaged into target row ty. From 720 rows to 300, rows 0 and 1 take 0-1
            // and 2-3, row 2 takes 4-6. When enlarging, both ends can fall on the same row; the
            // max then still takes one, which keeps count above zero for the division below.
            const int sy0 = ty * p.h / height, sy1 = std::max(sy0 + 1, (ty + 1) * p.h / height);
            for (int tx = 0; tx < width; tx++) {
                const int sx0 = tx * p.w / width, sx1 = std::max(sx0 + 1, (tx + 1) * p.w / width);
                unsigned sum[3] = {0, 0, 0}, count = 0;
                for (int sy = sy0; sy < sy1; sy++)
                    for (int sx = sx0; sx < sx1; sx++, count++)
                        for (int c = 0; c < 3; c++)
                            sum[c] += p.rgb[(static_cast<size_t>(sy) * p.w + sx) * 3 + c];
                unsigned char px[3];
                for (int c = 0; c < 3; c++) px[c] = static_cast<unsigned char>(sum[c] / count);
                Set(x + tx, y + ty, px, 1);
            }
        }
        return width;
    }

    // A one-pixel frame around a box, so that a picture's dark edge is seen against the background.
    void Frame(int x, int y, int w, int h) {
        const unsigned char line[3] = {90, 96, 112};
        // Runs from -1 to w so that the corners are covered. The frame lies outside the box and
        // leaves the picture's own pixels untouched.
        for (int i = -1; i <= w; i++) Set(x + i, y - 1, line, 1), Set(x + i, y + h, line, 1);
        for (int i = -1; i <= h; i++) Set(x - 1, y + i, line, 1), Set(x + w, y + i, line, 1);
    }

    // Text in the game's font sheet (16 x 8 cells of `cell` pixels, frame = character - 32), the pen
    // starting at (x, y) = the left edge and the vertical centre of the first cell.
    void Text(const Picture& font, int cell, int x, int y, const std::string& text) {
        const float unit = cell / 16.0f;
        // Glyphs are centred on the pen, so it starts half a cell in, which puts the first cell's
        // left edge at x.
        float pen = static_cast<float>(x) + 8 * unit;
        for (unsigned char ch : text) {
            const int f = ch - 32;
            // Skips the space, control characters and bytes from 128 up, though the pen still
            // moves on for them. 'A' is 65, so f = 33: column 1, row 2 of the font sheet.
            if (f > 0 && f < 96) {
                const int fx = (f % 16) * cell, fy = (f / 16) * cell;
                const int left = static_cast<int>(pen) - cell / 2, top = y - cell / 2;
                for (int cy = 0; cy < cell; cy++)
                    for (int cx = 0; cx < cell; cx++) {
                        const unsigned char* s =
                            &font.rgb[(static_cast<size_t>(fy + cy) * font.w + fx + cx) * 4];
                        Set(left + cx, top + cy, s, s[3] / 255.0f);
                    }
            }
            // Advances are counted in sixteenths of a cell, so unit scales them to the font's real
            // size.
            pen += (7 + TextAdvance(ch)) * unit;
        }
    }

    bool Write(const std::string& path) const {
        return stbi_write_png(path.c_str(), w_, h_, 3, rgb_.data(), w_ * 3) != 0;
    }

  private:
    void Set(int x, int y, const unsigned char* c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        unsigned char* d = &rgb_[(static_cast<size_t>(y) * w_ + x) * 3];
        // Mixes by alpha and rounds to nearest; with a = 1 the new colour replaces the old one
        // exactly.
        for (int k = 0; k < 3; k++) d[k] = static_cast<unsigned char>(c[k] * a + d[k] * (1 - a) + 0.5f);
    }

    int w_, h_;
    std::vector<unsigned char> rgb_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs(
            "usage: vexmoor-gallery-sheet LIST FONT-PNG OUT-PNG\n"
            "  LIST: one picture a line, \"size<TAB>label<TAB>file\"; rows follow the labels' first\n"
            "  appearance, columns the sizes'. FONT-PNG: the game's text font at twice its size.\n",
            stderr);
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "vexmoor-gallery-sheet: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> sizes, labels;
    std::map<std::pair<std::string, std::string>, std::string> files;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string size, label, file;
        // Lines with fewer than three fields, blank ones included, are skipped silently. The last
        // field runs to the end of the line, so it may contain tabs.
        if (!std::getline(fields, size, '\t') || !std::getline(fields, label, '\t') ||
            !std::getline(fields, file))
            continue;
        // A linear search in a vector keeps the order of first appearance, which a set would sort
        // away.
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
        // A repeated pair of label and size keeps the last file named.
        files[{label, size}] = file;
    }

    Picture font;
    int fontN = 0;
    {
        unsigned char* data = stbi_load(argv[2], &font.w, &font.h, &fontN, 4);
        // The sheet must divide into 16 equal columns, since the cell size is taken from its
        // width.
        if (!data || font.w % 16 != 0) {
            std::fprintf(stderr, "vexmoor-gallery-sheet: cannot read the font %s\n", argv[2]);
            return 1;
        }
        font.rgb.assign(data, data + static_cast<size_t>(font.w) * font.h * 4);
        stbi_image_free(data);
    }
    const int cell = font.w / 16;

    // Column widths: the widest picture of each size once scaled.
    std::vector<int> widths(sizes.size(), 0);
    std::map<std::pair<std::string, std::string>, Picture> pictures;
    for (const auto& [key, file] : files) {
        Picture p;
        if (!LoadPicture(file, p)) {
            std::fprintf(stderr, "vexmoor-gallery-sheet: cannot read %s\n", file.c_str());
            return 1;
        }
        const size_t column = std::find(sizes.begin(), sizes.end(), key.second) - sizes.begin();
        widths[column] = std::max(widths[column], (p.w * kCellHeight + p.h / 2) / p.h);
        pictures[key] = std::move(p);
    }
    int total = kGap;
    for (int w : widths) total += w + kGap;
    // A header band for the sizes, then one block per label: two labels give 40 + 12 + 2 * 352 =
    // 756.
    const int height =
        kLabelHeight + kGap + static_cast<int>(labels.size()) * (kLabelHeight + kCellHeight + kGap);
    Sheet sheet(total, height);

    int x = kGap;
    for (size_t c = 0; c < sizes.size(); c++) {
        sheet.Text(font, cell, x, kLabelHeight / 2 + kGap / 2, sizes[c]);
        x += widths[c] + kGap;
    }
    int y = kLabelHeight + kGap;
    for (const std::string& label : labels) {
        sheet.Text(font, cell, kGap, y + kLabelHeight / 2, label);
        y += kLabelHeight;
        x = kGap;
        for (size_t c = 0; c < sizes.size(); c++) {
            const auto it = pictures.find({label, sizes[c]});
            if (it != pictures.end()) {
                const int w = sheet.Put(it->second, x, y, kCellHeight);
                sheet.Frame(x, y, w, kCellHeight);
            }
            // Moves by the column's width, not the picture's, so columns stay aligned even where a
            // picture is narrower or absent.
            x += widths[c] + kGap;
        }
        y += kCellHeight + kGap;
    }
    if (!sheet.Write(argv[3])) {
        std::fprintf(stderr, "vexmoor-gallery-sheet: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
