// Where the server's store is named: on the command line, in a file, or in the environment. The file's and
// the environment's text may hold a password, so no message repeats it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server/Server.h"

namespace {

// Runs the server's option parser on made-up command lines and compares the store address or error
// message that comes out. Each test has its own temporary directory and starts with
// VEXMOOR_DATABASE unset, so neither the caller's environment nor an earlier test decides the
// result. Parse folds success and failure into one string, which lets the table-driven tests check
// both with plain string comparisons.
class DatabaseOptionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vexmoor-options-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        unsetenv("VEXMOOR_DATABASE");
    }
    void TearDown() override {
        unsetenv("VEXMOOR_DATABASE");
        std::filesystem::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the parser opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Parses `args`; the store's address, or "error: MESSAGE".
    static std::string Parse(std::vector<std::string> args) {
        args.insert(args.begin(), "vexmoor-server");
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not grow or change until
        // parsing is done.
        for (std::string& a : args) argv.push_back(a.data());
        ServerOptions o;
        std::string message;
        bool help = false;
        if (!ParseServerOptions(static_cast<int>(argv.size()), argv.data(), o, message, help))
            return "error: " + message;
        return o.database;
    }

    std::string dir;
};

TEST_F(DatabaseOptionTest, TheFirstLineOfTheFileNamesTheStore) {
    const std::string url = "postgresql://vexmoor:s3cret@db/vexmoor";
    struct Case {
        const char* text;
        std::string want;
    } cases[] = {
        {"postgresql://vexmoor:s3cret@db/vexmoor\n", url},
        {"postgresql://vexmoor:s3cret@db/vexmoor\r\n", url},
        {"postgresql://vexmoor:s3cret@db/vexmoor", url},
        {"postgresql://vexmoor:s3cret@db/vexmoor  \nsomething else\n", url},
        {"board.sqlite\n", "board.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case rewrites the same file, since opening an ofstream this way truncates it. The
        // line end, a carriage return, trailing blanks and later lines must all be gone from the
        // result.
        EXPECT_EQ(Parse({"--database-file", Write("database", c.text)}), c.want);
    }
}

TEST_F(DatabaseOptionTest, AFileThatNamesNoStoreIsRefusedWithoutShowingItsText) {
    const std::string secret = "postgresql://vexmoor:s3cret@db/vexmoor";
    struct Case {
        const char* what;
        // The last case is 38 + 5000 = 5038 bytes, over the 4096 limit. The blank case holds a
        // usable address on its second line, which must not be taken.
        std::string path, says;
    } cases[] = {
        {"missing", dir + "/none", "cannot read --database-file"},
        {"a directory", dir, "cannot be read"},
        {"empty", Write("empty", ""), "names no store"},
        {"an empty first line", Write("blank", "\n" + secret + "\n"), "names no store"},
        {"a first line too long", Write("long", secret + std::string(5000, 'x')), "longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string got = Parse({"--database-file", c.path});
        // With position 0, rfind can match only at the start, so this tests for a prefix.
        EXPECT_EQ(got.rfind("error: ", 0), 0u) << got;
        EXPECT_NE(got.find(c.says), std::string::npos) << got;
        EXPECT_EQ(got.find("s3cret"), std::string::npos) << got;
    }
}

TEST_F(DatabaseOptionTest, TheEnvironmentNamesTheStoreUnlessTheCommandLineDoes) {
    EXPECT_EQ(Parse({}), "vexmoor-server.sqlite");
    setenv("VEXMOOR_DATABASE", "postgresql://vexmoor:s3cret@db/vexmoor", 1);
    EXPECT_EQ(Parse({}), "postgresql://vexmoor:s3cret@db/vexmoor");
    // The variable is still set here, so this call and the next show that either command-line
    // option wins over it.
    EXPECT_EQ(Parse({"--database", "here.sqlite"}), "here.sqlite");
    EXPECT_EQ(Parse({"--database-file", Write("database", "there.sqlite\n")}), "there.sqlite");
    // A variable that is set but empty counts as unset, so the default name returns.
    setenv("VEXMOOR_DATABASE", "", 1);
    EXPECT_EQ(Parse({}), "vexmoor-server.sqlite");
}

}  // namespace
