// Golden replays of whole games: each script runs twice in fresh directories, and both runs must give the
// expected digest (with its checkpoints) and leave the expected saved-state file. Setting
// VEXMOOR_REPLAY_UPDATE_GOLDEN=1 writes the expected files from the first run instead (after a deliberate
// change of the game's behaviour; review the difference before committing it).
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "replay/ReplayRun.h"

namespace {

const std::string kGoldenDir = std::string(VEXMOOR_SOURCE_DIR) + "/tests/replay/golden/";

struct Golden {
    const char* name;
    std::vector<std::string> checkpoints;
};
// Test names and messages show the game's name.
void PrintTo(const Golden& g, std::ostream* os) {
    *os << g.name;
}

// The digest of one checkpoint, or with "" the final digest, without its heading.
std::string Section(const std::string& output, const std::string& checkpoint) {
    std::istringstream in(output);
    std::string current, section;
    bool headed = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("checkpoint ", 0) == 0) {
            current = line.substr(11);
            headed = true;
            continue;
        }
        if (line.rfind("updates ", 0) == 0) {
            if (!headed) current.clear();
            headed = false;
        }
        if (current == checkpoint) section += line + "\n";
    }
    return section;
}

// The numbers after the first digest line of a word.
std::vector<double> Values(const std::string& section, const std::string& word) {
    std::istringstream in(section);
    std::vector<double> values;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(word + " ", 0) != 0) continue;
        std::istringstream v(line.substr(word.size()));
        for (double x; v >> x;) values.push_back(x);
        break;
    }
    return values;
}

std::string TextLine(const std::string& section) {
    std::istringstream in(section);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("text ", 0) == 0) return line.substr(5);
    return "";
}

// The saved record of station s: its four places and four progress values, as the file holds them
// (place k and progress k alternate after the settings and badge sections).
std::vector<long> SavedRecord(const std::string& saved, int station) {
    std::vector<long> parts;
    std::istringstream in(saved);
    for (std::string p; std::getline(in, p, '|');) parts.push_back(std::strtol(p.c_str(), nullptr, 10));
    std::vector<long> record;
    const size_t first = 35 + 9 * static_cast<size_t>(station - 1);
    for (size_t i = first; i < first + 8 && i < parts.size(); ++i) record.push_back(parts[i]);
    return record;
}

class GoldenReplay : public ReplayTest, public ::testing::WithParamInterface<Golden> {
  protected:
    // Runs the golden script in a fresh directory: the output, and the saved state left there.
    RunOutcome Run(const std::string& work, std::string& saved) {
        std::vector<std::string> args = {"--dir", work};
        for (const std::string& c : GetParam().checkpoints) {
            args.push_back("--at");
            args.push_back(c);
        }
        args.push_back(kGoldenDir + GetParam().name + ".script");
        RunOutcome r = Replay(args);
        saved = ReadFileText(work + "/.tarvekstate");
        return r;
    }
};

TEST_P(GoldenReplay, MatchesItsDigestAndSavedStateOnEveryRun) {
    const std::string digestPath = kGoldenDir + GetParam().name + ".digest";
    const std::string savedPath = kGoldenDir + GetParam().name + ".tarvekstate";
    std::string saved1, saved2;
    const RunOutcome first = Run(MakeDir("first"), saved1);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_FALSE(saved1.empty()) << "the game saved nothing";

    const char* update = std::getenv("VEXMOOR_REPLAY_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(digestPath, std::ios::binary) << first.out;
        std::ofstream(savedPath, std::ios::binary) << saved1;
        GTEST_SKIP() << "wrote " << digestPath << " and " << savedPath;
    }

    const RunOutcome second = Run(MakeDir("second"), saved2);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, first.out) << "two runs differ at " << FirstDifferentLine(second.out, first.out);
    EXPECT_EQ(saved2, saved1) << "two runs saved different states";

    const std::string digest = ReadFileText(digestPath);
    const std::string expectedSave = ReadFileText(savedPath);
    ASSERT_FALSE(digest.empty()) << "missing " << digestPath;
    ASSERT_FALSE(expectedSave.empty()) << "missing " << savedPath;
    EXPECT_EQ(first.out, digest) << "differs from " << digestPath << " at "
                                 << FirstDifferentLine(first.out, digest);
    EXPECT_EQ(saved1, expectedSave) << "differs from " << savedPath;
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenReplay,
                         ::testing::Values(Golden{"station1_complete", {"300"}},
                                           Golden{"lost_to_aliens", {"1300"}},
                                           Golden{"pause_quit", {"280", "450", "600"}}),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                             return std::string(info.param.name);
                         });

// What each golden run shows, read from its expected files, so that a golden regenerated by mistake does
// not pass unnoticed.
using Numbers = std::vector<double>;

TEST(GoldenGames, StationOneCompletedRecordsScoreAndProgress) {
    const std::string out = ReadFileText(kGoldenDir + "station1_complete.digest");
    const std::string banner = Section(out, "300");
    EXPECT_EQ(Values(banner, "mode"), (Numbers{10, 1}));
    EXPECT_EQ(Values(banner, "ended").at(1), 2);  // gameOutcome: completed
    EXPECT_NE(TextLine(banner).find("Level Complete"), std::string::npos) << TextLine(banner);

    // Back in the menu, which has moved on to station 2.
    const std::string end = Section(out, "");
    EXPECT_EQ(Values(end, "mode"), (Numbers{1, 2}));
    const double score = Values(end, "score").at(0);
    EXPECT_GT(score, 0);
    // Station 1: the score in the first place, progress 2 (completed), no unfinished game.
    EXPECT_EQ(Values(end, "station"), (Numbers{1, score, 0, 0, 0, 2, 0}));
    const std::vector<long> record =
        SavedRecord(ReadFileText(kGoldenDir + "station1_complete.tarvekstate"), 1);
    EXPECT_EQ(record, (std::vector<long>{static_cast<long>(score), 2, 0, 0, 0, 0, 0, 0}));
}

TEST(GoldenGames, LostToAliens) {
    const std::string out = ReadFileText(kGoldenDir + "lost_to_aliens.digest");
    const std::string banner = Section(out, "1300");
    EXPECT_EQ(Values(banner, "mode"), (Numbers{10, 1}));
    EXPECT_EQ(Values(banner, "ended").at(1), 0);  // gameOutcome: game over
    const Numbers player = Values(banner, "player");
    ASSERT_EQ(player.size(), 6u);
    EXPECT_EQ(player[3], 0);  // no shield left
    EXPECT_GT(player[4], 0);  // dying
    EXPECT_NE(TextLine(banner).find("GAME OVER"), std::string::npos) << TextLine(banner);

    // Back in the menu on station 1: no score, one unfinished game, still open (progress 0).
    const std::string end = Section(out, "");
    EXPECT_EQ(Values(end, "mode"), (Numbers{1, 1}));
    EXPECT_EQ(Values(end, "station"), (Numbers{1, 0, 0, 0, 0, 0, 1}));
    const std::vector<long> record = SavedRecord(ReadFileText(kGoldenDir + "lost_to_aliens.tarvekstate"), 1);
    EXPECT_EQ(record, (std::vector<long>{0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(GoldenGames, PauseOptionsResumeAndQuit) {
    const std::string out = ReadFileText(kGoldenDir + "pause_quit.digest");
    const std::string options = Section(out, "280");
    EXPECT_EQ(Values(options, "paused").at(0), 1);
    EXPECT_EQ(Values(options, "menu").at(1), 1);  // the options box is open over the pause menu
    EXPECT_NE(TextLine(options).find("PAUSED"), std::string::npos) << TextLine(options);
    EXPECT_NE(TextLine(options).find("Sound : SFX + Music"), std::string::npos) << TextLine(options);

    const std::string resumed = Section(out, "450");
    EXPECT_EQ(Values(resumed, "paused").at(0), 0);
    EXPECT_EQ(Values(resumed, "ended").at(0), 0);
    EXPECT_EQ(Values(resumed, "settings").at(0), 2);  // effects only

    const std::string quit = Section(out, "600");
    EXPECT_EQ(Values(quit, "ended").at(1), -1);  // gameOutcome: quit
    EXPECT_NE(TextLine(quit).find("Quit Game"), std::string::npos) << TextLine(quit);

    const std::string end = Section(out, "");
    EXPECT_EQ(Values(end, "mode"), (Numbers{1, 1}));
    EXPECT_EQ(Values(end, "settings").at(0), 2);
    EXPECT_EQ(Values(end, "station"), (Numbers{1, 0, 0, 0, 0, 0, 1}));
    // The saved settings start with the sound mode at index 5.
    std::vector<long> settings;
    std::istringstream saved(ReadFileText(kGoldenDir + "pause_quit.tarvekstate"));
    for (std::string p; settings.size() < 6 && std::getline(saved, p, '|');)
        settings.push_back(std::strtol(p.c_str(), nullptr, 10));
    ASSERT_EQ(settings.size(), 6u);
    EXPECT_EQ(settings[5], 2);
}

}  // namespace
