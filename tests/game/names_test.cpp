// The score table's layout as one view, and the file naming rules the game shares with the content generator.
#include "game/Names.h"

#include <gtest/gtest.h>

#include <string>

#include "core/String.h"
#include "game/AssetTable.h"

namespace {

// The saved files and every replay depend on these element numbers: a change of the view moves scores.
TEST(ScoreTableLayout, EachStationsPlacesAndProgressSitWhereTheSavedTableKeepsThem) {
    const struct {
        int station;
        int firstPlace, lastPlace, state, unfinished;
    } cases[] = {
        {1, 0, 3, 3996, 3997},
        {2, 4, 7, 4000, 4001},
        {13, 48, 51, 4044, 4045},
        {999, 3992, 3995, 7988, 7989},
    };
    for (const auto& c : cases) {
        Array<int> table(19980, 0);
        const auto view = StationScores(table, c.station);
        view.Place(0) = 11;
        view.Place(3) = 14;
        view.State() = 2;
        view.Unfinished() = 5;
        EXPECT_EQ(table[c.firstPlace], 11) << "station " << c.station;
        EXPECT_EQ(table[c.lastPlace], 14) << "station " << c.station;
        EXPECT_EQ(table[c.state], 2) << "station " << c.station;
        EXPECT_EQ(table[c.unfinished], 5) << "station " << c.station;
        int touched = 0;
        for (int v : table) touched += v != 0 ? 1 : 0;
        EXPECT_EQ(touched, 4) << "station " << c.station << " writes nothing else";

        const Array<int>& readOnly = table;
        const auto read = StationScores(readOnly, c.station);
        EXPECT_EQ(read.Places()[3], 14);
        EXPECT_EQ(read.Progress()[1], 5);
    }
}

// The saved file's records run on past the last station into the progress values.
TEST(ScoreTableLayout, RecordsBeyondTheLastStationReachIntoTheProgressValues) {
    EXPECT_EQ(ScoreIndex::Place(999, 0), 3996);
    EXPECT_EQ(ScoreIndex::Place(1003, 3), 4015);
    EXPECT_EQ(ScoreIndex::Progress(1003, 3), 8011);
}

TEST(AssetNames, SoundAndTuneFilesFollowOneRule) {
    const struct {
        int n;
        const char* file;
    } sounds[] = {{0, "sfx/000.wav"},  {7, "sfx/007.wav"},  {9, "sfx/009.wav"},
                  {10, "sfx/010.wav"}, {42, "sfx/042.wav"}, {99, "sfx/099.wav"}};
    for (const auto& c : sounds) EXPECT_EQ(SoundFileName(c.n), c.file);
    EXPECT_EQ(TuneFileName(std::string("Morse4")), "sfx/Morse4.ogg");
    EXPECT_TRUE(TuneFileName(String("IngameB")) == String("sfx/IngameB.ogg"));
}

}  // namespace
