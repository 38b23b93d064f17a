// Run files and the runs folder: the header read back as written, bad headers refused with their line,
// safe writing that never replaces a run, and listing that leaves strange files alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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

// Script lines that change the window size n times, all in update 9.
std::string Resizes(int n) {
    std::string lines;
    for (int i = 0; i < n; ++i) lines += "9 resize " + std::to_string(640 + i % 2) + " 480\n";
    return lines;
}

// Script lines that change the window size n times, 31 updates apart from update 10 on.
std::string SpacedResizes(int n) {
    std::string lines;
    for (int i = 0; i < n; ++i)
        lines += std::to_string(10 + 31 * i) + " resize " + std::to_string(640 + i % 2) + " 480\n";
    return lines;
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
        {with("9 end\n", "432001 end\n"), "the script runs 432001 updates, more than 432000"},
        {with("9 end\n", Resizes(kRunMaxResizes + 1) + "9 end\n"),
         "update 9: the script changes the window size more than 1000 times"},
        // Size changes far enough apart that the game reloads its pictures whole after each.
        {with("9 end\n", SpacedResizes(101) + "99999 end\n"),
         "the script's window size changes make the game reload its pictures for more than 3100 updates"},
        // No game scores more than a shot's worth of points twice an update.
        {with("score 1234\n", "score 9001\n"), "the score 9001 is more than a game of 9 updates can reach"},
        {with("score 1234\n", "score 2147483647\n"),
         "the score 2147483647 is more than a game of 9 updates can reach"},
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

TEST(RunFile, RunsAtTheBoundsRead) {
    RunFile run = SampleRun(12, 9000);
    run.scriptText = Resizes(kRunMaxResizes) + "9 end\n";
    RunFile back;
    std::string error;
    EXPECT_TRUE(ParseRunFile(FormatRunFile(run), back, error)) << error;
    run.scriptText = SpacedResizes(100) + "99999 end\n";
    EXPECT_TRUE(ParseRunFile(FormatRunFile(run), back, error)) << error;
    run.scriptText = "432000 end\n";
    run.score = 2000000;
    EXPECT_TRUE(ParseRunFile(FormatRunFile(run), back, error)) << error;
    // Read without its script a run may claim what the longest run could score, and no more.
    run.score = kRunMaxPointsPerUpdate * kRunMaxUpdates;
    EXPECT_TRUE(ParseRunFile(FormatRunFile(run), back, error, true)) << error;
    run.score += 1;
    EXPECT_FALSE(ParseRunFile(FormatRunFile(run), back, error, true));
    EXPECT_EQ(error, "the score 432000001 is more than a game of 432000 updates can reach");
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
    // The game names its folder relative to its directory; the message names where that is.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    EXPECT_FALSE(SaveRun("runs", SampleRun(), name, error));
    std::filesystem::current_path(old);
    EXPECT_EQ(error, "cannot write in " + dir + "/runs: Not a directory");
}

// A run whose every name is taken replaces none of them; a run whose bytes cannot all be written (the file
// size limit stands in for a full disk, in a child process that keeps it) names the temporary file it
// wrote. Neither leaves the temporary file behind, and a kept run is the player's own.
TEST_F(RunsFolder, AFailedSaveChangesNothingAndLeavesNoTemporary) {
    const std::string runs = dir + "/runs";
    std::string name, error;
    ASSERT_TRUE(SaveRun(runs, SampleRun(), name, error)) << error;
    struct stat st;
    ASSERT_EQ(stat((runs + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (int n = 2; n <= 99; ++n)
        std::ofstream(runs + "/20261216-012345-s012-" + std::to_string(n) + ".run") << "mine " << n;
    const std::vector<std::string> before = Names("runs");
    EXPECT_FALSE(SaveRun(runs, SampleRun(12, 5), name, error));
    EXPECT_EQ(error, "cannot name the run in " + runs + ": File exists");
    EXPECT_EQ(Names("runs"), before);
    std::ifstream planted(runs + "/20261216-012345-s012-99.run");
    std::string text;
    std::getline(planted, text);
    EXPECT_EQ(text, "mine 99");

    int err[2];
    ASSERT_EQ(pipe(err), 0);
    auto saveCutShort = [&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        std::string taken;
        const bool saved = SaveRun(runs, SampleRun(13, 5), taken, why);
        (void)!write(err[1], why.data(), why.size());
        _exit(saved ? 1 : 0);
    };
    EXPECT_EXIT(saveCutShort(), ::testing::ExitedWithCode(0), "") << "the cut-short save fails";
    close(err[1]);
    char buf[512];
    const ssize_t n = read(err[0], buf, sizeof buf);
    close(err[0]);
    const std::string told(buf, n > 0 ? static_cast<size_t>(n) : 0);
    const std::string start = "cannot write " + runs + "/" + kRunTemporaryPrefix;
    EXPECT_EQ(told.compare(0, start.size(), start), 0) << told;
    EXPECT_EQ(told.substr(start.size() + 6), ": File too large") << told;
    EXPECT_EQ(Names("runs"), before);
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

// A planted or damaged file with a sound header and the highest score must not count as its station's best:
// the best is chosen among runs that read whole, and the genuine best stays. A header that claims more than
// any run could score is not listed at all.
TEST_F(RunsFolder, OnlyWholeRunsCountAsAStationsBest) {
    const std::string runs = dir + "/runs";
    std::string name, error;
    ASSERT_TRUE(SaveRun(runs, SampleRun(5, 50, "2026-12-16 01:00:00"), name, error)) << error;
    const std::string best = name;
    for (int i = 1; i <= 3; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "2026-12-16 01:00:%02d", i);
        ASSERT_TRUE(SaveRun(runs, SampleRun(5, i, date), name, error)) << error;
    }
    std::string broken = FormatRunFile(SampleRun(5, 60, "2026-12-15 00:00:00"));
    broken.replace(broken.find("3 key down 38\n"), 13, "3 key down lots");
    std::ofstream(runs + "/broken-script.run") << broken;
    std::string planted = FormatRunFile(SampleRun(5, 1, "2026-12-15 00:00:01"));
    planted.replace(planted.find("\nscore 1\n"), 9, "\nscore 2147483647\n");
    std::ofstream(runs + "/planted.run") << planted;

    std::vector<std::string> unreadable;
    std::vector<std::string> listed;
    for (const RunEntry& r : ListRuns(runs, &unreadable)) listed.push_back(r.file);
    EXPECT_EQ(listed.size(), 5u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "planted.run"), 0);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0],
              "planted.run: the score 2147483647 is more than a game of 432000 updates can reach");

    // Keeping the last game only: the genuine best (50) stays, and so does the broken run, left alone.
    PruneRuns(runs, 1);
    EXPECT_EQ(Names("runs"), (std::vector<std::string>{best, "20261216-010003-s005.run", "broken-script.run",
                                                       "planted.run"}));
}

// Listing reads headers only, in a second read when the first bytes do not hold the whole header.
TEST_F(RunsFolder, ListingReadsLongHeaders) {
    const std::string runs = dir + "/runs";
    RunFile run = SampleRun(7, 70);
    run.state = std::string(200000, '7');
    std::string name, error;
    ASSERT_TRUE(SaveRun(runs, run, name, error)) << error;
    std::vector<std::string> unreadable;
    const std::vector<RunEntry> listed = ListRuns(runs, &unreadable);
    EXPECT_TRUE(unreadable.empty()) << unreadable[0];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].header.score, 70);
    EXPECT_EQ(listed[0].header.state, run.state);
}

// A named pipe, a directory or a link to a device named like a run is no run: listing and pruning refuse
// it without waiting on it (the alarm would end the program if a pipe held them up) and leave it alone.
TEST_F(RunsFolder, PipesAndDevicesNamedLikeRunsNeitherHoldUpNorGo) {
    const std::string runs = dir + "/runs";
    std::string name, error;
    ASSERT_TRUE(SaveRun(runs, SampleRun(5, 1, "2026-12-16 01:00:00"), name, error)) << error;
    ASSERT_TRUE(SaveRun(runs, SampleRun(5, 0, "2026-12-16 01:00:01"), name, error)) << error;
    ASSERT_EQ(mkfifo((runs + "/pipe.run").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((runs + "/dir.run").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/zero", (runs + "/zero.run").c_str()), 0);
    alarm(20);
    std::vector<std::string> unreadable;
    EXPECT_EQ(ListRuns(runs, &unreadable).size(), 2u);
    EXPECT_EQ(unreadable.size(), 3u);
    EXPECT_EQ(PruneRuns(runs, 0), std::vector<std::string>{"20261216-010001-s005.run"});
    alarm(0);
    EXPECT_EQ(Names("runs"),
              (std::vector<std::string>{"20261216-010000-s005.run", "dir.run", "pipe.run", "zero.run"}));
}

// What a game killed while keeping a run left (".run-" and six characters, files and links) goes; other
// names and directories stay.
TEST_F(RunsFolder, TemporariesOfAKilledSaveAreRemoved) {
    const std::string runs = dir + "/runs";
    std::filesystem::create_directories(runs);
    for (const char* file :
         {".run-a1B2c3", ".run-zzzzzz", ".run-short", ".run-toolong1", "x.run-abcdef", "keep.run"})
        std::ofstream(runs + "/" + file) << "half";
    ASSERT_EQ(symlink("/nonexistent", (runs + "/.run-link00").c_str()), 0);
    ASSERT_EQ(mkdir((runs + "/.run-dir000").c_str(), 0755), 0);
    EXPECT_EQ(RemoveRunTemporaries(runs), 3);
    EXPECT_EQ(Names("runs"), (std::vector<std::string>{".run-dir000", ".run-short", ".run-toolong1",
                                                       "keep.run", "x.run-abcdef"}));
    EXPECT_EQ(RemoveRunTemporaries(dir + "/missing"), 0);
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
