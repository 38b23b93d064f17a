// The station grid: 1024 × 1024 cells of ten small whole-number layers, stored compactly but exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Layer numbers of a cell. Layers 6, 7 and 8 are reserved: the generator sets them to -1 and nothing reads
// them.
enum GridLayer {
    kLayerArea = 0,     // -1 space, 0 corridor floor, 1..99 floor of room n
    kLayerLight = 1,    // 0 none, 1..16 a ceiling light (tile frame selector)
    kLayerEdge = 2,     // -1 none, 16..31 edge on the left, 32..47 edge above or inner corner
    kLayerWall = 3,     // -1 nothing, 0..12 junction, 16..47 straight wall, 100..131 door half
    kLayerContent = 4,  // 0, 1..15 wall-neighbour mask, 100..206 spawner, 200..231 crate, 251..253, 300..349
    kLayerRegion = 5,   // block-map value: -1 space, 1..99 room, 100..600 corridor
    kLayerCounter = 9,  // crate hit points (may run far below 0 under fire), spawner counter
};

// One cell, but for its counter. Every value the game writes is a small whole number, so each layer gets a
// signed bit field that holds all of its values with room to spare: 8 bytes a cell instead of 36 as Floats.
// The grid is written whole for every station, so these 8 MB are held during play.
struct GridCell {
    int32_t wall : 9;                                     // layer 3: -256..255 (codes -1..131)
    int32_t content : 10;                                 // layer 4: -512..511 (codes 0..349)
    int32_t edge : 7;                                     // layer 2: -64..63 (codes -1..47)
    int32_t reserved6 : 2, reserved7 : 2, reserved8 : 2;  // layers 6..8: -2..1 (codes -1 and 0)
    int32_t region : 12;                                  // layer 5: -2048..2047 (codes -1..600)
    int32_t area : 10;                                    // layer 0: -512..511 (codes -1..99)
    int32_t light : 10;                                   // layer 1: -512..511 (codes 0..16)
};
static_assert(sizeof(GridCell) == 8, "a grid cell packs into 8 bytes");

// The cell index (column, row) of a world coordinate: trunc((c + 8) / 16). Coordinates far outside the grid
// (and NaN) give -1, so callers' range checks reject them without an undefined conversion.
inline int GridCellOf(float c) {
    const float f = (c + 8.0f) * 0.0625f;
    if (!(f > -1.0e6f && f < 1.0e6f)) return -1;
    return static_cast<int>(f);
}

// The grid. Cells are stored column by column (x outer), the order in which the generator and the arena
// walk them. Reads outside 0..1023 on either axis give 0 in every layer (the passes look one cell beyond the
// last column and row); writes there are ignored.
//
// The counters (layer 9) are kept beside the cells, 32 bits each, in the same order. Only crates and
// spawners have one, and the generator never writes the others, so most of their pages are never touched
// and cost no memory. The counter keeps 32 bits because shots keep taking hit points off a crate in a
// region that is not lit (it only breaks once lit).
class c_Grid {
  public:
    static constexpr int kSize = 1024;
    static constexpr int kCells = kSize * kSize;

    // Zero-filled, in a mapping of its own; the pages stay untouched (not resident) until a station is built
    // into them.
    c_Grid();
    c_Grid(const c_Grid&) = delete;
    c_Grid& operator=(const c_Grid&) = delete;

    static bool InRange(int x, int y) {
        return static_cast<unsigned>(x) < static_cast<unsigned>(kSize) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(kSize);
    }

    // Layer value of cell (x, y); 0 outside the grid or for a layer number outside 0..9.
    int Get(int x, int y, int layer) const {
        if (!InRange(x, y)) return 0;
        return layer == kLayerCounter ? counters_[Index(x, y)] : Layer(cells_[Index(x, y)], layer);
    }

    // Layer value of a cell for layers 0..8; 0 for any other layer number (the counter is not in the cell:
    // see Counter).
    static int Layer(const GridCell& c, int layer) {
        switch (layer) {
            case 0:
                return c.area;
            case 1:
                return c.light;
            case 2:
                return c.edge;
            case 3:
                return c.wall;
            case 4:
                return c.content;
            case 5:
                return c.region;
            case 6:
                return c.reserved6;
            case 7:
                return c.reserved7;
            case 8:
                return c.reserved8;
            default:
                return 0;
        }
    }

    // Stores a layer value; values must lie in the layer's range (see GridCell), as every code the game uses
    // does.
    void Set(int x, int y, int layer, int value) {
        if (!InRange(x, y)) return;
        if (layer == kLayerCounter) {
            counters_[Index(x, y)] = value;
            return;
        }
        GridCell& c = cells_[Index(x, y)];
        switch (layer) {
            case 0:
                c.area = value;
                break;
            case 1:
                c.light = value;
                break;
            case 2:
                c.edge = value;
                break;
            case 3:
                c.wall = value;
                break;
            case 4:
                c.content = value;
                break;
            case 5:
                c.region = value;
                break;
            case 6:
                c.reserved6 = value;
                break;
            case 7:
                c.reserved7 = value;
                break;
            case 8:
                c.reserved8 = value;
                break;
            default:
                break;
        }
    }

    // Direct access for the generator's loops; the caller keeps (x, y) inside the grid.
    GridCell& At(int x, int y) { return cells_[Index(x, y)]; }
    const GridCell& At(int x, int y) const { return cells_[Index(x, y)]; }
    // The counter (layer 9) of a cell; the caller keeps (x, y) inside the grid.
    int32_t& Counter(int x, int y) { return counters_[Index(x, y)]; }
    int32_t Counter(int x, int y) const { return counters_[Index(x, y)]; }

    // Zeroes every layer of the first `count` cells in row order (y × 1024 + x), as clearing the first
    // 10 × count Floats of a row-ordered Float grid would. Pages that are not resident already read as
    // zeros and are left alone, and whole pages are handed back to the system instead of written (they fault
    // in again when the next station is built into them, a slice per update): clearing the untouched grid
    // of the first game costs next to nothing, where writing zeros over it took one long update.
    void ClearRowOrderPrefix(int count);

    // Everything the grid holds, for snapshots.
    struct Snapshot {
        std::vector<GridCell> cells;
        std::vector<int32_t> counters;
    };
    void SaveTo(Snapshot& out) const;
    void RestoreFrom(const Snapshot& in);

  private:
    static size_t Index(int x, int y) { return static_cast<size_t>(x) * kSize + static_cast<size_t>(y); }
    static constexpr size_t kCellBytes = sizeof(GridCell) * static_cast<size_t>(kCells);
    static constexpr size_t kCounterBytes = sizeof(int32_t) * static_cast<size_t>(kCells);
    static constexpr size_t kBlockBytes = kCellBytes + kCounterBytes;

    // Zeroes the bytes [from, to) of the block, skipping the pages that `resident` (one byte a page, as
    // mincore fills it; null when unknown) shows are not resident.
    void ZeroBytes(size_t from, size_t to, const unsigned char* resident);

    struct Unmapper {
        void operator()(unsigned char* p) const;
    };
    // Cells first, then the counters; both start on a page boundary.
    std::unique_ptr<unsigned char[], Unmapper> block_;
    GridCell* cells_ = nullptr;
    int32_t* counters_ = nullptr;
};
