// A picture of a built station: floor by region, walls, doors, crates, the disk crate, spawners and the
// start.
#include "StationMap.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/world/Grid.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Turns a station's grid into an RGB image and writes such an image as PNG. DrawStationMap scans
// the whole grid for the built part, chooses a scale, then paints in two passes: first each cell's
// own colour, then markers that spread over neighbouring cells and so must come last. All painting
// goes through Canvas, which converts grid cells to pixels and clips at the picture's edge, so the
// drawing code need not check bounds. WriteStationPng is independent of the grid and needs only
// the finished image.
struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kSpace{7, 9, 22};
constexpr Rgb kWall{206, 212, 224};
constexpr Rgb kDoor{255, 152, 36};
constexpr Rgb kCrate{168, 112, 52};
constexpr Rgb kDisk{60, 255, 215};
constexpr Rgb kSpawner{240, 40, 96};
constexpr Rgb kStart{255, 236, 64};
constexpr int kStartCell = 514;  // the player starts in the centre of cell (514, 514)

// A bit mixer that scatters neighbouring inputs over the 32-bit range; the unsigned products wrap
// by design. It keeps no state, so the same grid gives the same picture each time.
uint32_t Mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// A muted colour per region: rooms get well-spread hues, corridors a blue-grey that shifts a little per id.
Rgb RegionColour(int region, int x, int y) {
    // Ids from 100 up are corridors. The shade runs from 62 to 77 and blue adds 22, so the
    // brightest channel is 99 and fits a byte.
    if (region >= 100) {
        const int shade = 62 + static_cast<int>(Mix(static_cast<uint32_t>(region)) % 16);
        return Rgb{static_cast<uint8_t>(shade), static_cast<uint8_t>(shade + 8),
                   static_cast<uint8_t>(shade + 22)};
    }
    // Steps of 0.618034 round the colour wheel keep consecutive room ids far apart in hue. Region
    // 1 gives 0.618 × 6 = 3.71, so sector 3 with f = 0.71, and on a bright tile the colour (70,
    // 86, 127). The id must not be negative; the caller sends only cells that have a region.
    const float hue = std::fmod(static_cast<float>(region) * 0.618034f, 1.0f) * 6.0f;
    const float s = 0.45f, v = 0.50f;
    const int i = static_cast<int>(hue);
    const float f = hue - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r, g, b;
    switch (i % 6) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    // A faint checker of the 4 × 4 floor tiles.
    const float tile = (((x >> 2) + (y >> 2)) & 1) ? 1.0f : 0.92f;
    return Rgb{static_cast<uint8_t>(r * tile * 255), static_cast<uint8_t>(g * tile * 255),
               static_cast<uint8_t>(b * tile * 255)};
}

// Holds the image and the grid cell that its top left corner shows. Callers pass grid coordinates
// to Cell, Dot and Ring, but pixels to Block, which does the actual writing for the others.
class Canvas {
  public:
    Canvas(int x0, int y0, int cellsWide, int cellsHigh, int scale) : x0_(x0), y0_(y0), scale_(scale) {
        image.width = cellsWide * scale;
        image.height = cellsHigh * scale;
        image.rgb.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 0);
    }
    // Fills the square of cell (x, y).
    void Cell(int x, int y, Rgb c) { Block((x - x0_) * scale_, (y - y0_) * scale_, scale_, scale_, c); }
    // Fills a square of `size` pixels centred on cell (x, y).
    void Dot(int x, int y, int size, Rgb c) {
        // At scale 6 and size 18 the square starts 6 pixels before the cell and ends 12 after its
        // left edge, which is exactly the 3 × 3 cells round it.
        const int cx = (x - x0_) * scale_ + scale_ / 2, cy = (y - y0_) * scale_ + scale_ / 2;
        Block(cx - size / 2, cy - size / 2, size, size, c);
    }
    // A ring of the given radius and thickness in pixels round the centre of cell (x, y).
    void Ring(int x, int y, float radius, float thickness, Rgb c) {
        // Adds a whole scale, not half, so the centre is the cell's far corner. That is the middle
        // of the 2 × 2 cells the disk crate is drawn as.
        const float cx = static_cast<float>((x - x0_) * scale_ + scale_),
                    cy = static_cast<float>((y - y0_) * scale_ + scale_);
        // Half the side of the square searched for ring pixels; it reaches past the outer edge,
        // which lies at radius plus half the thickness.
        const int r = static_cast<int>(radius + thickness) + 1;
        for (int py = static_cast<int>(cy) - r; py <= static_cast<int>(cy) + r; ++py) {
            for (int px = static_cast<int>(cx) - r; px <= static_cast<int>(cx) + r; ++px) {
                const float d = std::hypot(static_cast<float>(px) - cx, static_cast<float>(py) - cy);
                if (std::fabs(d - radius) <= thickness * 0.5f) Block(px, py, 1, 1, c);
            }
        }
    }
    void Block(int px, int py, int w, int h, Rgb c) {
        // Clips on all four sides, so shapes may start at negative pixels or run past the edge, as
        // markers near the border do.
        for (int y = std::max(0, py); y < std::min(image.height, py + h); ++y) {
            for (int x = std::max(0, px); x < std::min(image.width, px + w); ++x) {
                uint8_t* p = &image.rgb[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                         static_cast<size_t>(x)) *
                                        3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
    }
    StationImage image;

  private:
    int x0_, y0_, scale_;
};

// The encoder's output callback; context is the vector passed to stbi_write_png_to_func. Appending
// keeps the result right however many pieces the data arrives in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

StationImage DrawStationMap(const c_Grid& grid) {
    // Bounding box of everything that is not space.
    int minX = c_Grid::kSize, minY = c_Grid::kSize, maxX = -1, maxY = -1;
    for (int x = 0; x < c_Grid::kSize; ++x) {
        for (int y = 0; y < c_Grid::kSize; ++y) {
            // Only the region decides what counts as built; a wall or content value on a cell
            // without one does not widen the box.
            if (grid.At(x, y).region < 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) minX = minY = maxX = maxY = kStartCell;  // nothing built: a patch of space round the start
    const int margin = 12;
    minX = std::max(0, minX - margin);
    minY = std::max(0, minY - margin);
    maxX = std::min(c_Grid::kSize - 1, maxX + margin);
    maxY = std::min(c_Grid::kSize - 1, maxY + margin);
    const int wide = maxX - minX + 1, high = maxY - minY + 1;
    // Aims at a longer side of about 1400 pixels: 300 cells give 1400 / 300 = 4, so 1200 pixels.
    // Small stations stop at 6 pixels per cell, and past 700 cells the minimum of 2 lets the
    // picture grow beyond 1400.
    const int scale = std::max(2, std::min(6, 1400 / std::max(wide, high)));
    Canvas canvas(minX, minY, wide, high, scale);

    for (int x = minX; x <= maxX; ++x) {
        for (int y = minY; y <= maxY; ++y) {
            const GridCell& c = grid.At(x, y);
            Rgb colour = kSpace;
            if (c.region < 0) {
                // A sprinkle of stars in space.
                const uint32_t h = Mix(static_cast<uint32_t>(x * 7919 + y * 104729));
                if (h % 97 == 0) {
                    // Ranges from 90 to 209, about one space cell in 97 being a star at all.
                    const uint8_t level = static_cast<uint8_t>(90 + h % 120);
                    colour = Rgb{level, level, static_cast<uint8_t>(std::min(255, level + 30))};
                }
            } else {
                colour = RegionColour(c.region, x, y);
            }
            // Later tests override earlier ones: walls and doors cover the floor, and crates cover
            // both. Content 200, the disk crate, is painted as an ordinary crate here and
            // recoloured in the second pass.
            if (c.wall >= 0 && c.wall < 100) colour = kWall;
            if (c.wall >= 100 && c.wall <= 131) colour = kDoor;
            if (c.content >= 200 && c.content <= 253) colour = kCrate;
            canvas.Cell(x, y, colour);
        }
    }
    // Markers on top: spawners, the disk crate (with a ring so it can be found), the start.
    for (int x = minX; x <= maxX; ++x) {
        for (int y = minY; y <= maxY; ++y) {
            const GridCell& c = grid.At(x, y);
            // Three cells wide, so in the first pass the cells painted afterwards would have
            // covered part of it.
            if (c.content >= 100 && c.content <= 199) canvas.Dot(x, y, scale * 3, kSpawner);
            if (c.content == 200) {
                for (int dx = 0; dx <= 1; ++dx) {
                    for (int dy = 0; dy <= 1; ++dy) canvas.Cell(x + dx, y + dy, kDisk);
                }
                canvas.Ring(x, y, static_cast<float>(scale) * 7.0f, static_cast<float>(scale) * 0.8f, kDisk);
            }
        }
    }
    // Two bars, each nine cells long and one thick, form a cross over the start cell. They are
    // drawn last so that no other marker hides them.
    canvas.Block((kStartCell - minX) * scale + scale / 2 - scale * 4, (kStartCell - minY) * scale, scale * 9,
                 scale, kStart);
    canvas.Block((kStartCell - minX) * scale, (kStartCell - minY) * scale + scale / 2 - scale * 4, scale,
                 scale * 9, kStart);
    return canvas.image;
}

bool WriteStationPng(const StationImage& image, const std::string& path, std::string& error) {
    std::vector<uint8_t> png;
    // Encodes into memory before the file is opened, so a failed encoding leaves an existing file
    // at the path untouched.
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 3, image.rgb.data(),
                                image.width * 3)) {
        error = "cannot encode the picture";
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Kept because fclose may change errno; the message below needs the reason of whichever call
    // failed first.
    const int saved = errno;
    // The file is closed even after a short write. Its result counts too, since buffered bytes may
    // reach the disk only now and fail there.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = std::string("cannot write ") + path + ": " + std::strerror(written ? errno : saved);
        return false;
    }
    return true;
}
