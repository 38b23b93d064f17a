// Run files through the replay runner: the games of a script kept as runs, verified when genuine and
// refused with their reason when edited, and the runs folder kept within bounds.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "replay/ReplayRun.h"
#include "runs/RunFile.h"

namespace {

const std::string kGolden = std::string(VEXMOOR_SOURCE_DIR) + "/tests/replay/golden/";

class RunsTest : public ReplayTest {
  protected:
    // The run the replay runner keeps from the golden game that completes station 1 with 52 points.
    std::string MakeRun(const std::string& runsDir) {
        const RunOutcome r =
            Replay({"--dir", MakeDir("work"), "--keep-runs", runsDir, kGolden + "station1_complete.script"});
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<std::string> runs = DirEntries(runsDir);
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? "" : runsDir + "/" + runs[0];
    }
};

TEST_F(RunsTest, AKeptRunClaimsItsGameAndVerifies) {
    const std::string path = MakeRun(dir + "/runs");
    ASSERT_FALSE(path.empty());
    RunFile run;
    std::string error;
    ASSERT_TRUE(ParseRunFile(ReadFileText(path), run, error)) << error;
    EXPECT_EQ(run.station, 1);
    EXPECT_EQ(run.score, 52);
    EXPECT_EQ(run.outcome, RunEnd::Complete);
    EXPECT_TRUE(std::regex_match(path, std::regex(".*/runs/[0-9]{8}-[0-9]{6}-s001\\.run")));

    const RunOutcome verified = Replay({"--verify", path});
    EXPECT_EQ(verified.code, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out.rfind("verified: station 1, score 52, complete, ", 0), 0u) << verified.out;

    // Replayed for its digest, the run ends where the script's game ended: back in the menu, 52 points.
    const RunOutcome digest = Replay({path});
    ASSERT_EQ(digest.code, 0) << digest.err;
    EXPECT_NE(digest.out.find("\nscore 52 52\n"), std::string::npos) << digest.out;
    EXPECT_EQ(Replay({path}).out, digest.out) << "two replays of the run differ";
}

// A run kept by an earlier build: it must still verify, on its own station, score and outcome. A change
// that makes it replay differently is a change of the rules of play, which has to raise the rules number
// (the run is then refused for its rules and re-recorded).
TEST_F(RunsTest, TheGoldenRunStillVerifies) {
    const std::string path = kGolden + "station1_complete.run";
    RunFile run;
    std::string error;
    ASSERT_TRUE(ParseRunFile(ReadFileText(path), run, error)) << error;
    EXPECT_EQ(run.station, 1);
    EXPECT_EQ(run.score, 52);
    EXPECT_EQ(run.outcome, RunEnd::Complete);
    ASSERT_EQ(run.rules, kRunRules) << "the rules number went up: re-record the golden run (HACKING.md)";

    const RunOutcome verified = Replay({"--verify", path});
    EXPECT_EQ(verified.code, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out.rfind("verified: station 1, score 52, complete, ", 0), 0u) << verified.out;
}

TEST_F(RunsTest, EditedRunsFailWithTheirReason) {
    const std::string genuine = ReadFileText(MakeRun(dir + "/runs"));
    ASSERT_FALSE(genuine.empty());
    const size_t checkAt = genuine.find("\ncheck ");
    ASSERT_NE(checkAt, std::string::npos);
    const std::string check = genuine.substr(checkAt + 7, 16);
    auto replace = [](std::string from, std::string to) {
        return [from, to](std::string text) {
            const size_t at = text.find(from);
            return at == std::string::npos ? std::string("not found: " + from)
                                           : text.replace(at, from.size(), to);
        };
    };
    struct Case {
        const char* what;
        std::function<std::string(std::string)> edit;
        int code;
        const char* says;
    } cases[] = {
        {"score raised", replace("\nscore 52\n", "\nscore 5200\n"), 1,
         "FAILED: the replay scores 52, not the claimed 5200"},
        {"outcome changed", replace("\noutcome complete\n", "\noutcome over\n"), 1,
         "FAILED: the replay ends \"complete\", not the claimed \"over\""},
        {"station changed", replace("\nstation 1\n", "\nstation 7\n"), 1,
         "FAILED: the replay plays station 1, not the claimed 7"},
        {"input changed", replace("\n50 key down 32\n", "\n51 key down 32\n"), 1,
         "FAILED: the replay reaches the claimed score and outcome but not the recorded end of play"},
        {"cut short", replace("\n251 end\n", "\n200 end\n"), 1,
         "FAILED: the replay does not return to the menu"},
        {"ends the program", replace("\n170 key up 38\n", "\n170 key up 38\n171 key down 115\n"), 1,
         "FAILED: the run ends the program before its last update"},
        {"other rules", replace("\nrules 1\n", "\nrules 2\n"), 1,
         "FAILED: the run was recorded under rules 2 of play"},
        {"newer format", replace("vexmoor run 1\n", "vexmoor run 2\n"), 2,
         "FAILED: line 1: run format 2 is newer"},
        {"unknown header", replace("\nscore 52\n", "\nscore 52\nbonus 1000\n"), 2,
         "FAILED: line 6: unknown header \"bonus\""},
        {"bad script line", replace("\n50 key down 32\n", "\n50 key down 9999\n"), 2,
         "key code 9999 is outside 1..511"},
        // A forger learns nothing from the failure: it says that the check differs, not what it should be.
        {"check changed", replace("\ncheck " + check + "\n", "\ncheck 0123456789abcdef\n"), 1,
         "FAILED: the replay reaches the claimed score and outcome but not the recorded end of play (its "
         "check differs)"},
        // Text from the file reaches the terminal with its control characters escaped.
        {"escape sequence in a key", replace("\nscore 52\n", "\nscore 52\n\x1b]0;owned\x07\n"), 2,
         "FAILED: line 6: unknown header \"\\x1b]0;owned\\x07\""},
    };
    for (const Case& c : cases) {
        const std::string edited = c.edit(genuine);
        ASSERT_NE(edited.rfind("not found", 0), 0u) << c.what << ": " << edited;
        const RunOutcome r = Replay({"--verify", WriteFile("edited.run", edited)});
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.out << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
        EXPECT_EQ(r.out.find(check), std::string::npos) << c.what << ": " << r.out;
        EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << c.what;
    }
}

// A folder with fourteen older runs: station 1 (its best scores 60), station 2 (best 30), station 3 once.
// After one more game of station 1 (52 points) the last ten games and each station's best are kept: the
// fourth and fifth games, neither among the last ten nor a best, are removed.
TEST_F(RunsTest, TheRunsFolderKeepsEachStationsBestAndTheLastTenGames) {
    const std::string runs = MakeDir("runs");
    const std::string body = ReadFileText(MakeRun(MakeDir("first")));
    ASSERT_FALSE(body.empty());
    const int stations[14] = {1, 2, 3, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const int scores[14] = {60, 30, 5, 10, 20, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    std::vector<std::string> names;
    for (int i = 0; i < 14; ++i) {
        char name[40], second[8];
        std::snprintf(name, sizeof name, "20200101-0000%02d-s%03d.run", i + 1, stations[i]);
        std::snprintf(second, sizeof second, "%02d", i + 1);
        std::string text = body;
        text = std::regex_replace(text, std::regex("\nstation [0-9]+\n"),
                                  "\nstation " + std::to_string(stations[i]) + "\n");
        text = std::regex_replace(text, std::regex("\nscore [0-9]+\n"),
                                  "\nscore " + std::to_string(scores[i]) + "\n");
        text = std::regex_replace(text, std::regex("\ndate [^\n]+\n"),
                                  std::string("\ndate 2020-01-01 00:00:") + second + "\n");
        WriteFile(std::string("runs/") + name, text);
        names.push_back(name);
    }
    const RunOutcome r =
        Replay({"--dir", MakeDir("work2"), "--keep-runs", runs, kGolden + "station1_complete.script"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> kept = DirEntries(runs);
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = {names[0], names[1], names[2]};
    expected.insert(expected.end(), names.begin() + 5, names.end());
    ASSERT_EQ(kept.size(), expected.size() + 1) << ::testing::PrintToString(kept);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), kept.begin()));
    EXPECT_TRUE(std::regex_match(kept.back(), std::regex("20[0-9]{6}-[0-9]{6}-s001\\.run"))) << kept.back();
}

}  // namespace
