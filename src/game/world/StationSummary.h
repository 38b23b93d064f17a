// A built station's summary: parameters, crates, spawners, doors and hashes of its layers, one item a line.
#pragma once

#include <cstdint>
#include <string>

class c_MyApp;
class c_Grid;

// FNV-1a (64-bit) of nothing, and one step of it feeding the 4 bytes of v, least significant first.
constexpr uint64_t kFnv1aOffset = 14695981039346656037ull;
uint64_t Fnv1aFeed32(uint64_t hash, uint32_t v);
// A 64-bit hash as 16 lower-case hex digits.
std::string Hex64(uint64_t hash);

// 64-bit FNV-1a over the given layer of every cell, rows y = 0..1023 and x = 0..1023 inside each, each value
// fed as its 4 bytes of a signed 32-bit integer, little-endian.
uint64_t StationLayerHash(const c_Grid& grid, int layer);
// The same over layers 0, 1, 2, 3, 4, 5 and 9 of each cell in turn.
uint64_t StationCellsHash(const c_Grid& grid);

// The summary text of the station in `app` (as built for `app.level`), every line ended by a line feed.
std::string StationSummary(const c_MyApp& app);
