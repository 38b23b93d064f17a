// The portable host: guarded entry points, Die, paths, data path fixing, saved state, key translation, and
// the desktop host on a high-density display.
#include <GLFW/glfw3.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/gxtkGraphics.h"
#include "host/Data.h"
#include "host/Files.h"
#include "host/FocusRequests.h"
#include "host/glfw/BBGlfwGame.h"
#include "host/headless/HeadlessGame.h"

namespace {

struct CountingDelegate : BBGameDelegate {
    int starts = 0, updates = 0, renders = 0, keys = 0;
    bool throwOnUpdate = false;
    void StartGame() override { ++starts; }
    void UpdateGame() override {
        ++updates;
        if (throwOnUpdate) throw new ThrowableObject();
    }
    void RenderGame() override { ++renders; }
    void KeyEvent(int, int) override { ++keys; }
};

TEST(GuardedEntryPoints, RunOnlyInTheirStates) {
    HeadlessGame game;
    CountingDelegate d;
    game.SetDelegate(&d);
    game.UpdateGame();
    game.RenderGame();
    game.KeyEvent(1, 65);
    EXPECT_EQ(d.updates + d.renders + d.keys, 0) << "nothing reaches the delegate before StartGame";
    game.StartGame();
    game.StartGame();
    EXPECT_EQ(d.starts, 1);
    game.SuspendGame();
    game.UpdateGame();
    game.RenderGame();
    EXPECT_EQ(d.updates, 0);
    EXPECT_EQ(d.renders, 1) << "renders continue while suspended";
    game.ResumeGame();
    game.UpdateGame();
    EXPECT_EQ(d.updates, 1);
}

TEST(GuardedEntryPointsDeathTest, AnEscapingErrorDies) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            HeadlessGame game;
            CountingDelegate d;
            d.throwOnUpdate = true;
            game.SetDelegate(&d);
            game.StartGame();
            game.UpdateGame();
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Uncaught Tarvek Exception");
}

TEST(FatalErrorDeathTest, MessageAndExitCodes) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            bbError("Image already initialized");
        },
        ::testing::ExitedWithCode(255), "Tarvek Runtime Error : Image already initialized");
    EXPECT_EXIT(bbError(String()), ::testing::ExitedWithCode(0), "");
}

TEST(SignalDeathTest, SignalsTakeTheFatalPath) {
    struct Case {
        int sig;
        const char* text;
    } cases[] = {{SIGSEGV, "Memory access violation"},
                 {SIGILL, "Illegal instruction"},
                 {SIGFPE, "Floating point exception"}};
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                dup2(2, 1);
                bbInstallSignalHandlers();
                raise(c.sig);
            },
            ::testing::ExitedWithCode(255), std::string("Tarvek Runtime Error : ") + c.text);
    }
}

TEST(Paths, VirtualRootsMapBesideTheExecutable) {
    BBGlfwGame host;
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    std::string exe(buf, static_cast<size_t>(n));
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    EXPECT_EQ(host.PathToFilePath("tarvek://data/gfx/a.png").ToUtf8(), dir + "/data/gfx/a.png");
    EXPECT_EQ(host.PathToFilePath("tarvek://internal/s.txt").ToUtf8(), dir + "/internal/s.txt");
    EXPECT_EQ(host.PathToFilePath("tarvek://external/e.txt").ToUtf8(), dir + "/external/e.txt");
    EXPECT_EQ(host.PathToFilePath("tarvek://cloud/x").ToUtf8(), "");
    EXPECT_EQ(host.PathToFilePath("plain/a.png").ToUtf8(), "plain/a.png");
    EXPECT_EQ(host.OpenFile("tarvek://cloud/x", "rb"), nullptr);
}

TEST(Paths, FixDataPath) {
    const char* unchanged[] = {"tarvek://data/a.png", "./a.png", "/a.png", "c:/a.png"};
    for (const char* p : unchanged) EXPECT_EQ(bb_data_FixDataPath(p).ToUtf8(), p);
    EXPECT_EQ(bb_data_FixDataPath("a.png").ToUtf8(), "tarvek://data/a.png");
    EXPECT_EQ(bb_data_FixDataPath("gfx/x:/y.png").ToUtf8(), "tarvek://data/gfx/x:/y.png");
}

// Each saved-state test runs in a directory of its own, since the state file lives in the current one.
struct StateFixture : ::testing::Test {
    std::string dir, old;
    void SetUp() override {
        char tmpl[] = "/tmp/vexstateXXXXXX";
        dir = mkdtemp(tmpl);
        char cwd[4096];
        old = getcwd(cwd, sizeof cwd);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        chmod(dir.c_str(), 0755);
        ASSERT_EQ(chdir(old.c_str()), 0);
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    static std::vector<unsigned char> bytes(const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    }
    static void write(const char* path, std::vector<unsigned char> b) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // The names in the test's directory, sorted.
    static std::vector<std::string> Entries() {
        std::vector<std::string> names;
        DIR* d = opendir(".");
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        if (d) closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(StateFixture, SavesUtf8WithoutMarkAndLoadsItBack) {
    HeadlessGame game;
    String text = String::FromChars({0xE9, '|', '1'});
    EXPECT_EQ(game.SaveState(text), 0);
    EXPECT_EQ(bytes(".tarvekstate"), (std::vector<unsigned char>{0xC3, 0xA9, 0x7C, 0x31}));
    EXPECT_EQ(game.LoadState(), text);
    EXPECT_EQ(Entries(), std::vector<std::string>{".tarvekstate"}) << "no temporary file is left behind";
}

TEST_F(StateFixture, MissingFileLoadsEmpty) {
    HeadlessGame game;
    EXPECT_TRUE(game.LoadState().Empty());
}

TEST_F(StateFixture, FailedSaveLeavesTheOldFileWhole) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only directories; the descriptor limit below fails it";
    HeadlessGame game;
    ASSERT_EQ(game.SaveState("1|2|3|"), 0);
    chmod(dir.c_str(), 0555);
    testing::internal::CaptureStderr();
    EXPECT_EQ(game.SaveState("9|9|"), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Permission denied"), std::string::npos);
    EXPECT_EQ(game.LoadState().ToUtf8(), "1|2|3|");
}

// Saves that fail in the ways a player meets (no room for another file, no room for the bytes: the file
// size limit stands in for a full disk) answer -1 or -2, keep the old file and leave no temporary file.
// Standard error names the file and the reason once per kind: again only after a good save in between.
// Each runs in a child process, which keeps its limits to itself; its standard error comes back by pipe.
TEST_F(StateFixture, FailedSavesKeepTheOldFileAndSayWhyOncePerKind) {
    struct Case {
        const char* what;
        int resource;
        rlim_t limit;
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {"no descriptor left for the new file", RLIMIT_NOFILE, 0, -1,
         "(cannot create a new file beside it: Too many open files)"},
        {"no room for the bytes", RLIMIT_FSIZE, 16, -2, "(cannot write it: File too large)"},
    };
    HeadlessGame game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(game.SaveState("1|2|3|"), 0);
        int err[2];
        ASSERT_EQ(pipe(err), 0);
        auto saves = [&] {
            dup2(err[1], 2);
            signal(SIGXFSZ, SIG_IGN);
            rlimit open{};
            getrlimit(c.resource, &open);
            rlimit tight = open;
            tight.rlim_cur = c.limit;
            const String big(std::string(4096, '7'));
            setrlimit(c.resource, &tight);
            bool ok = game.SaveState(big) == c.code && game.SaveState(big) == c.code;
            setrlimit(c.resource, &open);
            ok = ok && game.SaveState("4|5|6|") == 0;
            setrlimit(c.resource, &tight);
            ok = ok && game.SaveState(big) == c.code;
            setrlimit(c.resource, &open);
            _exit(ok ? 0 : 1);
        };
        EXPECT_EXIT(saves(), ::testing::ExitedWithCode(0), "") << "every failed save answers " << c.code;
        close(err[1]);
        std::string told;
        char buf[4096];
        for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) told.append(buf, static_cast<size_t>(n));
        close(err[0]);
        const std::string line =
            "Vexmoor could not save " + dir + "/.tarvekstate " + c.reason + "; the previous save is kept\n";
        EXPECT_EQ(told, line + line) << "once, and once more after the good save";
        EXPECT_EQ(game.LoadState().ToUtf8(), "4|5|6|");
        EXPECT_EQ(Entries(), std::vector<std::string>{".tarvekstate"});
    }
}

// A save whose bytes cannot all be written (the file size limit stops it here) answers -2; the old file
// stays whole and no temporary file is left behind. The limit is set in a child process of its own.
TEST_F(StateFixture, ShortWriteAnswersMinusTwoAndKeepsTheOldFile) {
    HeadlessGame game;
    ASSERT_EQ(game.SaveState("1|2|3|"), 0);
    auto saveCutShort = [&game] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string big(4096, '7');
        _exit(game.SaveState(String(big.c_str())) == -2 ? 0 : 1);
    };
    EXPECT_EXIT(saveCutShort(), ::testing::ExitedWithCode(0), "") << "the cut-short save answers -2";
    EXPECT_EQ(game.LoadState().ToUtf8(), "1|2|3|");
    EXPECT_EQ(Entries(), std::vector<std::string>{".tarvekstate"});
}

// Two writers at once each write a temporary file of their own: whichever rename comes last, the file is
// one writer's text, whole.
TEST_F(StateFixture, SavesOfTwoProcessesAtOnceNeverMix) {
    const std::string a(200000, 'a'), b(200000, 'b');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HeadlessGame game;
        for (int i = 0; i < 20; ++i) game.SaveState(String(b));
        _exit(0);
    }
    HeadlessGame game;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(game.SaveState(String(a)), 0);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string text = game.LoadState().ToUtf8();
    EXPECT_TRUE(text == a || text == b) << "a mixed or cut file of " << text.size() << " bytes";
    EXPECT_EQ(Entries(), std::vector<std::string>{".tarvekstate"});
}

// Taking the state removes what interrupted saves left (the old fixed name and this program's numbered
// names), and nothing else: not directories, not other files.
TEST_F(StateFixture, OwningTheStateRemovesStaleTemporariesOnly) {
    for (const char* name : {".tarvekstate", ".tarvekstate.tmp", ".tarvekstate.tmp.123.0",
                             ".tarvekstate.tmp.x", ".tarvekstate.tmpx", "other.tmp"})
        write(name, {'1', '|'});
    ASSERT_EQ(symlink("/nonexistent", ".tarvekstate.tmp.link"), 0);
    ASSERT_EQ(mkdir(".tarvekstate.tmp.dir", 0755), 0);
    HeadlessGame game;
    game.TakeStateOwnership();
    EXPECT_EQ(Entries(), (std::vector<std::string>{".tarvekstate", ".tarvekstate.tmp.dir",
                                                   ".tarvekstate.tmpx", "other.tmp"}));
    EXPECT_EQ(game.LoadState().ToUtf8(), "1|");
}

// A second process cannot own the directory while the first lives; it stops with the fatal error before
// touching the save. Once the owner is killed, its lock goes with it.
TEST_F(StateFixture, OneOwnerAtATimeAndACrashedOwnerDoesNotBlock) {
    write(".tarvekstate", {'7', '|'});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t owner = fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        HeadlessGame game;
        game.TakeStateOwnership();
        (void)!::write(ready[1], "x", 1);
        for (;;) pause();
    }
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    EXPECT_EQ(TakeFileOwnerLock("./.tarvekstate"), FileOwnership::kBusy);
    write(".tarvekstate.tmp", {'9'});
    EXPECT_EXIT(
        {
            dup2(2, 1);
            HeadlessGame game;
            game.TakeStateOwnership();
            _exit(0);
        },
        ::testing::ExitedWithCode(255), "vexmoor: already running in " + dir + "\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".tarvekstate", ".tarvekstate.tmp"}))
        << "the refused copy touched nothing";
    EXPECT_EQ(bytes(".tarvekstate"), (std::vector<unsigned char>{'7', '|'}));
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(TakeFileOwnerLock("./.tarvekstate"), FileOwnership::kOwned);
}

// Whatever sits where a lock file could be (a directory, a pipe, a link to a device or to nowhere, a file
// nobody may read) neither stops the lock nor lets a second owner in, and no link is followed to make a
// file: the lock is on the directory itself.
TEST_F(StateFixture, NoEntryInTheDirectoryCanUndoTheLock) {
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a directory", [] { mkdir(".tarvekstate.lock", 0755); }},
        {"a pipe", [] { mkfifo(".tarvekstate.lock", 0644); }},
        {"a link to /dev/null", [] { (void)!symlink("/dev/null", ".tarvekstate.lock"); }},
        {"a dangling link", [this] { (void)!symlink((dir + "/elsewhere").c_str(), ".tarvekstate.lock"); }},
        {"an unreadable file",
         [] {
             write(".tarvekstate.lock", {});
             chmod(".tarvekstate.lock", 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t owner = fork();
        ASSERT_GE(owner, 0);
        if (owner == 0) {
            alarm(20);
            const bool owned = TakeFileOwnerLock("./.tarvekstate") == FileOwnership::kOwned;
            (void)!::write(ready[1], owned ? "y" : "n", 1);
            for (;;) pause();
        }
        char got = 0;
        ASSERT_EQ(read(ready[0], &got, 1), 1);
        EXPECT_EQ(got, 'y') << "the first copy owns the directory";
        EXPECT_EQ(TakeFileOwnerLock("./.tarvekstate"), FileOwnership::kBusy) << "the second does not";
        kill(owner, SIGKILL);
        waitpid(owner, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        EXPECT_NE(access("elsewhere", F_OK), 0) << "no file made through the link";
        std::filesystem::remove_all(".tarvekstate.lock");
    }
    int error = 0;
    EXPECT_EQ(TakeFileOwnerLock("/nonexistent/.tarvekstate", &error), FileOwnership::kUnknown);
    EXPECT_EQ(error, ENOENT);
}

// A save linked into another folder (a synced one) stays a link: its target gets the new save, replaced
// beside it, and no temporary file is left in either folder. A link to a file not there yet makes it.
TEST_F(StateFixture, ALinkedSaveReplacesTheLinksTarget) {
    ASSERT_EQ(mkdir("synced", 0755), 0);
    write("synced/vexmoor-save", {'1', '|'});
    ASSERT_EQ(symlink("synced/vexmoor-save", ".tarvekstate"), 0);
    HeadlessGame game;
    EXPECT_EQ(game.SaveState("2|"), 0);
    struct stat st;
    ASSERT_EQ(lstat(".tarvekstate", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is still a link";
    EXPECT_EQ(bytes("synced/vexmoor-save"), (std::vector<unsigned char>{'2', '|'}));
    EXPECT_EQ(game.LoadState().ToUtf8(), "2|");
    EXPECT_EQ(Entries(), (std::vector<std::string>{".tarvekstate", "synced"}));
    ASSERT_EQ(unlink("synced/vexmoor-save"), 0);
    EXPECT_EQ(game.SaveState("3|"), 0);
    EXPECT_EQ(bytes("synced/vexmoor-save"), (std::vector<unsigned char>{'3', '|'}));
    ASSERT_EQ(lstat(".tarvekstate", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A failed first save says that nothing was kept, not that a previous save is.
TEST_F(StateFixture, AFailedFirstSaveDoesNotClaimAPreviousSave) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' type check of a virtual call opens a pipe, which the limit below forbids: it then
    // reports the call itself. The plain build runs this test.
    GTEST_SKIP() << "needs file descriptors that the test takes away";
#endif
    auto fails = [] {
        HeadlessGame game;
        rlimit tight{0, 0};
        setrlimit(RLIMIT_NOFILE, &tight);
        _exit(game.SaveState("1|") == -1 ? 0 : 1);
    };
    EXPECT_EXIT(
        fails(), ::testing::ExitedWithCode(0),
        "Vexmoor could not save " + dir +
            "/.tarvekstate \\(cannot create a new file beside it: Too many open files\\); there was no "
            "save before, so nothing is kept\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// A refused second copy pokes the running one through the pipe beside the save; nobody listening, or a
// pipe nobody reads, leaves the poke unanswered without waiting.
TEST_F(StateFixture, ASecondCopyAsksTheRunningOneToComeToTheFront) {
    EXPECT_FALSE(RequestFocus("./.tarvekstate")) << "no game listens";
    write(".tarvekstate.focus", {'x'});
    const int fd = ListenForFocusRequests("./.tarvekstate");
    ASSERT_GE(fd, 0) << "a leftover file in the way is replaced";
    EXPECT_FALSE(TakeFocusRequests(fd));
    EXPECT_TRUE(RequestFocus("./.tarvekstate"));
    EXPECT_TRUE(RequestFocus("./.tarvekstate"));
    EXPECT_TRUE(TakeFocusRequests(fd));
    EXPECT_FALSE(TakeFocusRequests(fd)) << "both requests were taken at once";
    close(fd);
    EXPECT_FALSE(RequestFocus("./.tarvekstate")) << "the listener is gone";
}

// Named pipes, directories and devices in place of the save or a data file are refused like missing
// files, at once (the child would be stopped by its alarm if an open waited); the next save replaces the
// pipe.
TEST_F(StateFixture, PipesDirectoriesAndDevicesAreRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(".tarvekstate", 0644), 0);
    ASSERT_EQ(mkfifo("pipe.png", 0644), 0);
    ASSERT_EQ(mkdir("dir.wav", 0755), 0);
    auto loads = [] {
        alarm(10);
        HeadlessGame game;
        int size = -1;
        const bool ok = game.LoadState().Empty() && game.LoadData("pipe.png", &size) == nullptr &&
                        game.LoadString("pipe.png").Empty() && game.OpenFile("dir.wav", "rb") == nullptr &&
                        game.OpenFile("/dev/zero", "rb") == nullptr &&
                        game.OpenFile("pipe.png", "wb") == nullptr;
        _exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(loads(), ::testing::ExitedWithCode(0), "");
    HeadlessGame game;
    EXPECT_EQ(game.SaveState("1|"), 0);
    EXPECT_EQ(game.LoadState().ToUtf8(), "1|");
    FILE* f = game.OpenFile(".tarvekstate", "rb");
    ASSERT_NE(f, nullptr) << "a regular file still opens";
    std::fclose(f);
}

// The bounded reader refuses what is not a regular file without waiting on it (the alarm would end the
// program if a pipe or /dev/zero held it up), refuses a file over the limit without reading it whole, and
// reads the first bytes of a header.
TEST_F(StateFixture, BoundedReadsRefuseWhatIsNotARegularFileOrTooLarge) {
    write("small", {'a', 'b', 'c'});
    write("empty", {});
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    ASSERT_EQ(mkdir("dir", 0755), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(symlink("small", "link"), 0);
    {
        // A sparse file of 3 GB: refused from its size, not by reading it.
        const int fd = open("huge", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
        close(fd);
    }
    struct Case {
        const char* path;
        size_t limit;
        FileReadStatus status;
        const char* bytes;
    } cases[] = {
        {"small", 3, FileReadStatus::kOk, "abc"},
        {"small", 2, FileReadStatus::kTooLarge, ""},
        {"link", 16, FileReadStatus::kOk, "abc"},
        {"empty", 0, FileReadStatus::kOk, ""},
        {"missing", 16, FileReadStatus::kMissing, ""},
        {"dangling", 16, FileReadStatus::kMissing, ""},
        {"small/x", 16, FileReadStatus::kMissing, ""},
        {"pipe", 16, FileReadStatus::kNotRegular, ""},
        {"dir", 16, FileReadStatus::kNotRegular, ""},
        {"/dev/zero", 16, FileReadStatus::kNotRegular, ""},
        {"/dev/null", 16, FileReadStatus::kNotRegular, ""},
        {"huge", 1 << 20, FileReadStatus::kTooLarge, ""},
    };
    alarm(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FileReadResult r = ReadFileBounded(c.path, c.limit);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.bytes, c.bytes);
        const FileReadResult head = ReadFilePrefix(c.path, 2);
        if (c.status == FileReadStatus::kTooLarge) {
            EXPECT_EQ(head.status, FileReadStatus::kOk) << "a header of a large file is read";
        } else {
            EXPECT_EQ(head.status, c.status);
            EXPECT_EQ(head.bytes, std::string(c.bytes).substr(0, 2));
        }
    }
    alarm(0);
    EXPECT_EQ(ReadFilePrefix("huge", 4).bytes, std::string(4, '\0'));
    EXPECT_EQ(FileReadProblem(ReadFileBounded("small", 2), 2), "larger than 2 bytes");
    EXPECT_EQ(FileReadProblem(ReadFileBounded("pipe", 2), 2), "not a regular file");
}

TEST_F(StateFixture, TextDecoding) {
    struct Case {
        std::vector<unsigned char> file;
        std::vector<int> chars;
    } cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, {65}},
        {{0x41, 0xE9, 0x42}, {65, 233, 66}},     // not UTF-8: one character per byte
        {{0xFF, 0xFE, 0x41, 0x00, 0x42}, {65}},  // odd last byte ignored
        {{0xFE, 0xFF, 0x00, 0x41, 0x20, 0xAC}, {65, 0x20AC}},
        {{0xE2, 0x82, 0xAC, 0x7C}, {0x20AC, '|'}},
        {{0xEF, 0xBB, 0xBF, 0x41, 0xC3}, {65, 0xC3}},  // cut sequence: bytes after the mark
        {{0xEF, 0xBB}, {0xEF, 0xBB}},
        {{}, {}},
    };
    HeadlessGame game;
    for (const Case& c : cases) {
        write(".tarvekstate", c.file);
        EXPECT_EQ(game.LoadState(), String::FromChars(c.chars));
        EXPECT_EQ(game.LoadString(".tarvekstate"), String::FromChars(c.chars));
    }
}

TEST_F(StateFixture, AnEnormousStateFileIsReadOnlyToItsCap) {
    {
        std::ofstream out(".tarvekstate", std::ios::binary);
        std::string chunk(1 << 20, '7');
        for (int i = 0; i < 6; ++i) out << chunk;
    }
    HeadlessGame game;
    EXPECT_EQ(game.LoadState().Length(), 4 << 20);
}

TEST_F(StateFixture, LoadDataReadsWholeFiles) {
    std::vector<unsigned char> big(10000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
    write("blob.bin", big);
    HeadlessGame game;
    int size = -1;
    unsigned char* data = game.LoadData("blob.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 10000);
    EXPECT_EQ(std::vector<unsigned char>(data, data + size), big);
    std::free(data);
    EXPECT_EQ(game.LoadData("missing.bin", &size), nullptr);
}

TEST(Date, FillsOnlyWhatFits) {
    HeadlessGame game;
    Array<int> three(3, -1);
    game.GetDate(three);
    EXPECT_GE(three[0], 2024);
    EXPECT_GE(three[1], 1);
    EXPECT_LE(three[1], 12);
    EXPECT_GE(three[2], 1);
    Array<int> seven(7, -1);
    game.GetDate(seven);
    EXPECT_EQ(seven[6], 0);
    Array<int> none;
    game.GetDate(none);
}

TEST(KeyTranslation, Glfw3KeysToProgramCodes) {
    struct Case {
        int glfw, code;
    } cases[] = {
        {GLFW_KEY_A, 65},
        {GLFW_KEY_Z, 90},
        {GLFW_KEY_0, 48},
        {GLFW_KEY_SPACE, 32},
        {GLFW_KEY_APOSTROPHE, 222},
        {GLFW_KEY_COMMA, 188},
        {GLFW_KEY_MINUS, 189},
        {GLFW_KEY_PERIOD, 190},
        {GLFW_KEY_SLASH, 191},
        {GLFW_KEY_SEMICOLON, 186},
        {GLFW_KEY_EQUAL, 187},
        {GLFW_KEY_LEFT_BRACKET, 219},
        {GLFW_KEY_BACKSLASH, 220},
        {GLFW_KEY_RIGHT_BRACKET, 221},
        {GLFW_KEY_GRAVE_ACCENT, 192},
        {GLFW_KEY_ESCAPE, 27},
        {GLFW_KEY_F1, 112},
        {GLFW_KEY_F12, 123},
        {GLFW_KEY_UP, 38},
        {GLFW_KEY_DOWN, 40},
        {GLFW_KEY_LEFT, 37},
        {GLFW_KEY_RIGHT, 39},
        {GLFW_KEY_LEFT_SHIFT, 16},
        {GLFW_KEY_RIGHT_SHIFT, 16},
        {GLFW_KEY_LEFT_CONTROL, 17},
        {GLFW_KEY_RIGHT_CONTROL, 17},
        {GLFW_KEY_TAB, 9},
        {GLFW_KEY_ENTER, 13},
        {GLFW_KEY_BACKSPACE, 8},
        {GLFW_KEY_INSERT, 45},
        {GLFW_KEY_DELETE, 46},
        {GLFW_KEY_PAGE_UP, 33},
        {GLFW_KEY_PAGE_DOWN, 34},
        {GLFW_KEY_HOME, 36},
        {GLFW_KEY_END, 35},
        {GLFW_KEY_KP_0, 96},
        {GLFW_KEY_KP_9, 105},
        {GLFW_KEY_KP_DIVIDE, 111},
        {GLFW_KEY_KP_MULTIPLY, 106},
        {GLFW_KEY_KP_SUBTRACT, 109},
        {GLFW_KEY_KP_ADD, 107},
        {GLFW_KEY_KP_DECIMAL, 110},
        // No code: Alt, F13, keypad Enter and equals, Caps Lock, Pause, system keys.
        {GLFW_KEY_LEFT_ALT, 0},
        {GLFW_KEY_F13, 0},
        {GLFW_KEY_KP_ENTER, 0},
        {GLFW_KEY_KP_EQUAL, 0},
        {GLFW_KEY_CAPS_LOCK, 0},
        {GLFW_KEY_PAUSE, 0},
        {GLFW_KEY_LEFT_SUPER, 0},
        {GLFW_KEY_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BBGlfwGame::TransKey(c.glfw), c.code) << "GLFW key " << c.glfw;
}

TEST(KeyTranslation, CharactersOfKeyPresses) {
    struct Case {
        int code, ch;
    } cases[] = {{8, 8},      {9, 9},      {13, 13},    {27, 27},    {33, 65569}, {34, 65570},
                 {35, 65571}, {36, 65572}, {37, 65573}, {38, 65574}, {39, 65575}, {40, 65576},
                 {45, 65581}, {46, 127},   {65, 0},     {112, 0}};
    for (const Case& c : cases) EXPECT_EQ(BBGlfwGame::KeyToChar(c.code), c.ch) << c.code;
}

// On a high-density display GLFW's window size (screen coordinates, the pointer's unit) is smaller than
// its framebuffer (pixels). The game, the render device (viewport, scissor) and the pointer must all count
// the framebuffer's pixels. The window here is an ordinary one whose callbacks then report the sizes of
// a display of twice the density.
TEST(HighDensityDisplay, GameDeviceAndPointerCountTheSamePixels) {
    if (!glfwInit()) GTEST_SKIP() << "needs a display";
    struct Pointer : BBGameDelegate {
        std::vector<std::vector<float>> events;
        void MouseEvent(int event, int data, float x, float y) override {
            events.push_back({float(event), float(data), x, y});
        }
    } delegate;
    BBGlfwGame host;
    host.SetDelegate(&delegate);
    host.SetGlfwWindow(320, 240, 8, 8, 8, 0, 0, 0, false);
    ASSERT_NE(host.Window(), nullptr);
    host.StartGame();
    host.OnWindowSize(320, 240);
    host.OnFramebufferSize(640, 480);

    EXPECT_EQ(host.GetDeviceWidth(), 640);
    EXPECT_EQ(host.GetDeviceHeight(), 480);
    gxtkGraphics device;
    device.BeginRender();
    EXPECT_EQ(device.Width(), 640);
    EXPECT_EQ(device.Height(), 480);

    host.OnMousePos(100.5, 50);
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0], (std::vector<float>{kEventMouseMove, -1, 201, 100}));
    glfwDestroyWindow(host.Window());
}

}  // namespace
