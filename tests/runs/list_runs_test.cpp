// The table of kept runs: file names and reasons from the folder reach the terminal with their control
// characters escaped, and a header claiming an impossible score is reported instead of listed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runs/RunStore.h"
#include "runs/desktop/RunCommands.h"

namespace {

TEST(ListRunsCommand, PrintsOutsideTextEscapedAndLeavesOutImpossibleScores) {
    char tmpl[] = "/tmp/vexruns-list-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    RunFile run;
    run.gameVersion = "1.0";
    run.station = 3;
    run.score = 40;
    run.date = "2026-12-16 01:23:45";
    run.state = "0|";
    run.scriptText = "1 key down 38\n90 end\n";
    std::string name, error;
    ASSERT_TRUE(SaveRun(dir, run, name, error)) << error;
    std::filesystem::rename(dir + "/" + name, dir + "/\x1b]0;owned\x07.run");
    std::string text = FormatRunFile(run);
    text.replace(text.find("\nscore 40\n"), 10, "\nscore 2147483647\n");
    std::ofstream(dir + "/planted.run") << text;
    std::ofstream(dir + "/keyed.run") << "vexmoor run 1\n\x1b[2J\n";

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ListRunsCommand(dir), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(dir);

    EXPECT_EQ((out + err).find('\x1b'), std::string::npos) << out << err;
    EXPECT_NE(
        out.find("3                40  over      2026-12-16 01:23:45  " + dir + "/\\x1b]0;owned\\x07.run"),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("2147483647"), std::string::npos) << out;
    EXPECT_NE(err.find("planted.run: the score 2147483647 is more than"), std::string::npos) << err;
    EXPECT_NE(err.find("keyed.run: line 2: unknown header \"\\x1b[2J\""), std::string::npos) << err;
}

}  // namespace
