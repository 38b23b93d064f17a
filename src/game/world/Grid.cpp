// The station grid's storage and the grid queries of the game: clearing, solidity, neighbourhood, lighting.
#include "game/world/Grid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Error.h"
#include "game/MyApp.h"

c_Grid::c_Grid() {
    // calloc hands out zero pages that only become resident when written.
    cells_.reset(static_cast<GridCell*>(std::calloc(static_cast<size_t>(kCells), sizeof(GridCell))));
    if (!cells_) bbError("Out of memory for the station grid");
}

void c_Grid::FreeDeleter::operator()(GridCell* p) const {
    std::free(p);
}

void c_Grid::ClearRowOrderPrefix(int count) {
    if (count <= 0) return;
    if (count > kCells) count = kCells;
    const int fullRows = count / kSize;  // rows 0..fullRows-1 entirely
    const int rest = count % kSize;      // plus the first `rest` cells of row fullRows
    for (int x = 0; x < kSize; ++x) {
        const int rows = fullRows + (x < rest ? 1 : 0);
        std::memset(static_cast<void*>(&cells_[Index(x, 0)]), 0,
                    sizeof(GridCell) * static_cast<size_t>(rows));
    }
}

void c_MyApp::p_ResetGrid() {
    // The original clears the first 5,000,000 Floats of its grid: 500,000 whole cells in row order.
    world.grid.ClearRowOrderPrefix(500000);
}

bool c_MyApp::p_isSolid(int code, int mode) {
    if (code < 0) return false;
    if (code < 100) return true;
    if (code >= 200) return false;
    // Doors: passable at their two most open frames while walking (mode 0), always for mode 1.
    if (mode == 0) {
        const int frame = (code - 100) % 8;
        return !(frame == 0 || frame == 1);
    }
    if (mode == 1) return false;
    return true;
}

void c_MyApp::p_GetMatrix(float x, float y, int unused) {
    for (int i = 0; i <= 10; ++i) world.cellMatrix[static_cast<size_t>(i)] = 1;
    const int cx = GridCellOf(x);
    const int cy = GridCellOf(y);
    if (cx < 1 || cx > 1022 || cy < 1 || cy > 1022) return;
    int i = 1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const GridCell& c = world.grid.At(cx + dx, cy + dy);
            // Every cell of a crate reads as code 3 so that it blocks like a wall.
            world.cellMatrix[static_cast<size_t>(i++)] = (c.content > 199 && c.content < 300) ? 3 : c.wall;
        }
    }
}

void c_MyApp::p_LightRoom(float x, float y) {
    const int cx = GridCellOf(x);
    const int cy = GridCellOf(y);
    if (cx < 1 || cx > 1022 || cy < 1 || cy > 1022) return;
    p_LightRoomb(world.grid.At(cx, cy).region);
}

void c_MyApp::p_LightRoomb(int region) {
    if (region >= 0 && region <= 999) world.regionLit[static_cast<size_t>(region)] = 1;
}

void c_MyApp::p_ResetRegionLight() {
    std::fill(world.regionLit.begin(), world.regionLit.end(), 0);
    std::fill(world.regionLightUp.begin(), world.regionLightUp.begin() + 1001, 0);
}
