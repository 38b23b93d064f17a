// Saved settings, badges and scores: round trips, each check failing alone, repairs and damaged files.
#include <climits>
#include <sstream>

#include "game/GameFixture.h"

namespace {

// The text after the last separator counts as a part too, even when it is empty. A saved text
// ending in a separator therefore gives one part more than it has values, and an empty text gives
// one empty part.
std::vector<std::string> SplitParts(const std::string& text) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Exact inverse of SplitParts: the empty last part brings back the closing separator, so a damaged
// text differs from the saved one only where a test changed it.
std::string JoinParts(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "|" : "") + parts[i];
    return out;
}

// Part indices of a full text: settings 0..24 and check 25, badge words 26..33 and check 34, then
// station s's record at 35 + 9 (s - 1): A0 B0 A1 B1 A2 B2 A3 B3 check.
int RecordPart(int station, int k) {
    // Stations count from 1. Station 5 starts at 35 + 9 * 4 = 71 and has its check at 79; station
    // 6 follows at 80.
    return 35 + 9 * (station - 1) + k;
}

// Fixture for filling the state, wiping it and loading it back. Tests call Clear between saving
// and loading, so that what they find afterwards comes from the file and not from memory.
struct Persistence : GameTest {
    // A game state with something in every section.
    void Fill() {
        // The settings get different values, so that swapping two of them really changes the text.
        for (int i = 0; i < Setting::kCount; ++i) app->saved.settings[i] = 100 + 7 * i;
        app->saved.settings[Setting::kSoundMode] = Setting::kSoundEffects;
        // The badges sit at word borders: 0 and 31 are the lowest and highest bits of the first
        // word, 255 is the highest bit of the last. Badge 77 is bit 13 of word 2, saved as 8192.
        app->saved.badges[0] = true;
        app->saved.badges[31] = true;
        app->saved.badges[77] = true;
        app->saved.badges[255] = true;
        auto station = [this](int s, int a0, int a1, int a2, int a3, int state, int unfinished) {
            // The view writes straight into the score table, so nothing has to be stored back.
            const auto scores = StationScores(app->saved.scoreTable, s);
            scores.Place(0) = a0;
            scores.Place(1) = a1;
            scores.Place(2) = a2;
            scores.Place(3) = a3;
            scores.State() = state;
            scores.Unfinished() = unfinished;
        };
        // The stations include the first and the last. Station 500 has scores and an unfinished
        // count but state 0, which matters for the menu row a load picks.
        station(1, 5000, 4000, 300, 20, 2, 1);
        station(5, 900, 800, 0, 0, 1, 3);
        station(500, 123456, 0, 0, 0, 0, 2);
        station(999, 77, 66, 55, 44, 2, 0);
    }
    // Defaults as the game has them before loading.
    void Clear() {
        // Zeros and the default sound mode also match what a section falls back to when its check
        // fails.
        for (int& v : app->saved.settings) v = 0;
        app->saved.settings[Setting::kSoundMode] = Setting::kSoundAll;
        for (size_t i = 0; i < app->saved.badges.size(); ++i) app->saved.badges[i] = false;
        for (int& v : app->saved.scoreTable) v = 0;
        app->menu.menuRow = 0;
    }
    // Returns what p_Load prints. These messages tell which of the settings and badge sections
    // passed their checks, and a missing section prints none.
    std::string LoadPrinting() {
        testing::internal::CaptureStdout();
        app->p_Load();
        return testing::internal::GetCapturedStdout();
    }
    int Place(int station, int k) const { return StationScores(app->saved.scoreTable, station).Place(k); }
    // k = 0 is the station's state and k = 1 its unfinished count, in the order in which the table
    // keeps them.
    int Progress(int station, int k) const {
        return StationScores(app->saved.scoreTable, station).Progress()[k];
    }
};

TEST_F(Persistence, NoFileLeavesDefaultsRepaired) {
    // A value other than 0 is needed to show that loading resets the overscan even when there is
    // no file.
    bb_Orvantide_overscan = 12;
    const std::string out = LoadPrinting();
    EXPECT_EQ(out, "Highscores Loaded\n");
    EXPECT_EQ(app->saved.settings[Setting::kSoundMode], 1);
    EXPECT_EQ(app->saved.settings[Setting::kCarried10], 64);
    EXPECT_EQ(app->saved.settings[Setting::kCarried11], 64);
    EXPECT_EQ(app->saved.settings[Setting::kCarried12], 10);
    EXPECT_EQ(app->saved.settings[Setting::kCarried14], 1);
    EXPECT_EQ(bb_Orvantide_overscan, 0);
    EXPECT_EQ(app->menu.menuRow, 0);
    EXPECT_EQ(app->menu.menuScroll, 0);
}

TEST_F(Persistence, SaveAndLoadRoundTrip) {
    Fill();
    app->p_Save();
    const std::string text = SavedText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '|');
    // The count is 25 settings and a check, 8 badge words and a check, then 1004 records of 9
    // parts: 26 + 9 + 9036 = 9071. The closing separator adds the empty last part.
    EXPECT_EQ(SplitParts(text).size(), 9072u) << "9071 values, each followed by the separator";

    const Array<int> settings = app->saved.settings;
    const Array<bool> badges = app->saved.badges;
    const Array<int> scores = app->saved.scoreTable;
    Clear();
    const std::string out = LoadPrinting();
    EXPECT_EQ(out, "Settings Loaded\nBadges Loaded\nHighscores Loaded\n");
    EXPECT_EQ(app->saved.badges, badges);
    // 7992 is 999 * 8: four places and four progress values for each of the 999 stations.
    for (int i = 0; i < 7992; ++i) ASSERT_EQ(app->saved.scoreTable[i], scores[i]) << "element " << i;
    // Settings 10..12 were already valid, 14 is always forced to 1.
    for (int i = 0; i < 25; ++i)
        if (i != 14) {
            EXPECT_EQ(app->saved.settings[i], settings[i]) << "setting " << i;
        }
    EXPECT_EQ(app->saved.settings[Setting::kCarried14], 1);
    EXPECT_EQ(app->menu.menuRow, 999) << "the menu opens on the last station with progress";
    // Each row of the menu is 32 high, and the scroll is negative to move the list up.
    EXPECT_EQ(app->menu.menuScroll, -32 * 999);
}

// Badge 31 is the sign bit of the first word. Reading the negative number back must set this one
// badge only, with no sign bits spilling into others, hence the loop over all 256.
TEST_F(Persistence, BadgeThirtyOneMakesANegativeWordThatLoadsBack) {
    app->saved.badges[31] = true;
    app->p_Save();
    const auto parts = SplitParts(SavedText());
    EXPECT_EQ(parts[26], "-2147483648");
    app->saved.badges[31] = false;
    LoadPrinting();
    EXPECT_TRUE(app->saved.badges[31]);
    for (int i = 0; i < 256; ++i)
        if (i != 31) {
            EXPECT_FALSE(app->saved.badges[i]) << i;
        }
}

// Each damage touches one section; that section falls back to its defaults and the others load.
TEST_F(Persistence, EachCheckFailsAlone) {
    // The lambdas capture nothing, so they convert to the plain function pointer held here. The
    // three flags say which sections must survive the damage.
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::string>& parts);
        bool settingsOk, badgesOk, station5Ok;
    };
    // Swaps keep the sum of the values, so they pass only a check that ignores position. Within
    // station 5's record, parts 0 and 2 are the places 900 and 800, and part 3 is the unfinished
    // count. The last case replaces a 0 with 4294967296, which is 2 to the power 32 and would wrap
    // to the same 0 in 32 bits, so only a range test can reject it.
    const Case cases[] = {
        {"a changed digit in a setting", [](auto& p) { p[3] = "131"; }, false, true, true},
        {"two settings swapped", [](auto& p) { std::swap(p[1], p[2]); }, false, true, true},
        {"the settings check", [](auto& p) { p[25] = "1"; }, false, true, true},
        {"a badge word", [](auto& p) { p[28] = "8193"; }, true, false, true},
        {"the badge check", [](auto& p) { p[34] = "0"; }, true, false, true},
        {"a changed digit in a high score", [](auto& p) { p[RecordPart(5, 0)] = "901"; }, true, true, false},
        {"two places swapped", [](auto& p) { std::swap(p[RecordPart(5, 0)], p[RecordPart(5, 2)]); }, true,
         true, false},
        {"a place swapped with a progress value",
         [](auto& p) { std::swap(p[RecordPart(5, 2)], p[RecordPart(5, 3)]); }, true, true, false},
        {"a progress value", [](auto& p) { p[RecordPart(5, 1)] = "2"; }, true, true, false},
        {"the record check", [](auto& p) { p[RecordPart(5, 8)] = "7"; }, true, true, false},
        {"a number with letters", [](auto& p) { p[RecordPart(5, 0)] = "9x00"; }, true, true, false},
        // Texts that read as the very same value but are not numbers as the game writes them.
        {"a setting with a plus sign", [](auto& p) { p[0] = "+" + p[0]; }, false, true, true},
        {"a badge word with a letter after it", [](auto& p) { p[26] += "x"; }, true, false, true},
        {"a place with a space before it", [](auto& p) { p[RecordPart(5, 0)] = " 900"; }, true, true, false},
        {"an empty progress value", [](auto& p) { p[RecordPart(5, 7)] = ""; }, true, true, false},
        {"a progress value beyond the Int range", [](auto& p) { p[RecordPart(5, 5)] = "4294967296"; }, true,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fill sets only some badges and stations, so the state is wiped first to keep the
        // previous case's values out of the save.
        Clear();
        Fill();
        app->p_Save();
        auto parts = SplitParts(SavedText());
        c.damage(parts);
        WriteSavedText(JoinParts(parts));
        Clear();
        const std::string out = LoadPrinting();
        EXPECT_EQ(out.find("Settings Loaded") != std::string::npos, c.settingsOk) << out;
        EXPECT_EQ(out.find("Settings Checksum Invalid") != std::string::npos, !c.settingsOk) << out;
        EXPECT_EQ(out.find("Badge Checksum Invalid") != std::string::npos, !c.badgesOk) << out;
        EXPECT_EQ(app->saved.settings[0], c.settingsOk ? 100 : 0);
        EXPECT_EQ(app->saved.settings[Setting::kSoundMode], c.settingsOk ? 2 : 1);
        EXPECT_EQ(app->saved.badges[77], c.badgesOk);
        // No message is looked for when a record fails, so the station's values are the evidence:
        // they stay at zero if its check rejects it.
        EXPECT_EQ(Place(5, 0), c.station5Ok ? 900 : 0);
        EXPECT_EQ(Progress(5, 0), c.station5Ok ? 1 : 0);
        EXPECT_EQ(Progress(5, 1), c.station5Ok ? 3 : 0);
        // The neighbours of the damaged record are untouched.
        EXPECT_EQ(Place(1, 0), 5000);
        EXPECT_EQ(Place(500, 0), 123456);
        EXPECT_EQ(Place(999, 3), 44);
    }
}

TEST_F(Persistence, ACutFileKeepsTheRecordsReadSoFar) {
    Fill();
    app->p_Save();
    auto parts = SplitParts(SavedText());
    // Keep the records of stations 1..600 and the start of 601. A record is read only while more than
    // 20 parts follow its first one, so the last whole record before the cut (600) is skipped as well.
    parts.resize(static_cast<size_t>(RecordPart(601, 4)));
    WriteSavedText(JoinParts(parts));
    Clear();
    const std::string out = LoadPrinting();
    EXPECT_EQ(out, "Settings Loaded\nBadges Loaded\nHighscores Loaded\n");
    EXPECT_EQ(Place(1, 0), 5000);
    EXPECT_EQ(Place(500, 0), 123456);
    EXPECT_EQ(Place(999, 0), 0);
    // Station 500 was read as well, but its state is 0. The unfinished count of 2 does not make it
    // count as progress, so the row falls back to station 5.
    EXPECT_EQ(app->menu.menuRow, 5) << "the last station with progress that was read";
}

TEST_F(Persistence, DamagedTextsLoadWhatTheirChecksAccept) {
    struct Case {
        const char* what;
        std::string text;
        std::string printed;
    };
    // The length is given explicitly because the text starts with zero bytes, and a constructor
    // that takes only the pointer would stop at the first one.
    const std::string nul("\0\0\xff|", 4);
    // The number of parts decides which sections are tried. Eleven letters are too few for
    // settings and are read as badge words; exactly 25 parts are tried as settings and leave
    // nothing for badges. The text with zero checks has the full 9071 values, so it fails for its
    // letters and not for its length.
    const Case cases[] = {
        {"empty", "", "Highscores Loaded\n"},
        {"one separator", "|", "Highscores Loaded\n"},
        {"binary garbage", nul + "\x89PNG\r\n\x1a\n|||", "Highscores Loaded\n"},
        // Letters read as zeros, whose check is zero too: not numbers, so the section fails all the same.
        {"letters", "a|b|c|d|e|f|g|h|i|j|k", "Badge Checksum Invalid\nHighscores Loaded\n"},
        {"every section in letters with zero checks",
         Repeat("x|", 25) + "0|" + Repeat("y|", 8) + "0|" + Repeat("z|z|z|z|z|z|z|z|0|", 1004),
         "Settings Checksum Invalid\nBadge Checksum Invalid\nHighscores Loaded\n"},
        // Exactly 25 parts has no check value at all.
        {"settings without their check", "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25",
         "Settings Checksum Invalid\nHighscores Loaded\n"},
        {"huge numbers", std::string(40, '9') + "|-" + std::string(40, '9') + "|" + std::string(40, '|'),
         "Settings Checksum Invalid\nBadge Checksum Invalid\nHighscores Loaded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        WriteSavedText(c.text);
        EXPECT_EQ(LoadPrinting(), c.printed);
        EXPECT_EQ(app->saved.settings[Setting::kSoundMode], 1);
        // Clear left this setting at 0, so 64 shows that the repair runs even when the settings
        // were missing or rejected.
        EXPECT_EQ(app->saved.settings[Setting::kCarried10], 64);
        // The next save writes a clean file that loads whole.
        app->p_Save();
        Clear();
        EXPECT_EQ(LoadPrinting(), "Settings Loaded\nBadges Loaded\nHighscores Loaded\n");
    }
}

TEST_F(Persistence, ShortTextsReadTheBadgesFromTheStart) {
    // With fewer than 25 parts the badge words start at part 0 and their check is part 8.
    WriteSavedText("0|0|0|0|0|0|0|5|5|");
    EXPECT_EQ(LoadPrinting(), "Badges Loaded\nHighscores Loaded\n");
    EXPECT_TRUE(app->saved.badges[224]);
    EXPECT_TRUE(app->saved.badges[226]);
    EXPECT_FALSE(app->saved.badges[225]);
    // There is no Clear before this load, so badge 224 is still set from the first one. That it
    // ends up false shows that a failed check wipes the badges and does not merely leave them
    // unread.
    WriteSavedText("0|0|0|0|0|0|0|5|4|");
    EXPECT_EQ(LoadPrinting(), "Badge Checksum Invalid\nHighscores Loaded\n");
    EXPECT_FALSE(app->saved.badges[224]);
}

// Setting 11 already holds an accepted value and stays, while 3 in setting 10, 7 in setting 12 and
// 9 in setting 14 are replaced on loading.
TEST_F(Persistence, RepairsOutOfRangeSettings) {
    Fill();
    app->saved.settings[Setting::kCarried10] = 3;
    app->saved.settings[Setting::kCarried11] = 64;
    app->saved.settings[Setting::kCarried12] = 7;
    app->saved.settings[Setting::kCarried14] = 9;
    app->p_Save();
    Clear();
    LoadPrinting();
    EXPECT_EQ(app->saved.settings[Setting::kCarried10], 64);
    EXPECT_EQ(app->saved.settings[Setting::kCarried11], 64);
    EXPECT_EQ(app->saved.settings[Setting::kCarried12], 10);
    EXPECT_EQ(app->saved.settings[Setting::kCarried14], 1);
}

// Values only a hand-made file can hold, under valid checks: the end of a game counts, compares and ranks
// them without overflowing (the count stops at the top of the Int range), and the save it makes loads back.
TEST_F(Persistence, ExtremeSavedValuesStayDefinedAtTheEndOfAGame) {
    struct Case {
        const char* what;
        int place0, state, unfinished;  // station 7 as saved
        int outcome, score;             // the game that ends
        int wantPlace0, wantState, wantUnfinished;
    };
    // Outcome 1 is a loss and 2 a win. A loss adds one to the unfinished count, and the state goes
    // from 0 to 1 once the count reaches 3; a win sets the state to 2 and leaves the count. The
    // score is ranked in either case: a loss with score 0 still replaces a best score of INT_MIN.
    const Case cases[] = {
        {"an ordinary loss", 100, 0, 0, 1, 50, 100, 0, 1},
        {"the third loss opens the station", 100, 0, 2, 1, 50, 100, 1, 3},
        {"the count one below the top", 0, 0, INT_MAX - 1, 1, 0, 0, 1, INT_MAX},
        {"the count at the top stays there", 0, 0, INT_MAX, 1, 0, 0, 1, INT_MAX},
        {"the lowest count", 0, 0, INT_MIN, 1, 0, 0, 0, INT_MIN + 1},
        {"a win leaves the count alone", 0, 0, INT_MAX, 2, 10, 10, 2, INT_MAX},
        {"a best score at the top is never beaten", INT_MAX, 1, 5, 1, 2000000000, INT_MAX, 1, 6},
        {"a best score at the bottom is beaten by any score", INT_MIN, 1, 5, 1, 0, 0, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        const auto station7 = StationScores(app->saved.scoreTable, 7);
        station7.Place(0) = c.place0;
        station7.State() = c.state;
        station7.Unfinished() = c.unfinished;
        app->p_Save();
        Clear();
        // The extreme values must first survive a save and load with valid checks. Otherwise the
        // record would come back as zeros and the end of the game would be tested on the wrong
        // input.
        ASSERT_EQ(LoadPrinting(), "Settings Loaded\nBadges Loaded\nHighscores Loaded\n");
        ASSERT_EQ(Progress(7, 1), c.unfinished) << "the record's check is valid";
        // These three values are the input that p_LoadMenu works from: the station, the score to
        // rank and how the game ended.
        app->flow.level = 7;
        app->play.score = c.score;
        app->flow.gameOutcome = c.outcome;
        app->p_LoadMenu();
        EXPECT_EQ(Place(7, 0), c.wantPlace0);
        EXPECT_EQ(Progress(7, 0), c.wantState);
        EXPECT_EQ(Progress(7, 1), c.wantUnfinished);
        // p_Save is not called after the game ends, so the values loaded here prove that
        // p_LoadMenu wrote the file itself.
        Clear();
        EXPECT_EQ(LoadPrinting(), "Settings Loaded\nBadges Loaded\nHighscores Loaded\n");
        EXPECT_EQ(Place(7, 0), c.wantPlace0);
        EXPECT_EQ(Progress(7, 1), c.wantUnfinished);
    }
}

// The printed text must be the very text that was saved, followed by one line break and nothing
// else.
TEST_F(Persistence, DebugModePrintsTheText) {
    bb_Orvantide_DebugMode = 1;
    testing::internal::CaptureStdout();
    app->p_Save();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, SavedText() + "\n");
}

// p_BadgeID gives the name and the description joined by a separator, and p_BadgeName gives the
// name alone. Numbers without a definition, such as 7 and 255, share one fallback entry.
TEST_F(Persistence, BadgeNames) {
    EXPECT_EQ(app->p_BadgeName(0), String("Test Badge"));
    EXPECT_EQ(app->p_BadgeID(0), String("Test Badge|This is a Test Badge which has no purpose."));
    EXPECT_EQ(app->p_BadgeName(7), String("Odd Badge"));
    EXPECT_EQ(app->p_BadgeName(255), String("Odd Badge"));
    EXPECT_EQ(app->p_BadgeID(255), String("Odd Badge|This badge hasn't been defined!"));
}

}  // namespace
