// The grid's storage, clearing, solidity, neighbourhood matrix and region lighting.
#include <gtest/gtest.h>

#include "world/WorldApp.h"

namespace {

TEST(Grid, EveryLayerHoldsTheExtremesOfItsCodes) {
    c_MyApp& app = WorldApp();
    struct Case {
        int layer, lo, hi;
    };
    // Lowest and highest value each layer is given anywhere in the game.
    const Case cases[] = {{0, -1, 99},  {1, 0, 16}, {2, -1, 47}, {3, -1, 131}, {4, 0, 349},
                          {5, -1, 600}, {6, -1, 0}, {7, -1, 0},  {8, -1, 0},   {9, -2000000, 8}};
    for (const Case& c : cases) {
        app.GridSet(1023, 0, c.layer, c.lo);
        app.GridSet(0, 1023, c.layer, c.hi);
        EXPECT_EQ(app.GridGet(1023, 0, c.layer), c.lo) << "layer " << c.layer;
        EXPECT_EQ(app.GridGet(0, 1023, c.layer), c.hi) << "layer " << c.layer;
    }
    // Layers are independent of each other and of neighbouring cells, at either end of their ranges.
    for (const bool high : {true, false}) {
        for (const Case& c : cases) app.GridSet(500, 500, c.layer, high ? c.hi : c.lo);
        for (const Case& c : cases) EXPECT_EQ(app.GridGet(500, 500, c.layer), high ? c.hi : c.lo) << c.layer;
        EXPECT_EQ(app.GridGet(501, 500, 3), 0);
        EXPECT_EQ(app.GridGet(500, 501, 3), 0);
    }
    // The three reserved layers share one range; each still holds its own value.
    for (int r = 6; r <= 8; ++r) {
        for (int k = 6; k <= 8; ++k) app.GridSet(500, 500, k, 0);
        app.GridSet(500, 500, r, -1);
        for (int k = 6; k <= 8; ++k) EXPECT_EQ(app.GridGet(500, 500, k), k == r ? -1 : 0) << r << " " << k;
    }
}

TEST(Grid, CellsBeyondTheEdgesReadZeroAndIgnoreWrites) {
    c_MyApp& app = WorldApp();
    for (int k = 0; k <= 9; ++k) {
        app.GridSet(0, 5, k, -1);  // the cell a row-ordered grid would reach for (1024, 4)
        app.GridSet(1024, 4, k, 77);
        app.GridSet(-1, 4, k, 77);
        app.GridSet(3, 1024, k, 77);
        EXPECT_EQ(app.GridGet(1024, 4, k), 0);
        EXPECT_EQ(app.GridGet(3, 1024, k), 0);
        EXPECT_EQ(app.GridGet(-1, -1, k), 0);
        EXPECT_EQ(app.GridGet(0, 5, k), -1);
    }
    EXPECT_EQ(app.GridGet(5, 5, 10), 0);
    EXPECT_EQ(app.GridGet(5, 5, -1), 0);
}

TEST(Grid, ResetClearsTheFirstHalfMillionCellsInRowOrder) {
    c_MyApp& app = WorldApp();
    for (int x = 0; x < c_Grid::kSize; ++x) {
        for (int y = 480; y < 495; ++y) app.GridSet(x, y, 9, 5);
    }
    app.GridSet(3, 0, 3, 40);
    app.p_ResetGrid();
    EXPECT_EQ(app.GridGet(3, 0, 3), 0);
    EXPECT_EQ(app.GridGet(1023, 487, 9), 0);
    EXPECT_EQ(app.GridGet(287, 488, 9), 0);  // cell 499,999, the last one cleared
    EXPECT_EQ(app.GridGet(288, 488, 9), 5);
    EXPECT_EQ(app.GridGet(0, 489, 9), 5);

    // Pages handed back by the first clear are written and cleared again; the untouched rest stays zero.
    app.GridSet(3, 0, 3, 41);
    app.GridSet(700, 300, 5, 600);
    app.GridSet(700, 487, 4, 349);
    app.GridSet(700, 10, 9, -7);
    app.p_ResetGrid();
    EXPECT_EQ(app.GridGet(3, 0, 3), 0);
    EXPECT_EQ(app.GridGet(700, 300, 5), 0);
    EXPECT_EQ(app.GridGet(700, 487, 4), 0);
    EXPECT_EQ(app.GridGet(700, 10, 9), 0);
    EXPECT_EQ(app.GridGet(1000, 100, 9), 0);
    EXPECT_EQ(app.GridGet(288, 488, 9), 5);
}

TEST(IsSolid, ByCodeAndMode) {
    c_MyApp& app = WorldApp();
    struct Case {
        int code, mode;
        bool solid;
    };
    const Case cases[] = {
        {-1, 0, false},  {0, 0, true},    {47, 1, true},   {99, 2, true},   {107, 0, true},  {101, 0, false},
        {100, 0, false}, {102, 0, true},  {108, 0, false}, {131, 0, true},  {107, 1, false}, {107, 2, true},
        {199, 5, true},  {200, 0, false}, {250, 0, false}, {251, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.p_isSolid(c.code, c.mode), c.solid) << c.code << " mode " << c.mode;
}

// The named cell codes and their predicates keep the numbers the generator, the arena and the station
// summaries have always used.
TEST(CellCodes, NamesKeepTheNumbers) {
    EXPECT_EQ(DoorCode(kDoorLeft, kDoorClosed), 107);
    EXPECT_EQ(DoorCode(kDoorRight, kDoorClosed), 115);
    EXPECT_EQ(DoorCode(kDoorUpper, kDoorClosed), 123);
    EXPECT_EQ(DoorCode(kDoorLower, kDoorClosed), 131);
    EXPECT_EQ(DoorFrame(DoorCode(kDoorLower, kDoorOpen)), kDoorOpen);
    EXPECT_EQ(DoorFrame(115), kDoorClosed);
    EXPECT_EQ(SpawnerCode(kSpawnerRing, 2), 132);
    EXPECT_EQ(SpawnerKindOf(132), kSpawnerRing);
    EXPECT_EQ(SpawnerVariantOf(132), 2);
    EXPECT_EQ(CrateContentOf(kCrateDisk), kContentDisk);
    EXPECT_EQ(CrateContentOf(203), 303);

    struct Range {
        bool (*is)(int);
        const char* name;
        int first, last;  // the codes it accepts
    };
    const Range ranges[] = {
        {IsWallPiece, "wall piece", 0, 99},       {IsVerticalWall, "vertical", 16, 31},
        {IsHorizontalWall, "horizontal", 32, 47}, {IsDoor, "door", 100, 163},
        {IsSpawner, "spawner", 101, 199},         {IsCrateAnchor, "crate anchor", 200, 249},
        {IsCrateCell, "crate cell", 200, 299},    {IsCrateContent, "crate content", 300, 399},
    };
    for (const Range& r : ranges) {
        for (int code = -2; code <= 420; ++code)
            EXPECT_EQ(r.is(code), code >= r.first && code <= r.last) << r.name << " " << code;
    }
    // Crate types 7..15 and 28..31 leave nothing.
    for (int content = kCrateContentBase; content <= 331; ++content) {
        const int type = content - kCrateContentBase;
        EXPECT_EQ(IsEmptyCrateContent(content), (type >= 7 && type <= 15) || type >= 28) << content;
    }
}

class MatrixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int x = 40; x < 50; ++x) {
            for (int y = 40; y < 50; ++y) {
                GridCell& c = app.world.grid.At(x, y);
                c = GridCell{};
                app.world.grid.Counter(x, y) = 0;
                c.wall = -1;
            }
        }
    }
    c_MyApp& app = WorldApp();
};

TEST_F(MatrixTest, ReadsTheNineCellsInReadingOrder) {
    // Distinct walls round cell (45, 45); world (720, 720) is its centre.
    int code = 10;
    for (int y = 44; y <= 46; ++y) {
        for (int x = 44; x <= 46; ++x) app.GridSet(x, y, 3, code++);
    }
    app.p_GetMatrix(720, 720, 0);
    EXPECT_EQ(app.world.cellMatrix[0], 1);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(app.world.cellMatrix[i], 9 + i) << i;
    EXPECT_EQ(app.world.cellMatrix[10], 1);
    // The cell boundary lies 8 pixels before the centre: 711.9 still belongs to cell 44.
    app.p_GetMatrix(711.9f, 720, 0);
    EXPECT_EQ(app.world.cellMatrix[5], 13);
}

TEST_F(MatrixTest, EveryCrateCellReadsThree) {
    app.GridSet(46, 45, 4, 253);  // the lower-right part of a crate: its wall layer stays -1
    app.GridSet(44, 44, 4, 200);
    app.GridSet(45, 46, 4, 300);  // contents of a broken crate are no crate
    app.p_GetMatrix(720, 720, 0);
    EXPECT_EQ(app.world.cellMatrix[6], 3);
    EXPECT_EQ(app.world.cellMatrix[1], 3);
    EXPECT_EQ(app.world.cellMatrix[8], -1);
    EXPECT_EQ(app.world.cellMatrix[5], -1);
}

TEST_F(MatrixTest, OutsideTheInnerGridTheMatrixIsAllOne) {
    const float points[][2] = {{0, 0}, {7.9f, 720}, {720, 16376}, {-5000, 720}, {1e30f, 720}, {720, -1e30f}};
    for (const auto& p : points) {
        for (int i = 0; i <= 10; ++i) app.world.cellMatrix[i] = -5;
        app.p_GetMatrix(p[0], p[1], 7);
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(app.world.cellMatrix[i], 1) << p[0] << "," << p[1] << " element " << i;
    }
}

TEST(LightRoom, LightsOnlyRegionsZeroTo999InsideTheGrid) {
    c_MyApp& app = WorldApp();
    app.p_ResetRegionLight();
    app.GridSet(30, 30, 5, 512);
    app.p_LightRoom(480, 480);
    EXPECT_EQ(app.world.regionLit[512], 1);
    app.GridSet(30, 31, 5, -1);
    app.p_LightRoom(480, 496);  // space: nothing to light
    app.GridSet(0, 31, 5, 7);
    app.p_LightRoom(0, 496);  // column 0 is outside 1..1022
    EXPECT_EQ(app.world.regionLit[7], 0);
    app.p_LightRoomb(999);
    app.p_LightRoomb(1000);
    app.p_LightRoomb(-1);
    EXPECT_EQ(app.world.regionLit[999], 1);
    int lit = 0;
    for (int v : app.world.regionLit) lit += v;
    EXPECT_EQ(lit, 2);
    for (int v : app.world.regionLightUp) EXPECT_EQ(v, 0) << "lighting a region starts no counter";
}

}  // namespace
