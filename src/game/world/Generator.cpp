// The station generator: block map, cells, walls, doors, spawners and crates, built in slices per update.
#include <algorithm>

#include "game/MyApp.h"
#include "game/world/Grid.h"

namespace {

constexpr int kBlocks = 256;  // the block map is 256 × 256 blocks of 4 × 4 cells
constexpr int kStyleCount = c_WorldState::kRoomStyles;
constexpr int kLinkRecords = c_WorldState::kLinkRecords;
constexpr int kLinkSlots = c_WorldState::kLinkSlots;
constexpr int kLinkAbove = 10000;  // slot value: a door to the region (value - 10000) above
constexpr int kLinkLeft = 15000;   // slot value: a door to the region (value - 15000) on the left

// Band of rows of one build step: `height` rows from height × step, the first row clamped to `firstRow`.
struct Band {
    int y0, y1;
};
Band BandOf(int step, int height, int firstRow) {
    Band b{std::max(firstRow, height * step), std::min(height * step + height - 1, c_Grid::kSize - 1)};
    return b;
}

// Wall piece of a cell with a wall edge, by which of its neighbours carry one (1 left, 2 up, 4 right, 8
// down). -2 marks masks 5 and 10, straight runs that keep the cell's own edge value.
constexpr int kPieceByMask[16] = {-1, 10, 9, 3, 11, -2, 2, 7, 8, 1, -2, 5, 0, 6, 4, 12};

}  // namespace

int& c_MyApp::BlockAt(int bx, int by) {
    return world.blockMap[static_cast<size_t>(by * kBlocks + bx)];
}

void c_MyApp::p_BlockMapPass() {
    static const int kStepX[5] = {0, 1, 0, -1, 0};
    static const int kStepY[5] = {0, 0, 1, 0, -1};
    int cx = 128, cy = 128;
    for (int k = 1; k <= world.roomCount; ++k) {
        p_Rand(1, 15);  // drawn and unused, but part of the sequence
        // The room: up to three rectangles round the build centre; earlier rooms are never overwritten.
        const int parts = p_Rand(0, 2);
        for (int i = 0; i <= parts; ++i) {
            const int h = p_Rand(2, 3);
            const int v = p_Rand(2, 3);
            for (int by = std::max(0, cy - v); by <= std::min(kBlocks - 1, cy + v); ++by) {
                for (int bx = std::max(0, cx - h); bx <= std::min(kBlocks - 1, cx + h); ++bx) {
                    int& b = BlockAt(bx, by);
                    if (b < 1 || b > 99) b = k;
                }
            }
        }
        // Its corridor: one to three straight segments, each turning a right angle from the last.
        const int segments = p_Rand(0, 2);
        const float width = bb_random_Rnd() * 10.0f;
        int d = p_Rand(1, 4);
        for (int t = 0; t <= segments; ++t) {
            if (t > 0) {
                int turn;
                do {
                    turn = p_Rand(1, 4);
                } while ((turn + d) % 2 == 0);  // only the two perpendicular directions
                d = turn;
            }
            const int len = p_Rand(6, 14);
            const int ex = std::min(240, std::max(16, cx + len * kStepX[d]));
            const int ey = std::min(240, std::max(16, cy + len * kStepY[d]));
            if (k < world.roomCount) {  // the last room stays a dead end
                int x0 = std::min(cx, ex), x1 = std::max(cx, ex);
                int y0 = std::min(cy, ey), y1 = std::max(cy, ey);
                if (width < 5) {
                    if (d == 2 || d == 4) {
                        --x0;
                        ++x1;
                    } else {
                        --y0;
                        ++y1;
                    }
                }
                for (int by = y0; by <= y1; ++by) {
                    for (int bx = x0; bx <= x1; ++bx) {
                        int& b = BlockAt(bx, by);
                        if (b == -1) b = 100 + world.corridorCount;
                    }
                }
            }
            cx = ex;
            cy = ey;
        }
        world.corridorCount += 1;
        if (world.corridorCount > 500) world.corridorCount = 0;
    }
}

void c_MyApp::p_SecondPass() {
    p_SeedRnd(world.levelSeed + 3);
    for (int i = 0; i < kStyleCount; ++i) world.roomStyles[static_cast<size_t>(i)] = p_Rand(1, 16);
    p_SeedRnd(world.levelSeed + 12345 * world.buildStep + 7);
    const Band band = BandOf(world.buildStep, 256, 0);
    for (int x = 0; x < c_Grid::kSize; ++x) {
        for (int y = band.y0; y <= band.y1; ++y) {
            GridCell& c = world.grid.At(x, y);
            const int b = BlockAt(x >> 2, y >> 2);
            c.area = -1;
            c.light = 0;
            c.edge = 0;
            c.wall = 0;
            c.content = 0;
            c.region = static_cast<int16_t>(b);
            c.reserved6 = c.reserved7 = c.reserved8 = -1;
            if (b >= 0) {
                const int style = b > 99 ? 0 : b;  // corridors share style 0
                c.area = static_cast<int8_t>(style);
                if ((x & 3) == 2 && (y & 3) == 2) {
                    c.light = static_cast<int8_t>(world.roomStyles[static_cast<size_t>(style)]);
                }
            }
        }
    }
}

void c_MyApp::p_SecondBPass() {
    p_SeedRnd(world.levelSeed + 123456 * world.buildStep + 7);
    const Band band = BandOf(world.buildStep, 256, 1);
    for (int x = 1; x < c_Grid::kSize; ++x) {
        for (int y = band.y0; y <= band.y1; ++y) {
            GridCell& c = world.grid.At(x, y);
            const int v = c.area;
            const bool left = world.grid.At(x - 1, y).area != v;
            const bool up = world.grid.At(x, y - 1).area != v;
            const bool diagonal = world.grid.At(x - 1, y - 1).area != v;
            int edge = -1;
            if (left && !up) edge = p_Rand(kWallVerticalFirst, kWallVerticalLast);
            if (up) edge = p_Rand(kWallHorizontalFirst, kWallHorizontalLast);
            if (!left && !up && diagonal) edge = p_Rand(kWallHorizontalFirst, kWallHorizontalLast);
            c.edge = static_cast<int8_t>(edge);
        }
    }
}

void c_MyApp::p_ThirdPass() {
    p_SeedRnd(world.levelSeed + 12345 * world.buildStep + 3);
    const Band band = BandOf(world.buildStep, 256, 1);
    for (int x = 1; x < c_Grid::kSize; ++x) {
        for (int y = band.y0; y <= band.y1; ++y) {
            // Neighbours beyond the last column and row read 0, which counts as an edge.
            int mask = 0;
            if (world.grid.Get(x - 1, y, kLayerEdge) > -1) mask += 1;
            if (world.grid.Get(x, y - 1, kLayerEdge) > -1) mask += 2;
            if (world.grid.Get(x + 1, y, kLayerEdge) > -1) mask += 4;
            if (world.grid.Get(x, y + 1, kLayerEdge) > -1) mask += 8;
            GridCell& c = world.grid.At(x, y);
            const int own = c.edge;
            c.wall = static_cast<int16_t>(own);
            c.content = static_cast<int16_t>(mask);
            int piece = kPieceByMask[mask];
            if (piece == -2) {
                // A straight run keeps the cell's own edge; a cell without one still costs the draw.
                if (own == -1) {
                    if (mask == 5) {
                        p_Rand(kWallVerticalFirst, kWallVerticalLast);
                    } else {
                        p_Rand(kWallHorizontalFirst, kWallHorizontalLast);
                    }
                }
                piece = own;
            }
            if (own > -1) c.wall = static_cast<int16_t>(piece);
        }
    }
    std::fill(world.roomLinks.begin(), world.roomLinks.end(), -1);
    p_ResetRegionLight();
}

bool c_MyApp::LinkRecordHolds(int record, int value) const {
    if (record < 0 || record >= kLinkRecords) return false;
    for (int s = 0; s < kLinkSlots; ++s) {
        if (world.roomLinks[static_cast<size_t>(record * kLinkSlots + s)] == value) return true;
    }
    return false;
}

void c_MyApp::LinkRecordAdd(int record, int value) {
    for (int s = 0; s < kLinkSlots; ++s) {
        int& slot = world.roomLinks[static_cast<size_t>(record * kLinkSlots + s)];
        if (slot == value) return;
        if (slot == -1) {
            slot = value;
            return;
        }
    }
    // A full record stays as it is: the door exists but is not recorded.
}

void c_MyApp::p_LinkRooms(int a, int b) {
    if (a < 0 || a > 5000 || b < 0) return;
    // Only records 0..1000 exist; anything beyond would land outside the table.
    const int back = b % 5000;
    if (a >= kLinkRecords || back >= kLinkRecords) return;
    LinkRecordAdd(a, b);
    LinkRecordAdd(back, a);
}

void c_MyApp::p_FourthPass() {
    p_SeedRnd(world.levelSeed + 12345 * world.buildStep + 69);
    const Band band = BandOf(world.buildStep, 64, 1);
    // First sweep: each candidate becomes a door with probability 0.6; second sweep: every pair of regions
    // still unlinked in a direction gets a door at its first remaining candidate.
    for (const int w : {6, 11}) {
        for (int x = 1; x < c_Grid::kSize; ++x) {
            for (int y = band.y0; y <= band.y1; ++y) {
                GridCell& c = world.grid.At(x, y);
                if (c.light == 1) c.light = 2;
                const float n = bb_random_Rnd() * 10.0f;
                const bool chance = static_cast<float>(w) > n;

                // A door in a horizontal wall: this cell and the one to its right.
                const int right = world.grid.Get(x + 1, y, kLayerWall);
                if (IsHorizontalWall(c.wall) && IsHorizontalWall(right)) {
                    const int q = c.region;
                    const int r = world.grid.Get(x, y - 1, kLayerRegion);
                    if (q == world.grid.Get(x + 1, y, kLayerRegion) && q > -1 &&
                        world.grid.Get(x, y + 1, kLayerRegion) > -1 && r > -1 && r != q &&
                        !LinkRecordHolds(q, r + kLinkAbove) && chance) {
                        c.wall = DoorCode(kDoorLeft, kDoorClosed);
                        world.grid.Set(x + 1, y, kLayerWall, DoorCode(kDoorRight, kDoorClosed));
                        p_LinkRooms(q, r + kLinkAbove);
                    }
                }
                // A door in a vertical wall: this cell and the one below (tested on the updated wall).
                const int below = world.grid.Get(x, y + 1, kLayerWall);
                if (IsVerticalWall(c.wall) && IsVerticalWall(below)) {
                    const int p = c.region;
                    const int r = world.grid.Get(x - 1, y, kLayerRegion);
                    if (p == world.grid.Get(x, y + 1, kLayerRegion) && p > -1 &&
                        world.grid.Get(x + 1, y, kLayerRegion) > -1 && r > -1 && r != p &&
                        !LinkRecordHolds(p, r + kLinkLeft) && chance) {
                        c.wall = DoorCode(kDoorUpper, kDoorClosed);
                        world.grid.Set(x, y + 1, kLayerWall, DoorCode(kDoorLower, kDoorClosed));
                        p_LinkRooms(p, r + kLinkLeft);
                    }
                }
            }
        }
    }
}

void c_MyApp::p_FifthPass() {
    p_SeedRnd(world.levelSeed + 88);
    const int count = std::min(6 * world.roomCount, 200);
    for (int i = 0; i <= count; ++i) {
        int x, y;
        for (;;) {
            x = p_Rand(2, 1022);
            y = p_Rand(2, 1022);
            const GridCell& c = world.grid.At(x, y);
            // Free floor away from walls, outside room 1 where the player starts.
            if (c.content <= 0 && c.wall <= 0 && c.region >= 2) break;
        }
        const int v =
            std::min(kSpawnerVariantLast, std::max(1, p_Rand(1, static_cast<float>(world.levelTheme))));
        world.grid.At(x, y).content = SpawnerCode(kSpawnerOnce, v);
        world.grid.Counter(x, y) = kSpawnerCounterStart;
    }
}

bool c_MyApp::CrateFits(int x, int y) const {
    const GridCell& c = world.grid.At(x, y);
    return c.content == kContentEmpty && c.region >= 2 && c.wall <= 0;
}

bool c_MyApp::CrateAnchorAccepted(int a, int b) const {
    if (!c_Grid::InRange(a, b) || !CrateFits(a, b)) return false;
    const auto wall = [&](int x, int y) { return world.grid.Get(x, y, kLayerWall); };
    const auto content = [&](int x, int y) { return world.grid.Get(x, y, kLayerContent); };
    // Wall piece 0 does not count (pieces stop at 47 and doors start at 100, so nothing else is left out).
    const auto isPiece = [](int v) { return v != 0 && IsWallPiece(v); };
    const auto isCrate = [](int v) { return IsCrateCell(v); };
    const auto isDoor = [](int v) { return IsDoor(v); };
    bool flag = true;
    // Keep two cells off walls, unless another crate already stands there.
    if (isPiece(wall(a, b - 2)) || isPiece(wall(a, b + 2)) || isPiece(wall(a + 2, b)) ||
        isPiece(wall(a - 2, b))) {
        flag = false;
    }
    if (isCrate(content(a, b - 2)) || isCrate(content(a, b + 2)) || isCrate(content(a + 2, b)) ||
        isCrate(content(a - 2, b))) {
        flag = true;
    }
    // Never overlap another crate, never stand within two cells of a door.
    if (isCrate(content(a, b)) || isCrate(content(a, b + 1)) || isCrate(content(a + 1, b)) ||
        isCrate(content(a + 1, b + 1))) {
        flag = false;
    }
    if (isDoor(wall(a, b - 1)) || isDoor(wall(a, b + 1)) || isDoor(wall(a + 1, b)) ||
        isDoor(wall(a - 1, b)) || isDoor(wall(a, b - 2)) || isDoor(wall(a, b + 2)) ||
        isDoor(wall(a + 2, b)) || isDoor(wall(a - 2, b))) {
        flag = false;
    }
    return flag;
}

void c_MyApp::p_FifthPassB() {
    p_SeedRnd(world.levelSeed + 88);
    p_PlaySFX(Sfx::kCratesPlaced, 1, 1, 0);
    const int count = std::min(5 * (world.roomCount + world.corridorCount), 200);
    for (int n = 0; n <= count; ++n) {
        int a = 0, b = 0;
        for (;;) {
            const int x = p_Rand(4, 1020);
            const int y = p_Rand(4, 1020);
            if (flow.level == 1 && n == 0) {
                // Station 1 puts the disk crate just above the player's start, to teach the goal.
                a = 514;
                b = 509;
                break;
            }
            if (!CrateFits(x, y)) continue;
            bool found = false;
            for (int dx = -5; dx <= 5 && !found; ++dx) {
                for (int dy = -5; dy <= 5 && !found; ++dy) {
                    if (CrateAnchorAccepted(x + dx, y + dy)) {
                        a = x + dx;
                        b = y + dy;
                        found = true;
                    }
                }
            }
            if (found) break;
        }
        world.grid.Counter(a, b) = p_Rand(4, 7);
        GridCell& c = world.grid.At(a, b);
        // Earlier stations keep to the plainer crate types; each later draw replaces the one before.
        int type = p_Rand(1, kCrateTypes);
        if (flow.level <= 11) type = p_Rand(1, 22);
        if (flow.level <= 9) type = p_Rand(1, 19);
        if (flow.level <= 7) type = p_Rand(1, 17);
        if (flow.level <= 3) type = p_Rand(1, 15);
        c.content = n == 0 ? kCrateDisk : kCrateBase + type;
        world.grid.Set(a, b + 1, kLayerContent, kCratePartBelow);
        world.grid.Set(a + 1, b, kLayerContent, kCratePartRight);
        world.grid.Set(a + 1, b + 1, kLayerContent, kCratePartBelowRight);
    }
}

void c_MyApp::p_PlantSeed(int x, int y, int kind, int variant) {
    variant = std::min(kSpawnerVariantLast, std::max(1, variant));
    kind = std::min(static_cast<int>(kSpawnerKindLast), std::max(0, kind));
    if (world.grid.Get(x, y, kLayerContent) > kContentEmpty) return;
    world.grid.Set(x, y, kLayerContent, SpawnerCode(kind, variant));
    world.grid.Set(x, y, kLayerCounter, kind == kSpawnerRing ? 0 : kSpawnerCounterStart);
}

int c_MyApp::p_BuildSlice() {
    switch (world.buildPass) {
        case 2:
            p_SecondPass();
            break;
        case 3:
            p_SecondBPass();
            break;
        case 4:
            p_ThirdPass();
            break;
        case 5:
            p_FourthPass();
            break;
        case 6:
            if (world.buildStep == 1) p_FifthPass();
            if (world.buildStep == 2) p_FifthPassB();
            break;
        default:
            break;  // pass 1 already ran inside p_GetLev
    }
    world.buildStep += 1;
    if (world.buildStep == (world.buildPass == 5 ? 16 : 4)) {
        world.buildStep = 0;
        world.buildPass += 1;
        // Spawners, crates and then play start from a clean object table.
        if (world.buildPass == 6) std::fill(world.objects.begin(), world.objects.begin() + 5100, 0.0f);
        if (world.buildPass == 7) return 1;
    }
    return 0;
}

void c_MyApp::p_StartStation(int n) {
    std::fill(world.objects.begin(), world.objects.begin() + 5100, 0.0f);
    p_ResetGrid();
    p_GetLev(n);
    std::fill(world.objects.begin(), world.objects.begin() + 10901, 0.0f);
}

void c_MyApp::p_BuildStationNow(int n) {
    flow.level = n;
    p_StartStation(n);
    while (world.buildPass <= 6) p_BuildSlice();
}
