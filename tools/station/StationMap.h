// A picture of a built station: floor by region, walls, doors, crates, the disk crate, spawners and the
// start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class c_Grid;

struct StationImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width × height pixels, 3 bytes each, rows top to bottom
};

// Draws the station's part of the grid (its bounding box with a margin of space) at a few pixels per cell.
StationImage DrawStationMap(const c_Grid& grid);

// Encodes the picture as PNG and writes it to `path`; false (with `error` set) when it cannot be written.
bool WriteStationPng(const StationImage& image, const std::string& path, std::string& error);
