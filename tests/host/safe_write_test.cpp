// The platform calls under the safe writes, each with its fallback: unique temporary files made
// exclusively with the asked permissions, and naming a file without replacing another.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/Files.h"
#include "host/Platform.h"

namespace {

struct SafeWriteFolder : ::testing::Test {
    std::string dir;
    mode_t mask = 0;  // the process's umask
    void SetUp() override {
        char tmpl[] = "/tmp/vexmoor-safewrite-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        mask = umask(022);
        umask(mask);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int Count() const {
        int n = 0;
        for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator();
             ++it)
            ++n;
        return n;
    }
};

using CreateFn = int (*)(const std::string&, unsigned, std::string*);
using RenameFn = int (*)(const std::string&, const std::string&);

// Both ways of making a temporary file give six characters after the stem, a new file each time, and the
// permissions asked for less the umask (the system's own call makes its files for the owner only).
TEST_F(SafeWriteFolder, UniqueFilesAreNewAndTakeTheAskedPermissions) {
    const struct {
        const char* what;
        CreateFn create;
    } ways[] = {{"mkstemp", bbCreateUniqueFile}, {"plain", bbCreateUniqueFilePlain}};
    for (const auto& way : ways) {
        for (const unsigned mode : {0644u, 0600u, 0666u}) {
            SCOPED_TRACE(std::string(way.what) + " " + std::to_string(mode));
            std::string first, second;
            const int a = way.create(dir + "/.stem-", mode, &first);
            const int b = way.create(dir + "/.stem-", mode, &second);
            ASSERT_GE(a, 0);
            ASSERT_GE(b, 0);
            EXPECT_NE(first, second);
            EXPECT_EQ(first.size(), dir.size() + 7 + 6);
            EXPECT_EQ(first.compare(0, dir.size() + 7, dir + "/.stem-"), 0);
            EXPECT_TRUE(WriteWhole(a, "abc"));
            struct stat st;
            ASSERT_EQ(fstat(a, &st), 0);
            EXPECT_EQ(st.st_mode & 0777, mode & ~mask);
            close(a);
            close(b);
            EXPECT_EQ(Read(first), "abc");
            unlink(first.c_str());
            unlink(second.c_str());
        }
    }
    // A folder that is not there: no file, and the reason.
    std::string none;
    EXPECT_EQ(bbCreateUniqueFile(dir + "/missing/.stem-", 0644, &none), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(bbCreateUniqueFilePlain(dir + "/missing/.stem-", 0644, &none), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Naming a new file never replaces what has the name, be it a file or a dangling link, and leaves the
// file under its old name then; a free name takes it whole.
TEST_F(SafeWriteFolder, ANewNameNeverReplacesAnything) {
    const struct {
        const char* what;
        RenameFn rename;
    } ways[] = {{"link", bbRenameNew}, {"plain", bbRenameNewPlain}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string from = dir + "/from", file = dir + "/file", link = dir + "/link";
        std::ofstream(from) << "new";
        std::ofstream(file) << "old";
        ASSERT_EQ(symlink("/nonexistent/target", link.c_str()), 0);
        EXPECT_EQ(way.rename(from, file), EEXIST);
        EXPECT_EQ(way.rename(from, link), EEXIST);
        EXPECT_EQ(Read(file), "old");
        EXPECT_FALSE(std::filesystem::exists("/nonexistent/target"));
        EXPECT_EQ(Read(from), "new");
        EXPECT_EQ(way.rename(from, dir + "/free"), 0);
        EXPECT_EQ(Read(dir + "/free"), "new");
        EXPECT_FALSE(std::filesystem::exists(from)) << "the old name goes";
        EXPECT_EQ(Count(), 3);
    }
}

// A new file takes the first free name of its list; with every name taken it fails, replaces nothing and
// leaves no temporary file.
TEST_F(SafeWriteFolder, WritingAsNewTakesTheFirstFreeNameOrNone) {
    std::ofstream(dir + "/a") << "kept";
    std::string taken;
    FileWriteResult written = WriteFileAsNew(dir, ".tmp-", "one", {"a", "b", "c"}, &taken);
    EXPECT_EQ(written.code, 0);
    EXPECT_EQ(taken, "b");
    EXPECT_EQ(Read(dir + "/b"), "one");
    written = WriteFileAsNew(dir, ".tmp-", "two", {"a", "b"}, &taken);
    EXPECT_EQ(written.code, -2);
    EXPECT_STREQ(written.step, "name");
    EXPECT_EQ(written.error, EEXIST);
    EXPECT_EQ(Read(dir + "/a"), "kept");
    EXPECT_EQ(Read(dir + "/b"), "one");
    EXPECT_EQ(Count(), 2) << "no temporary file is left";
}

}  // namespace
