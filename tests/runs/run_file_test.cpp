// Run files and the runs folder: the header read back as written, bad headers refused with their line,
// safe writing that never replaces a run, and listing that leaves strange files alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runs/RunFile.h"
#include "runs/RunStore.h"

namespace {

RunFile SampleRun(int station = 12, int score = 1234, const char* date = "2026-12-16 01:23:45") {
    RunFile run;
    run.gameVersion = "1.0";
    run.station = station;
    run.score = score;
    run.outcome = RunEnd::Complete;
    run.date = date;
    run.check = 0x0123456789abcdefull;
    run.width = 800;
    run.height = 600;
    run.state = "0|1|2|";
    run.start = {{"frameCount", "77"}, {"bloodSplats.9", "0.5"}};
    run.scriptText = "1 clock 5000\n3 key down 38\n9 end\n";
    return run;
}

TEST(RunFile, ReadsBackWhatItWrites) {
    const RunFile run = SampleRun();
    RunFile back;
    std::string error;
    ASSERT_TRUE(ParseRunFile(FormatRunFile(run), back, error)) << error;
    EXPECT_EQ(back.format, kRunFormat);
    EXPECT_EQ(back.rules, kRunRules);
    EXPECT_EQ(back.gameVersion, "1.0");
    EXPECT_EQ(back.station, 12);
    EXPECT_EQ(back.score, 1234);
    EXPECT_EQ(back.outcome, RunEnd::Complete);
    EXPECT_EQ(back.date, run.date);
    EXPECT_EQ(back.check, run.check);
    EXPECT_EQ(back.width, 800);
    EXPECT_EQ(back.height, 600);
    EXPECT_EQ(back.state, run.state);
    EXPECT_EQ(back.start, run.start);
    EXPECT_EQ(back.scriptText, run.scriptText);
    ASSERT_EQ(back.script.events.size(), 3u);
    EXPECT_EQ(back.script.lastUpdate, 9);
    EXPECT_EQ(FormatRunFile(back), FormatRunFile(run));
}

TEST(RunFile, BadFilesAreRefusedWithTheirReason) {
    const std::string good = FormatRunFile(SampleRun());
    auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string("missing ") + from : text.replace(at, from.size(), to);
    };
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "not a run file (it does not start with \"vexmoor run\")"},
        {"1 key down 38\n2 end\n", "not a run file"},
        {with("vexmoor run 1\n", "vexmoor run x\n"), "line 1: bad format number"},
        {with("vexmoor run 1\n", "vexmoor run 3\n"),
         "line 1: run format 3 is newer than this game reads (up to 1)"},
        {with("station 12\n", "station 1000\n"), "line 4: station must be a whole number 1..999"},
        {with("score 1234\n", "score -5\n"), "line 5: score must be a whole number from 0"},
        {with("score 1234\n", "score 99999999999\n"), "line 5: score must be a whole number from 0"},
        {with("outcome complete\n", "outcome won\n"), "line 6: outcome must be complete, over or quit"},
        {with("date 2026-12-16 01:23:45\n", "date yesterday\n"),
         "line 7: date must read YYYY-MM-DD HH:MM:SS"},
        {with("check 0123456789abcdef\n", "check 0123\n"),
         "line 8: check must be 16 lower-case hexadecimal digits"},
        {with("size 800 600\n", "size 800\n"), "line 9: size must be WIDTH HEIGHT, each 1..16384"},
        {with("state 0|1|2|\n", "state 0|\x01|\n"), "line 10: state holds a control character"},
        {with("set frameCount 77\n", "set frameCount lots\n"), "line 11: expected: set NAME NUMBER"},
        {with("set frameCount 77\n", "set ../../etc 1\n"), "line 11: expected: set NAME NUMBER"},
        {with("station 12\n", "station 12\nstation 13\n"), "line 5: \"station\" given twice"},
        {with("score 1234\n", ""), "the header has no \"score\" line"},
        {with("script\n", "scripts\n"), "line 13: unknown header \"scripts\""},
        {good.substr(0, good.find("script\n")), "no \"script\" line: the run has no input"},
        {with("3 key down 38\n", "3 key down 38\n2 key up 38\n"),
         "line 16: update numbers must not decrease"},
        {with("9 end\n", ""), "the script has no \"end\" line"},
        {with("3 key down 38\n", "3 mouse move 5e9 10\n"), "update 3: pointer position beyond 1000000"},
        {with("3 key down 38\n", "3 pad 0 axis 1 -2e3\n"), "update 3: pad axis value beyond 1000"},
        {with("9 end\n", "1000001 end\n"), "the script runs 1000001 updates, more than 1000000"},
        {good + std::string(kRunMaxBytes, '#'), "the file is larger than 32 MiB"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.text.rfind("missing ", 0), 0u) << c.text;
        RunFile run;
        std::string error;
        EXPECT_FALSE(ParseRunFile(c.text, run, error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos)
            << "expected \"" << c.error << "\", got \"" << error << "\"";
    }
}

class RunsFolder : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/vexruns-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<std::string> Names(const std::string& sub) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir + "/" + sub))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RunsFolder, SavingMakesTheFolderAndNeverReplacesARun) {
    const std::string runs = dir + "/runs";
    std::string first, second, error;
    ASSERT_TRUE(SaveRun(runs, SampleRun(), first, error)) << error;
    ASSERT_TRUE(SaveRun(runs, SampleRun(12, 99), second, error)) << error;
    EXPECT_EQ(first, "20261216-012345-s012.run");
    EXPECT_EQ(second, "20261216-012345-s012-2.run");
    // Nothing else is left behind: no temporary file.
    EXPECT_EQ(Names("runs"), (std::vector<std::string>{second, first}));
    RunFile back;
    ASSERT_TRUE(ReadRunFile(runs + "/" + first, back, error)) << error;
    EXPECT_EQ(back.score, 1234);
    ASSERT_TRUE(ReadRunFile(runs + "/" + second, back, error)) << error;
    EXPECT_EQ(back.score, 99);
    // Listed oldest first: the same second, the first saved first.
    const std::vector<RunEntry> listed = ListRuns(runs);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].file, first);
}

TEST_F(RunsFolder, SavingIntoAFolderThatCannotBeMadeSaysWhy) {
    std::ofstream(dir + "/runs") << "a file in the way";
    std::string name, error;
    EXPECT_FALSE(SaveRun(dir + "/runs", SampleRun(), name, error));
    EXPECT_NE(error.find(dir + "/runs"), std::string::npos) << error;
}

TEST_F(RunsFolder, ListingAndPruningLeaveFilesThatAreNotRunsAlone) {
    const std::string runs = dir + "/runs";
    std::string name, error;
    for (int i = 0; i < 3; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2026-12-16 01:00:%02d", i);
        ASSERT_TRUE(SaveRun(runs, SampleRun(5, i, date), name, error)) << error;
    }
    std::ofstream(runs + "/broken.run") << "vexmoor run 1\nscore lots\n";
    std::ofstream(runs + "/notes.txt") << "mine";
    std::vector<std::string> unreadable;
    EXPECT_EQ(ListRuns(runs, &unreadable).size(), 3u);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0], "broken.run: line 2: score must be a whole number from 0");
    // Keeping the last game only: the best of station 5 (score 2) is the last; the other two go.
    EXPECT_EQ(PruneRuns(runs, 1).size(), 2u);
    EXPECT_EQ(Names("runs"),
              (std::vector<std::string>{"20261216-010002-s005.run", "broken.run", "notes.txt"}));
}

TEST(RunsToKeep, TheLastGamesAndEachStationsBest) {
    struct Case {
        std::vector<std::pair<int, int>> runs;  // station, score, oldest first
        int keepLast;
        std::vector<bool> keep;
    } cases[] = {
        {{}, 10, {}},
        {{{1, 5}, {1, 9}, {1, 7}}, 1, {false, true, true}},
        // A tie keeps the earlier run.
        {{{1, 9}, {1, 9}, {2, 1}}, 1, {true, false, true}},
        {{{1, 5}, {2, 5}, {3, 5}, {1, 1}}, 2, {true, true, true, true}},
        {{{1, 5}, {1, 4}, {1, 3}, {1, 2}}, 2, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        std::vector<RunEntry> runs;
        for (const auto& [station, score] : c.runs) {
            RunEntry e;
            e.header.station = station;
            e.header.score = score;
            runs.push_back(e);
        }
        EXPECT_EQ(RunsToKeep(runs, c.keepLast), c.keep) << "keeping the last " << c.keepLast;
    }
}

}  // namespace
