// The generator's passes on small fixtures: wall pieces and masks, door sweeps and link records, the driver.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "world/WorldApp.h"

namespace {

// Runs the station generator's passes on small hand-made patches of the grid and checks the cells,
// link records and random state they leave. The tests share the one game object of WorldApp, so
// those that run a single pass first clear their patch and set levelSeed and buildStep; the last
// test drives a whole build slice by slice. GridSet and GridGet address a cell by layer number: 2
// holds the edge, 3 the wall piece, 4 the neighbour mask or content, 5 the region and 9 a counter.
constexpr int kNoEdge = -1;

// Clears the band of build step 0 (rows 1..255) and the rows round it to "no edge, nothing".
void ClearTopBand(c_MyApp& app) {
    FillRows(app, 0, 257, kNoEdge, -1, -1, 0);
}

TEST(WallPieces, MaskTableAndNeighbourMasks) {
    c_MyApp& app = WorldApp();
    ClearTopBand(app);
    // Expected piece for every mask (bits 1 left, 2 up, 4 right, 8 down); masks 5 and 10 keep the own edge.
    const int kOwn = 40;
    // The index is the mask: 6 is up (2) plus right (4) and gives piece 2. Masks 5 and 10 are the
    // straight runs, left with right and up with down.
    const int expected[16] = {-1, 10, 9, 3, 11, kOwn, 2, 7, 8, 1, kOwn, 5, 0, 6, 4, 12};
    for (int mask = 0; mask < 16; ++mask) {
        // Samples stand 8 columns apart, at x = 20, 28 and so on to 140, so no sample's neighbours
        // touch the next one. The neighbours' edge values differ from kOwn, which shows that only
        // the presence of an edge sets a bit.
        const int x = 20 + 8 * mask, y = 20;
        app.GridSet(x, y, 2, kOwn);
        if (mask & 1) app.GridSet(x - 1, y, 2, 16);
        if (mask & 2) app.GridSet(x, y - 1, 2, 33);
        if (mask & 4) app.GridSet(x + 1, y, 2, 17);
        if (mask & 8) app.GridSet(x, y + 1, 2, 34);
    }
    app.world.levelSeed = 30;
    app.world.buildStep = 0;
    app.world.regionLit[5] = 1;
    app.p_ThirdPass();
    for (int mask = 0; mask < 16; ++mask) {
        const int x = 20 + 8 * mask;
        EXPECT_EQ(app.GridGet(x, 20, 4), mask) << "mask " << mask;
        EXPECT_EQ(app.GridGet(x, 20, 3), expected[mask]) << "mask " << mask;
    }
    // A cell without an edge keeps -1 whatever its mask says.
    EXPECT_EQ(app.GridGet(19, 19, 3), -1);
    // This cell touches the sample at (20, 20) only by its corner, and diagonal neighbours set no
    // bit.
    EXPECT_EQ(app.GridGet(19, 19, 4), 0);
    // The pass also empties the link records and the lit flags.
    EXPECT_EQ(app.world.roomLinks[0], -1);
    // The last slot of the table: 1001 records of five slots end at index 5 * 1000 + 4.
    EXPECT_EQ(app.world.roomLinks[5004], -1);
    EXPECT_EQ(app.world.regionLit[5], 0);
}

TEST(WallPieces, CellsBeyondTheLastColumnCountAsEdges) {
    c_MyApp& app = WorldApp();
    ClearTopBand(app);
    app.world.levelSeed = 30;
    app.world.buildStep = 0;
    // No cell in the band has an edge, so a mask bit can come only from beyond the grid.
    app.p_ThirdPass();
    EXPECT_EQ(app.GridGet(1023, 100, 4), 4);  // right neighbour at x = 1024 reads 0, an edge
    EXPECT_EQ(app.GridGet(1022, 100, 4), 0);
    EXPECT_EQ(app.GridGet(1023, 100, 3), -1);
}

TEST(WallPieces, EdgelessStraightRunCostsOneDraw) {
    c_MyApp& app = WorldApp();
    // Builds a three-cell run, with or without its middle cell, and returns the generator's state
    // after the pass. Comparing that state with the seeded one counts the random draws.
    const auto stateAfterPass = [&app](bool gapInRun, bool vertical) {
        ClearTopBand(app);
        if (vertical) {
            app.GridSet(300, 99, 2, 40);
            app.GridSet(300, 101, 2, 41);
            if (!gapInRun) app.GridSet(300, 100, 2, 42);
        } else {
            app.GridSet(299, 100, 2, 20);
            app.GridSet(301, 100, 2, 21);
            if (!gapInRun) app.GridSet(300, 100, 2, 22);
        }
        app.world.levelSeed = 60;
        app.world.buildStep = 0;
        app.p_ThirdPass();
        return static_cast<uint32_t>(bb_random_Seed);
    };
    // The pass is expected to seed with levelSeed plus 3, here 63. A gap must leave the state
    // exactly one LcgStep further on, and a full run must leave it untouched.
    app.p_SeedRnd(60 + 3);
    const uint32_t seeded = static_cast<uint32_t>(bb_random_Seed);
    for (const bool vertical : {false, true}) {
        EXPECT_EQ(stateAfterPass(true, vertical), LcgStep(seeded)) << "vertical " << vertical;
        EXPECT_EQ(app.GridGet(300, 100, 3), -1);
        EXPECT_EQ(app.GridGet(300, 100, 4), vertical ? 10 : 5);
        EXPECT_EQ(stateAfterPass(false, vertical), seeded) << "vertical " << vertical;
        // The middle cell keeps its own edge as its piece: 42 in the vertical run, 42 - 20 = 22 in
        // the horizontal one.
        EXPECT_EQ(app.GridGet(300, 100, 3), 42 - (vertical ? 0 : 20));
    }
}

// Gives each test a bare band, empty link records and seed 21. Tests that run the pass repeatedly
// call SetUp again, because doors and links from the previous run stay in the shared game object.
class DoorTest : public ::testing::Test {
  protected:
    // Two regions, `upper` over rows 1..19 and `lower` from row 20, with a horizontal wall run in row 20,
    // columns 10..30; or (vertical) `left` of column 50 and `right` from it, with a wall run in column 50.
    void SetUp() override {
        FillRows(app, 0, 70, kNoEdge, -1, -1, 0);
        app.world.levelSeed = 21;
        app.world.buildStep = 0;
        std::fill(app.world.roomLinks.begin(), app.world.roomLinks.end(), -1);
    }
    void HorizontalWall(int upper, int lower) {
        for (int x = 0; x < 100; ++x) {
            for (int y = 1; y <= 64; ++y) app.GridSet(x, y, 5, y < 20 ? upper : lower);
        }
        // Wall pieces go straight into layer 3, so the door pass can be tested without running the
        // third pass first.
        for (int x = 10; x <= 30; ++x) app.GridSet(x, 20, 3, 40);
    }
    void VerticalWall(int left, int right) {
        for (int x = 0; x < 100; ++x) {
            for (int y = 1; y <= 64; ++y) app.GridSet(x, y, 5, x < 50 ? left : right);
        }
        for (int y = 5; y <= 30; ++y) app.GridSet(50, y, 3, 20);
    }
    std::vector<int> Record(int r) {
        std::vector<int> slots;
        // Region r owns the five slots from index 5 * r, so region 9 starts at 45; -1 marks a free
        // slot.
        for (int s = 0; s < 5; ++s) slots.push_back(app.world.roomLinks[static_cast<size_t>(5 * r + s)]);
        return slots;
    }
    int Count(int wall) {
        int n = 0;
        for (int x = 0; x < 100; ++x) {
            for (int y = 0; y < 70; ++y) n += app.GridGet(x, y, 3) == wall;
        }
        return n;
    }
    c_MyApp& app = WorldApp();
};

TEST_F(DoorTest, HorizontalRunGetsExactlyOneDoorAndBothRecords) {
    for (int seed : {21, 22, 23, 24, 25, 26}) {
        SetUp();
        app.world.levelSeed = seed;
        HorizontalWall(7, 9);
        app.p_FourthPass();
        // A horizontal door takes two cells, 107 on the left and 115 right beside it, so one of
        // each means one door.
        EXPECT_EQ(Count(107), 1) << "seed " << seed;
        EXPECT_EQ(Count(115), 1) << "seed " << seed;
        for (int x = 10; x < 30; ++x) {
            if (app.GridGet(x, 20, 3) == 107) {
                EXPECT_EQ(app.GridGet(x + 1, 20, 3), 115);
            }
        }
        // The link is stored on both sides in different forms: the lower region holds 10000 plus
        // the upper one's number, and the upper region holds the plain number 9.
        EXPECT_EQ(Record(9), (std::vector<int>{10007, -1, -1, -1, -1}));
        EXPECT_EQ(Record(7), (std::vector<int>{9, -1, -1, -1, -1}));
    }
}

TEST_F(DoorTest, VerticalRunGetsExactlyOneDoorAndBothRecords) {
    for (int seed : {21, 22, 23, 24, 25, 26}) {
        SetUp();
        app.world.levelSeed = seed;
        VerticalWall(3, 4);
        app.p_FourthPass();
        EXPECT_EQ(Count(123), 1) << "seed " << seed;
        EXPECT_EQ(Count(131), 1) << "seed " << seed;
        // Across a vertical wall the offset is 15000, so the right region stores 15000 + 3 while
        // the left one stores plain 4.
        EXPECT_EQ(Record(4), (std::vector<int>{15003, -1, -1, -1, -1}));
        EXPECT_EQ(Record(3), (std::vector<int>{4, -1, -1, -1, -1}));
    }
}

TEST_F(DoorTest, NoDoorIntoSpaceOrWithinOneRegion) {
    HorizontalWall(-1, 9);  // space above the wall
    app.p_FourthPass();
    EXPECT_EQ(Count(107), 0);
    // Without this reset, the first case's walls and regions would remain under the second.
    SetUp();
    HorizontalWall(9, 9);
    app.p_FourthPass();
    EXPECT_EQ(Count(107), 0);
}

TEST_F(DoorTest, AFullLinkRecordStillGetsDoorsAndThenDuplicates) {
    HorizontalWall(7, 9);
    // Indexes 45 to 49 are all five slots of region 9, so 10007 finds no room there. Region 7
    // still records its side, and only once despite the repeated doors.
    for (int s = 0; s < 5; ++s) app.world.roomLinks[static_cast<size_t>(45 + s)] = 200 + s;
    app.p_FourthPass();
    // Nothing records the link on region 9's side, so the second sweep doors every remaining pair.
    EXPECT_GE(Count(107), 2);
    EXPECT_EQ(Record(9), (std::vector<int>{200, 201, 202, 203, 204}));
    EXPECT_EQ(Record(7), (std::vector<int>{9, -1, -1, -1, -1}));
}

TEST_F(DoorTest, LightFittingOneBecomesTwo) {
    app.GridSet(40, 40, 1, 1);
    app.GridSet(41, 40, 1, 5);
    app.p_FourthPass();
    EXPECT_EQ(app.GridGet(40, 40, 1), 2);
    EXPECT_EQ(app.GridGet(41, 40, 1), 5);
}

TEST_F(DoorTest, LinkRoomsRecordsBothWaysAndIgnoresWhatDoesNotFit) {
    app.p_LinkRooms(12, 10030);
    app.p_LinkRooms(12, 10030);  // already there: not added twice
    app.p_LinkRooms(12, 15031);
    EXPECT_EQ(Record(12), (std::vector<int>{10030, 15031, -1, -1, -1}));
    EXPECT_EQ(Record(30), (std::vector<int>{12, -1, -1, -1, -1}));
    EXPECT_EQ(Record(31), (std::vector<int>{12, -1, -1, -1, -1}));
    const std::vector<int> before(app.world.roomLinks.begin(), app.world.roomLinks.end());
    // Out of range: negative ends, and records beyond the 1001 the table holds.
    const int ignored[][2] = {{-1, 10030}, {12, -1}, {5001, 3}, {1001, 3}, {4999, 3}, {3, 4999}, {3, 11001}};
    // The offset is taken off before the range check: 11001 means region 1001, one past the last
    // record, 1000. Comparing the whole table also catches a link written on one side only.
    for (const auto& p : ignored) app.p_LinkRooms(p[0], p[1]);
    EXPECT_EQ(std::vector<int>(app.world.roomLinks.begin(), app.world.roomLinks.end()), before);
    // A full record stays as it is; the other side is still recorded.
    for (int r = 40; r < 45; ++r) app.p_LinkRooms(20, r);
    app.p_LinkRooms(20, 46);
    EXPECT_EQ(Record(20), (std::vector<int>{40, 41, 42, 43, 44}));
    EXPECT_EQ(Record(46), (std::vector<int>{20, -1, -1, -1, -1}));
}

TEST(PlantSeed, ClampsAndKeepsExistingContent) {
    c_MyApp& app = WorldApp();
    struct Case {
        int kind, variant, content, counter;
    };
    // Content is 100 + 10 * kind + variant after clamping: kind 5 with variant 9 becomes 5 and 6,
    // giving 156; -4 with 0 becomes 0 and 1, giving 101; 12 with 3 becomes 10 and 3, giving 203.
    // The counter is 4 except in the kind 3 case, which expects 0.
    const Case cases[] = {{0, 1, 101, 4}, {3, 2, 132, 0}, {5, 9, 156, 4}, {-4, 0, 101, 4}, {12, 3, 203, 4}};
    for (const Case& c : cases) {
        app.GridSet(70, 70, 4, 0);
        // The odd value 99 proves that the call writes the counter itself, even where the result
        // is 0.
        app.GridSet(70, 70, 9, 99);
        app.p_PlantSeed(70, 70, c.kind, c.variant);
        EXPECT_EQ(app.GridGet(70, 70, 4), c.content) << c.kind << "," << c.variant;
        EXPECT_EQ(app.GridGet(70, 70, 9), c.counter) << c.kind << "," << c.variant;
    }
    app.GridSet(70, 70, 4, 5);  // a wall-neighbour mask: the cell is taken
    app.p_PlantSeed(70, 70, 1, 1);
    EXPECT_EQ(app.GridGet(70, 70, 4), 5);
}

TEST(BuildDriver, ThirtySixUpdatesWithTheirProgressText) {
    c_MyApp& app = WorldApp();
    app.flow.level = 4;
    app.p_ResetGrid();
    app.p_GetLev(4);
    app.world.objects[5100] = 42;  // beyond the cleared part
    app.world.objects[37] = 9;     // a leftover object: the generator keeps out of it until pass 6 clears it
    std::vector<std::string> texts;
    int finishedAt = 0;
    bool spawnersAfterStep1 = false, cratesOnlyAfterStep2 = true;
    for (int update = 1; update <= 40 && !finishedAt; ++update) {
        // The text is taken before the slice runs, since p_BuildSlice moves buildPass and
        // buildStep on to the next slice.
        texts.push_back(std::to_string(app.world.buildPass) + ":" + std::to_string(app.world.buildStep));
        const int pass = app.world.buildPass, step = app.world.buildStep;
        // If the build never finishes, finishedAt stays 0 and the loop stops after 40 updates, so
        // the test fails instead of hanging.
        if (app.p_BuildSlice()) finishedAt = update;
        if (app.world.buildPass < 6) {
            ASSERT_EQ(app.world.objects[37], 9.0f) << "pass " << pass << ":" << step;
        }
        if (pass == 5 && step == 15) {
            EXPECT_EQ(app.world.buildPass, 6);
            for (int i = 0; i < 5100; ++i) ASSERT_EQ(app.world.objects[static_cast<size_t>(i)], 0.0f) << i;
            EXPECT_EQ(app.world.objects[5100], 42.0f);
        }
        if (pass == 6 && step == 1) {
            int spawners = 0, crates = 0;
            for (int x = 0; x < c_Grid::kSize; ++x) {
                for (int y = 0; y < c_Grid::kSize; ++y) {
                    const int c = app.GridGet(x, y, 4);
                    spawners += c > 100 && c < 107;
                    crates += c >= 200 && c < 250;
                }
            }
            // Spawners are contents 101 to 106: six for each room plus one more. Crates, 200 to
            // 249, must not have appeared by this step.
            spawnersAfterStep1 = spawners == 6 * app.world.roomCount + 1;
            cratesOnlyAfterStep2 = crates == 0;
        }
    }
    // Five passes of 4 steps and pass 5 with its 16 make 5 * 4 + 16 = 36 updates.
    EXPECT_EQ(finishedAt, 36);
    EXPECT_EQ(app.world.buildPass, 7);
    EXPECT_EQ(app.world.buildStep, 0);
    EXPECT_TRUE(spawnersAfterStep1);
    EXPECT_TRUE(cratesOnlyAfterStep2);
    std::vector<std::string> expected;
    for (int pass = 1; pass <= 6; ++pass) {
        for (int step = 0; step < (pass == 5 ? 16 : 4); ++step) {
            expected.push_back(std::to_string(pass) + ":" + std::to_string(step));
        }
    }
    EXPECT_EQ(texts, expected);
    // Passes 1 to 4 fill entries 0 to 15 and pass 5 fills 16 to 31, so entry 31 is its last step.
    EXPECT_EQ(texts[31], "5:15");
    EXPECT_EQ("Entering Station " + texts[31], "Entering Station 5:15");
}

}  // namespace
