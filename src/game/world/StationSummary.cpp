// A built station's summary: parameters, crates, spawners, doors and hashes of its layers, one item a line.
#include "game/world/StationSummary.h"

#include <cinttypes>
#include <cstdio>
#include <initializer_list>

#include "game/MyApp.h"
#include "game/world/Grid.h"

namespace {

// Turns the built world held in a c_MyApp into text that can be compared, without changing it.
// StationSummary writes the parameters, scans the grid once for each kind of object, and ends with
// the hashes that HashGrid gathers in a single walk. Each hash starts at kFnv1aOffset and is
// chained through Fnv1aFeed32, so it depends on the order of cells and layers as well as on their
// values.
constexpr uint64_t kFnvPrime = 1099511628211ull;
// The order of these layers goes into the cells hash, and their number must match layer[7] and the
// loops that count to 7.
constexpr int kHashedLayers[] = {0, 1, 2, 3, 4, 5, 9};

// One summary line: a word followed by whole numbers.
std::string Line(const char* word, std::initializer_list<int> values) {
    std::string line = word;
    for (const int v : values) line += " " + std::to_string(v);
    return line + "\n";
}

// All eight hashes in one walk over the grid: the seven layers, then the cells.
struct Hashes {
    uint64_t layer[7];
    uint64_t cells;
};

Hashes HashGrid(const c_Grid& grid) {
    Hashes h;
    for (uint64_t& v : h.layer) v = kFnv1aOffset;
    h.cells = kFnv1aOffset;
    for (int y = 0; y < c_Grid::kSize; ++y) {
        for (int x = 0; x < c_Grid::kSize; ++x) {
            const GridCell& c = grid.At(x, y);
            for (int i = 0; i < 7; ++i) {
                const int layer = kHashedLayers[i];
                // The counter is looked up by position through the grid; the other layers come
                // from the cell already fetched.
                const int v = layer == kLayerCounter ? grid.Counter(x, y) : c_Grid::Layer(c, layer);
                h.layer[i] = Fnv1aFeed32(h.layer[i], static_cast<uint32_t>(v));
                // The seven values of one cell go in before the next cell's, so this hash cannot
                // be put together from the layer hashes.
                h.cells = Fnv1aFeed32(h.cells, static_cast<uint32_t>(v));
            }
        }
    }
    return h;
}

}  // namespace

uint64_t Fnv1aFeed32(uint64_t hash, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Shifts fix the byte order on any machine: 0x01020304 goes in as 04, 03, 02, 01, and -1
        // as four ff bytes.
        hash ^= (v >> (8 * i)) & 0xffu;
        hash *= kFnvPrime;
    }
    return hash;
}

std::string Hex64(uint64_t hash) {
    // Sixteen digits and the closing zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, hash);
    return buf;
}

uint64_t StationLayerHash(const c_Grid& grid, int layer) {
    uint64_t h = kFnv1aOffset;
    for (int y = 0; y < c_Grid::kSize; ++y) {
        for (int x = 0; x < c_Grid::kSize; ++x)
            h = Fnv1aFeed32(h, static_cast<uint32_t>(grid.Get(x, y, layer)));
    }
    return h;
}

uint64_t StationCellsHash(const c_Grid& grid) {
    return HashGrid(grid).cells;
}

std::string StationSummary(const c_MyApp& app) {
    const c_Grid& g = app.world.grid;
    std::string out = Line("station", {app.flow.level}) + Line("theme", {app.world.levelTheme}) +
                      Line("rooms", {app.world.roomCount}) + Line("corridors", {app.world.corridorCount}) +
                      Line("seed", {app.world.levelSeed});
    // Each group in cell order: x ascending, then y ascending.
    for (int x = 0; x < c_Grid::kSize; ++x) {
        for (int y = 0; y < c_Grid::kSize; ++y) {
            const GridCell& c = g.At(x, y);
            if (IsCrateAnchor(c.content)) out += Line("crate", {x, y, c.content, g.Counter(x, y)});
        }
    }
    for (int x = 0; x < c_Grid::kSize; ++x) {
        for (int y = 0; y < c_Grid::kSize; ++y) {
            const GridCell& c = g.At(x, y);
            if (IsSpawner(c.content)) out += Line("spawner", {x, y, c.content});
        }
    }
    for (int x = 0; x < c_Grid::kSize; ++x) {
        for (int y = 0; y < c_Grid::kSize; ++y) {
            const GridCell& c = g.At(x, y);
            // Doors are told by the cell's wall, not by its content as crates and spawners are.
            if (IsDoor(c.wall)) out += Line("door", {x, y, c.wall});
        }
    }
    const Hashes h = HashGrid(g);
    for (int i = 0; i < 7; ++i)
        out += "layer " + std::to_string(kHashedLayers[i]) + " " + Hex64(h.layer[i]) + "\n";
    out += "cells " + Hex64(h.cells) + "\n";
    return out;
}
