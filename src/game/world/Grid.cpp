// The station grid's storage and the grid queries of the game: clearing, solidity, neighbourhood, lighting.
#include "game/world/Grid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Error.h"
#include "game/MyApp.h"
#include "host/Platform.h"

namespace {

// The wall piece a crate's cells read as in the neighbourhood matrix.
constexpr int kCrateAsWall = 3;

}  // namespace

c_Grid::c_Grid() {
    // Zero pages that only become resident when written (most counter pages never are), aligned, so that
    // clearing can hand whole pages back.
    unsigned char* p = bbAllocPages(kBlockBytes);
    if (!p) bbError("Out of memory for the station grid");
    block_.reset(p);
    cells_ = reinterpret_cast<GridCell*>(block_.get());
    counters_ = reinterpret_cast<int32_t*>(block_.get() + kCellBytes);
}

void c_Grid::Unmapper::operator()(unsigned char* p) const {
    bbFreePages(p, kBlockBytes);
}

void c_Grid::SaveTo(Snapshot& out) const {
    out.cells.assign(cells_, cells_ + kCells);
    out.counters.assign(counters_, counters_ + kCells);
}

void c_Grid::RestoreFrom(const Snapshot& in) {
    if (in.cells.size() != static_cast<size_t>(kCells) || in.counters.size() != static_cast<size_t>(kCells))
        return;
    std::copy(in.cells.begin(), in.cells.end(), cells_);
    std::copy(in.counters.begin(), in.counters.end(), counters_);
}

namespace {

size_t PageSize() {
    return bbPageSize();
}

}  // namespace

void c_Grid::ZeroBytes(size_t from, size_t to, const unsigned char* resident) {
    const size_t page = PageSize();
    unsigned char* base = block_.get();
    for (size_t start = from; start < to;) {
        const size_t index = start / page;
        const size_t end = std::min(to, (index + 1) * page);
        // A page that is not resident was never written or has been handed back: it reads as zeros, and
        // touching it would cost a page fault for nothing.
        if (!resident || (resident[index] & 1)) {
            const bool whole = start == index * page && end == (index + 1) * page;
            // A page of the block reads as zeros once handed back. Part of a page is written only where it
            // holds something: a page that was only ever read is the shared zero page, and writing would
            // give it memory of its own.
            if (!whole || !bbZeroPage(base + start, page)) {
                const unsigned char* p = base + start;
                if (std::any_of(p, p + (end - start), [](unsigned char b) { return b != 0; }))
                    std::memset(base + start, 0, end - start);
            }
        }
        start = end;
    }
}

void c_Grid::ClearRowOrderPrefix(int count) {
    if (count <= 0) return;
    if (count > kCells) count = kCells;
    // Which pages are resident, asked once for the whole block; without an answer every page is cleared.
    const size_t pages = (kBlockBytes + PageSize() - 1) / PageSize();
    std::vector<unsigned char> resident(pages);
    const bool known = bbResidentPages(block_.get(), kBlockBytes, resident.data());
    const int fullRows = count / kSize;  // rows 0..fullRows-1 entirely
    const int rest = count % kSize;      // plus the first `rest` cells of row fullRows
    for (int x = 0; x < kSize; ++x) {
        const size_t rows = static_cast<size_t>(fullRows + (x < rest ? 1 : 0));
        if (rows == 0) continue;
        const size_t cellsFrom = Index(x, 0) * sizeof(GridCell);
        ZeroBytes(cellsFrom, cellsFrom + sizeof(GridCell) * rows, known ? resident.data() : nullptr);
        const size_t countersFrom = kCellBytes + Index(x, 0) * sizeof(int32_t);
        ZeroBytes(countersFrom, countersFrom + sizeof(int32_t) * rows, known ? resident.data() : nullptr);
    }
}

void c_MyApp::p_ResetGrid() {
    // The original clears the first 5,000,000 Floats of its grid: 500,000 whole cells in row order.
    world.grid.ClearRowOrderPrefix(500000);
}

bool c_MyApp::p_isSolid(int code, int mode) {
    if (code < 0) return false;
    if (IsWallPiece(code)) return true;
    // Codes from the crates' range up are not walls (a crate blocks through p_GetMatrix, which reads it as a
    // wall piece); everything from the first door code up to there is a door.
    if (code >= kCrateBase) return false;
    if (mode == kSolidForObjects) return DoorFrame(code) > kDoorLastPassable;
    if (mode == kSolidForPlayer) return false;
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
            // Every cell of a crate reads as wall piece 3 so that it blocks like a wall.
            world.cellMatrix[static_cast<size_t>(i++)] = IsCrateCell(c.content) ? kCrateAsWall : c.wall;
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
