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
    kLayerWall = 3,     // a WallCode: -1 nothing, 0..12 junction, 16..47 straight wall, 100..131 door half
    kLayerContent = 4,  // a ContentCode: 0, 1..15 mask, 101..206 spawner, 200..231 crate, 251..253, 300..349
    kLayerRegion = 5,   // block-map value: -1 space, 1..99 room, 100..600 corridor
    kLayerCounter = 9,  // crate hit points (may run far below 0 under fire), spawner counter
};

// ---- cell codes ----

// Codes of the wall layer (3): nothing, a wall piece (a frame of the walls image) or a door half.
enum WallCode : int {
    kWallNone = -1,
    kWallPieceLast = 99,      // 0..99 are wall pieces: junctions 0..12 and the straight runs below
    kWallVerticalFirst = 16,  // straight piece of a vertical wall (an edge on the left), 16..31
    kWallVerticalLast = 31,
    kWallHorizontalFirst = 32,  // straight piece of a horizontal wall (an edge above), 32..47
    kWallHorizontalLast = 47,
    kDoorBase = 100,  // door half h at frame f is kDoorBase + kDoorFrames × h + f; its image frame is the
                      // code − kDoorBase
    kDoorLast = 163,  // the arena runs 100..163 as doors; the generator makes the four halves 100..131
    kDoorFrames = 8,
};
// The halves of a two-cell door.
enum DoorHalf : int {
    kDoorLeft = 0,  // a door in a horizontal wall: left and right cell
    kDoorRight = 1,
    kDoorUpper = 2,  // a door in a vertical wall: upper and lower cell
    kDoorLower = 3,
};
// Door frames: closed at 7, fully open at 0; the frame moves one step per update.
enum DoorFrameCode : int {
    kDoorOpen = 0,
    kDoorLastPassable = 1,  // shots and aliens pass a door at its two most open frames
    kDoorClosed = 7,
};

constexpr bool IsWallPiece(int wall) {
    return wall >= 0 && wall <= kWallPieceLast;
}
constexpr bool IsVerticalWall(int wall) {
    return wall >= kWallVerticalFirst && wall <= kWallVerticalLast;
}
constexpr bool IsHorizontalWall(int wall) {
    return wall >= kWallHorizontalFirst && wall <= kWallHorizontalLast;
}
constexpr bool IsDoor(int wall) {
    return wall >= kDoorBase && wall <= kDoorLast;
}
constexpr int DoorCode(int half, int frame) {
    return kDoorBase + kDoorFrames * half + frame;
}
// The frame of a door code (0 open .. 7 closed).
constexpr int DoorFrame(int door) {
    return (door - kDoorBase) % kDoorFrames;
}

// How p_isSolid treats doors (its mode argument). Any other mode makes every door solid.
enum SolidMode : int {
    kSolidForObjects = 0,  // shots and aliens: a door blocks short of its two most open frames
    kSolidForPlayer = 1,   // the player: doors never block
};

// Codes of the content layer (4). Spawners are kSpawnerBase + 10 × kind + variant; crates are anchored in
// their top-left cell, whose code kCrateBase + type the three other cells point back to; a broken crate
// leaves kCrateContentBase + type in its anchor cell.
enum ContentCode : int {
    kContentEmpty = 0,  // 1..15: the wall-neighbour mask (1 left, 2 up, 4 right, 8 down)
    kSpawnerBase = 100,
    kCrateBase = 200,
    kCrateDisk = 200,  // the disk crate; 201..231 crates of type 1..31
    kCrateAnchorLast = 249,
    kCratePartBelow = 251,  // the cell below the anchor
    kCratePartRight = 252,  // the cell right of the anchor
    kCratePartBelowRight = 253,
    kCrateCellLast = 299,       // 200..299 is a cell of a crate
    kCrateContentBase = 300,    // a broken crate's contents, by type:
    kContentDisk = 300,         //   the disk
    kContentPickupFirst = 301,  // weapon pickups 1..6
    kContentPickupLast = 306,
    kContentSpawnerFirst = 316,       // 316..321 a spawner of kind 0..5 and a random variant,
    kContentThemeSpawnerFirst = 322,  //  322..327 of kind 0..5 and the station's theme as variant
    kContentSpawnerLast = 327,        // 307..315 and 328..331 are empty and cleared at once
    kCrateContentLast = 399,
};
// Crate types: the crates image shows type mod 8.
constexpr int kCrateTypes = 31;

// Spawner kinds: when each fires once its region is lit, and how its aliens face.
enum SpawnerKind : int {
    kSpawnerOnce = 0,       // the generator's: one alien, on the first update it is lit
    kSpawnerSlow = 1,       // every 60th update
    kSpawnerSteady = 2,     // every 20th update
    kSpawnerRing = 3,       // every update, each alien facing 45° further round
    kSpawnerOpposed = 4,    // every 10th update, each alien facing the other way
    kSpawnerCrossed = 5,    // as kSpawnerOpposed, a quarter turn round
    kSpawnerKindLast = 10,  // the highest kind p_PlantSeed accepts
};
// A spawner's counter (layer 9): aliens spawned so far, started at kSpawnerCounterStart (kSpawnerRing at 0);
// the spawner goes once it passes kSpawnerCounterLast (kSpawnerOnce once it is above 0).
constexpr int kSpawnerCounterStart = 4;
constexpr int kSpawnerCounterLast = 7;
constexpr int kSpawnerVariantLast = 6;

constexpr int SpawnerCode(int kind, int variant) {
    return kSpawnerBase + 10 * kind + variant;
}
// A spawner in the content layer: 101..199.
constexpr bool IsSpawner(int content) {
    return content > kSpawnerBase && content < kCrateBase;
}
constexpr int SpawnerKindOf(int spawner) {
    return (spawner - kSpawnerBase) / 10;
}
constexpr int SpawnerVariantOf(int spawner) {
    return spawner % 10;
}
// The anchor of a crate, disk crate included.
constexpr bool IsCrateAnchor(int content) {
    return content >= kCrateBase && content <= kCrateAnchorLast;
}
// Any cell of a crate; such a cell blocks like a wall.
constexpr bool IsCrateCell(int content) {
    return content >= kCrateBase && content <= kCrateCellLast;
}
constexpr bool IsCrateContent(int content) {
    return content >= kCrateContentBase && content <= kCrateContentLast;
}
// What a crate anchor leaves once broken.
constexpr int CrateContentOf(int anchor) {
    return anchor - kCrateBase + kCrateContentBase;
}
// Contents that leave nothing: empty crate types.
constexpr bool IsEmptyCrateContent(int content) {
    return (content > kContentPickupLast && content < kContentSpawnerFirst) || content > kContentSpawnerLast;
}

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
