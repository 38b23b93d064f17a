// Running vexmoor-replay from the tests: a private directory per test, the program's output and exit code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What one run of a program left behind.
struct RunOutcome {
    int code = -1;  // exit code, or -1 when it did not exit normally
    std::string out, err;
};

class ReplayTest : public ::testing::Test {
  protected:
    std::string dir;  // private to the test, removed afterwards

    void SetUp() override;
    void TearDown() override;

    // Runs vexmoor-replay with the arguments; tmpdir, when given, is the TMPDIR the runner sees.
    RunOutcome Replay(const std::vector<std::string>& args, const std::string& tmpdir = "") const;
    // Writes text to a file of the test's directory and returns its path.
    std::string WriteFile(const std::string& name, const std::string& text) const;
    // A new empty directory inside the test's directory.
    std::string MakeDir(const std::string& name) const;
};

std::string ReadFileText(const std::string& path);
// The names in a directory (none for a missing one).
std::vector<std::string> DirEntries(const std::string& path);
// The first line on which two texts differ, for failure messages.
std::string FirstDifferentLine(const std::string& a, const std::string& b);
