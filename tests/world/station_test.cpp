// Whole stations: parameters, block map, room 1, the disk crate, determinism, golden summaries and the tool.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/Names.h"
#include "game/world/StationSummary.h"
#include "world/WorldApp.h"

namespace {

// Binary mode keeps every byte as stored, which the PNG checks rely on. A file that cannot be
// opened gives an empty string instead of an error, so callers have to test for that themselves.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The path starts at the source directory, so the lookup does not depend on where the test is
// started.
std::string Golden(int station) {
    return ReadFile(std::string(VEXMOOR_SOURCE_DIR) + "/tests/world/golden/station_" +
                    std::to_string(station) + ".txt");
}

// The first line where two summaries differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        // Both streams advance on each turn, and the loop ends only when both fail. Comparing `ga`
        // with `gb` as well catches an extra empty line: for "x\n" and "x\n\n" the second lines
        // both read as "", yet only one stream still had a line.
        const bool ga = static_cast<bool>(std::getline(sa, la)), gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb) return "none";
        if (la != lb || ga != gb) return "line " + std::to_string(line) + ": '" + la + "' vs '" + lb + "'";
    }
}

// 1 and 999 are the ends of the range the station tool accepts; station 1 also has its disk crate
// inside room 1, which the test below has to allow for.
const int kSample[] = {1, 2, 3, 7, 9, 11, 12, 500, 998, 999};

TEST(StationParameters, ThemeSeedAndRoomCount) {
    c_MyApp& app = WorldApp();
    struct Case {
        int station, theme;
    };
    // The expected themes fit station / 3 % 6 + 1 in whole numbers: 17 / 3 = 5 gives 6, 18 / 3 = 6
    // wraps round to 1, and 999 / 3 = 333 leaves 3 and gives 4.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {17, 6}, {18, 1}, {999, 4}};
    for (const Case& c : cases) {
        app.p_GetLev(c.station);
        EXPECT_EQ(app.world.levelTheme, c.theme) << c.station;
        EXPECT_EQ(app.world.levelSeed, 3 * c.station);
        EXPECT_EQ(app.world.buildPass, 1);
        EXPECT_EQ(app.world.buildStep, 0);
        EXPECT_EQ(app.world.corridorCount, app.world.roomCount);
        // Station 1 has a fixed room count; for the others the test accepts four possible counts.
        const std::set<int> allowed = c.station == 1 ? std::set<int>{3} : std::set<int>{5, 8, 11, 14};
        EXPECT_EQ(allowed.count(app.world.roomCount), 1u) << c.station << " has " << app.world.roomCount;
    }
    // The player and the camera start in the centre of cell 514.
    EXPECT_EQ(app.play.player[kPlayerX], 8224.0f);
    // Cells are 16 pixels wide with their centres on multiples of 16, so cell 514 gives 514 * 16 =
    // 8224. The values checked here are those left by the last case, station 999.
    EXPECT_EQ(app.play.player[kPlayerY], 8224.0f);
    EXPECT_EQ(app.play.player[kPlayerWeapon], 1.0f);
    EXPECT_EQ(app.play.cameraX, 8224.0f - 320.0f);
    EXPECT_EQ(app.play.cameraTargetY, 8224.0f - 240.0f);
}

TEST(StationParameters, SameStationWhateverTheRandomStateBefore) {
    c_MyApp& app = WorldApp();
    bb_random_Seed = 1;
    app.p_GetLev(321);
    // The map is copied because the second p_GetLev writes into the same array.
    const std::vector<int> blocks(app.world.blockMap.begin(), app.world.blockMap.end());
    const int rooms = app.world.roomCount, state = bb_random_Seed;
    bb_random_Seed = -98765;
    app.p_GetLev(321);
    EXPECT_EQ(std::vector<int>(app.world.blockMap.begin(), app.world.blockMap.end()), blocks);
    EXPECT_EQ(app.world.roomCount, rooms);
    // An equal final state means that whatever draws next also continues with the same numbers.
    EXPECT_EQ(bb_random_Seed, state);

    bb_random_Seed = 5;
    app.p_BuildStationNow(1);
    const std::string first = StationSummary(app);
    bb_random_Seed = 123456789;
    // p_ResetGrid stops in row 488, so clearing alone would leave these walls in row 900. The
    // build has to overwrite them for the summaries to agree.
    for (int x = 0; x < c_Grid::kSize; x += 3) app.GridSet(x, 900, 3, 40);  // leftovers of another station
    app.p_BuildStationNow(1);
    EXPECT_EQ(StationSummary(app), first);
}

TEST(StationParameters, RebuildingOverAnotherStationRewritesEveryLayerButTheCounter) {
    c_MyApp& app = WorldApp();
    FreshBuild(app, 12);
    // One 64-bit hash stands for the 1024 * 1024 cells of a layer, so no copy of the grid is
    // needed. Layers 0 to 5 must come out equal after the rebuild, while layer 9 must not.
    const uint64_t counters = StationLayerHash(app.world.grid, 9);
    uint64_t fresh[6];
    for (int k = 0; k < 6; ++k) fresh[k] = StationLayerHash(app.world.grid, k);
    FreshBuild(app, 999);
    app.p_BuildStationNow(12);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(StationLayerHash(app.world.grid, k), fresh[k]) << "layer " << k;
    // Counters of station 999's crates and spawners beyond the cleared part of the grid remain.
    EXPECT_NE(StationLayerHash(app.world.grid, 9), counters);
}

TEST(StationOne, ThreeRoomsTwoCorridorsAndTheDiskCrateAboveTheStart) {
    c_MyApp& app = WorldApp();
    app.p_BuildStationNow(1);
    EXPECT_EQ(app.world.roomCount, 3);
    EXPECT_EQ(app.world.levelTheme, 1);
    EXPECT_EQ(app.world.corridorCount, 3);
    // The set keeps each block value once, so the comparison below shows which rooms and corridors
    // appear anywhere in the 256 by 256 map, and that nothing else does.
    std::set<int> values(app.world.blockMap.begin(), app.world.blockMap.begin() + 256 * 256);
    // Corridor 100 runs from room 1 to room 2, which cover all of it here; corridor 101 joins rooms 2 and 3,
    // and the last room has none of its own.
    EXPECT_EQ(values, (std::set<int>{-1, 1, 2, 3, 101}));
    // Both coordinates are 128, the middle of the map, so the check holds whether the map is
    // stored by rows or by columns.
    EXPECT_EQ(app.world.blockMap[128 * 256 + 128], 1);
    // A crate fills two by two cells: the anchor at the upper left holds its type, and 251, 252
    // and 253 mark the cells below, to the right and diagonally across. Its counter in layer 9
    // belongs to the anchor cell.
    EXPECT_EQ(app.GridGet(514, 509, 4), 200);
    EXPECT_EQ(app.GridGet(514, 510, 4), 251);
    EXPECT_EQ(app.GridGet(515, 509, 4), 252);
    EXPECT_EQ(app.GridGet(515, 510, 4), 253);
    EXPECT_GE(app.GridGet(514, 509, 9), 4);
    EXPECT_LE(app.GridGet(514, 509, 9), 7);
}

TEST(Stations, RoomOneIsQuietAndEachHasOneDiskCrate) {
    c_MyApp& app = WorldApp();
    for (const int station : kSample) {
        app.p_BuildStationNow(station);
        int disks = 0, crates = 0, spawners = 0;
        std::set<int> corridors;
        for (int x = 0; x < c_Grid::kSize; ++x) {
            for (int y = 0; y < c_Grid::kSize; ++y) {
                const int content = app.GridGet(x, y, 4), region = app.GridGet(x, y, 5);
                // These four cells are the disk crate of station 1, the one exception to an empty
                // room 1.
                const bool stationOneDisk = station == 1 && x >= 514 && x <= 515 && y >= 509 && y <= 510;
                if (region == 1 && !stationOneDisk) {
                    // The range takes in spawners, crate anchors and the other crate parts. ASSERT
                    // leaves the test at the first hit, which avoids a message for each further
                    // cell.
                    ASSERT_FALSE(content >= 100 && content <= 253) << station << " at " << x << "," << y;
                }
                if (content == 200) {
                    ++disks;
                    EXPECT_EQ(app.GridGet(x, y + 1, 4), 251);
                    EXPECT_EQ(app.GridGet(x + 1, y, 4), 252);
                    EXPECT_EQ(app.GridGet(x + 1, y + 1, 4), 253);
                }
                // Counting anchors alone counts each crate once, the disk crate included.
                crates += content >= 200 && content <= 249;
                if (content > 100 && content < 200) {
                    ++spawners;
                    // The theme limits the spawner codes: with theme 1 only 101 may appear, with
                    // theme 4 the codes 101 to 104.
                    EXPECT_LE(content - 100, app.world.levelTheme) << station;
                    EXPECT_EQ(app.GridGet(x, y, 9), 4);
                }
                // Region numbers from 100 upwards are corridors, and the smaller ones are rooms.
                if (region >= 100) corridors.insert(region);
            }
        }
        EXPECT_EQ(disks, 1) << station;
        // Parts of crates placed after the spawners may cover a few of them.
        EXPECT_LE(spawners, std::min(6 * app.world.roomCount, 200) + 1) << station;
        EXPECT_GT(spawners, std::min(6 * app.world.roomCount, 200) / 2) << station;
        // The extra one is the disk crate. Station 1 has 3 rooms and a corridor count of 3, so 5 *
        // (3 + 3) + 1 = 31 anchors are expected.
        EXPECT_EQ(crates, std::min(5 * (app.world.roomCount + app.world.corridorCount), 200) + 1) << station;
        // Only rooms 1 .. roomCount - 1 carve corridors.
        EXPECT_EQ(corridors.count(100 + app.world.roomCount - 1), 0u) << station;
        // With 3 rooms the limit is 102, so only corridors 100 and 101 may occur.
        for (const int id : corridors) EXPECT_LT(id, 100 + app.world.roomCount - 1) << station;
    }
}

TEST(Stations, SummariesMatchTheGoldenFiles) {
    c_MyApp& app = WorldApp();
    for (const int station : {1, 2, 3, 12, 500, 999}) {
        FreshBuild(app, station);
        const std::string golden = Golden(station);
        ASSERT_FALSE(golden.empty()) << "golden file of station " << station;
        const std::string summary = StationSummary(app);
        EXPECT_EQ(summary, golden) << "station " << station << ", first difference "
                                   << FirstDifference(summary, golden);
    }
}

TEST(Stations, SummaryHashesAreFnv1aOverLittleEndianInts) {
    c_MyApp& app = WorldApp();
    app.p_BuildStationNow(2);
    // Recompute layer 5 the slow, obvious way.
    uint64_t h = 14695981039346656037ull;
    // The hash depends on byte order, so the cells must be visited row by row, with x in the inner
    // loop.
    for (int y = 0; y < c_Grid::kSize; ++y) {
        for (int x = 0; x < c_Grid::kSize; ++x) {
            const int32_t v = app.GridGet(x, y, 5);
            unsigned char bytes[4];
            std::memcpy(bytes, &v, 4);  // the machine is little-endian
            for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        }
    }
    EXPECT_EQ(StationLayerHash(app.world.grid, 5), h);
    // Sixteen digits and the terminator. Zero padding keeps a hash with leading zeros at full
    // width, and the newline in the search below makes sure the line ends right after it.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    EXPECT_NE(StationSummary(app).find(std::string("layer 5 ") + hex + "\n"), std::string::npos);
}

// Runs the tool with the given arguments; returns its exit code and fills its standard output and error.
int RunTool(const std::string& args, std::string& out, std::string& err) {
    // Files of this process's own: ctest runs the tool's tests side by side.
    const std::string dir = testing::TempDir() + "station_" + std::to_string(getpid()) + "_";
    const std::string outPath = dir + "out.txt", errPath = dir + "err.txt";
    const std::string command =
        std::string(VEXMOOR_BINARY_DIR) + "/vexmoor-station " + args + " >" + outPath + " 2>" + errPath;
    // The shell splits `args` at spaces, so "1 2" arrives as two arguments and an empty string as
    // none.
    const int status = std::system(command.c_str());
    out = ReadFile(outPath);
    err = ReadFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    // std::system returns a wait status, not the exit code itself. No exit code is negative, so -1
    // marks a run that did not end normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StationTool, PrintsTheSummaryAndDrawsAMap) {
    std::string out, err;
    const std::string png = testing::TempDir() + "station_3_" + std::to_string(getpid()) + ".png";
    // Removing any older file first proves that the image read below was written by this run.
    std::remove(png.c_str());
    ASSERT_EQ(RunTool("--png " + png + " 3", out, err), 0) << err;
    EXPECT_EQ(out, Golden(3));
    EXPECT_EQ(err, "");
    const std::string image = ReadFile(png);
    // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so a real image is
    // longer than 33. Stopping here also keeps the substr calls within the string.
    ASSERT_GT(image.size(), 33u);
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(image.substr(12, 4), "IHDR");
}

TEST(StationTool, BadArgumentsGiveUsageAndCodeTwo) {
    // The list covers no station, numbers outside 1 to 999, text that is not plain digits, two
    // stations, --png without its file or station, and unknown options.
    const char* cases[] = {"",      "0",       "1000",           "-5",  "12x", "+7", "1 2",
                           "--png", "7 --png", "--frobnicate 7", "7 -q"};
    for (const char* args : cases) {
        std::string out, err;
        EXPECT_EQ(RunTool(args, out, err), 2) << "'" << args << "'";
        // With start position 0, rfind can match only at the very beginning, so this tests for a
        // prefix.
        EXPECT_EQ(err.rfind("usage: vexmoor-station", 0), 0u) << "'" << args << "': " << err;
        EXPECT_EQ(out, "") << "'" << args << "'";
    }
}

TEST(StationTool, UnwritableMapIsReportedAfterTheSummary) {
    std::string out, err;
    // Code 1 sets a failed write apart from the 2 of wrong arguments, and the full summary must
    // still reach standard output.
    EXPECT_EQ(RunTool("1 --png " + testing::TempDir() + "no/such/dir/map.png", out, err), 1);
    EXPECT_EQ(out, Golden(1));
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

}  // namespace
