// The portable host: guarded entry points, Die, paths, data path fixing, saved state and key translation.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/BBGlfwGame.h"
#include "host/Data.h"
#include "host/HeadlessGame.h"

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
    } cases[] = {{SIGSEGV, "Memory access violation"}, {SIGILL, "Illegal instruction"}, {SIGFPE, "Floating point exception"}};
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
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void write(const char* path, std::vector<unsigned char> b) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
};

TEST_F(StateFixture, SavesUtf8WithoutMarkAndLoadsItBack) {
    HeadlessGame game;
    String text = String::FromChars({0xE9, '|', '1'});
    EXPECT_EQ(game.SaveState(text), 0);
    EXPECT_EQ(bytes(".tarvekstate"), (std::vector<unsigned char>{0xC3, 0xA9, 0x7C, 0x31}));
    EXPECT_EQ(game.LoadState(), text);
    EXPECT_EQ(access(".tarvekstate.tmp", F_OK), -1) << "no temporary file is left behind";
}

TEST_F(StateFixture, MissingFileLoadsEmpty) {
    HeadlessGame game;
    EXPECT_TRUE(game.LoadState().Empty());
}

TEST_F(StateFixture, FailedSaveLeavesTheOldFileWhole) {
    if (geteuid() == 0) {
        // root ignores directory permissions: make the temporary name unusable instead.
        HeadlessGame game;
        ASSERT_EQ(game.SaveState("1|2|3|"), 0);
        ASSERT_EQ(mkdir(".tarvekstate.tmp", 0755), 0);
        EXPECT_EQ(game.SaveState("9|9|"), -1);
        EXPECT_EQ(game.LoadState().ToUtf8(), "1|2|3|");
        return;
    }
    HeadlessGame game;
    ASSERT_EQ(game.SaveState("1|2|3|"), 0);
    chmod(dir.c_str(), 0555);
    EXPECT_EQ(game.SaveState("9|9|"), -1);
    EXPECT_EQ(game.LoadState().ToUtf8(), "1|2|3|");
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
    EXPECT_EQ(access(".tarvekstate.tmp", F_OK), -1);
}

TEST_F(StateFixture, TextDecoding) {
    struct Case {
        std::vector<unsigned char> file;
        std::vector<int> chars;
    } cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, {65}},
        {{0x41, 0xE9, 0x42}, {65, 233, 66}},               // not UTF-8: one character per byte
        {{0xFF, 0xFE, 0x41, 0x00, 0x42}, {65}},            // odd last byte ignored
        {{0xFE, 0xFF, 0x00, 0x41, 0x20, 0xAC}, {65, 0x20AC}},
        {{0xE2, 0x82, 0xAC, 0x7C}, {0x20AC, '|'}},
        {{0xEF, 0xBB, 0xBF, 0x41, 0xC3}, {65, 0xC3}},      // cut sequence: bytes after the mark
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
        {GLFW_KEY_A, 65},          {GLFW_KEY_Z, 90},           {GLFW_KEY_0, 48},          {GLFW_KEY_SPACE, 32},
        {GLFW_KEY_APOSTROPHE, 222}, {GLFW_KEY_COMMA, 188},     {GLFW_KEY_MINUS, 189},     {GLFW_KEY_PERIOD, 190},
        {GLFW_KEY_SLASH, 191},     {GLFW_KEY_SEMICOLON, 186},  {GLFW_KEY_EQUAL, 187},     {GLFW_KEY_LEFT_BRACKET, 219},
        {GLFW_KEY_BACKSLASH, 220}, {GLFW_KEY_RIGHT_BRACKET, 221}, {GLFW_KEY_GRAVE_ACCENT, 192},
        {GLFW_KEY_ESCAPE, 27},     {GLFW_KEY_F1, 112},         {GLFW_KEY_F12, 123},       {GLFW_KEY_UP, 38},
        {GLFW_KEY_DOWN, 40},       {GLFW_KEY_LEFT, 37},        {GLFW_KEY_RIGHT, 39},      {GLFW_KEY_LEFT_SHIFT, 16},
        {GLFW_KEY_RIGHT_SHIFT, 16}, {GLFW_KEY_LEFT_CONTROL, 17}, {GLFW_KEY_RIGHT_CONTROL, 17}, {GLFW_KEY_TAB, 9},
        {GLFW_KEY_ENTER, 13},      {GLFW_KEY_BACKSPACE, 8},    {GLFW_KEY_INSERT, 45},     {GLFW_KEY_DELETE, 46},
        {GLFW_KEY_PAGE_UP, 33},    {GLFW_KEY_PAGE_DOWN, 34},   {GLFW_KEY_HOME, 36},       {GLFW_KEY_END, 35},
        {GLFW_KEY_KP_0, 96},       {GLFW_KEY_KP_9, 105},       {GLFW_KEY_KP_DIVIDE, 111}, {GLFW_KEY_KP_MULTIPLY, 106},
        {GLFW_KEY_KP_SUBTRACT, 109}, {GLFW_KEY_KP_ADD, 107},   {GLFW_KEY_KP_DECIMAL, 110},
        // No code: Alt, F13, keypad Enter and equals, Caps Lock, Pause, system keys.
        {GLFW_KEY_LEFT_ALT, 0},    {GLFW_KEY_F13, 0},          {GLFW_KEY_KP_ENTER, 0},    {GLFW_KEY_KP_EQUAL, 0},
        {GLFW_KEY_CAPS_LOCK, 0},   {GLFW_KEY_PAUSE, 0},        {GLFW_KEY_LEFT_SUPER, 0},  {GLFW_KEY_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BBGlfwGame::TransKey(c.glfw), c.code) << "GLFW key " << c.glfw;
}

TEST(KeyTranslation, CharactersOfKeyPresses) {
    struct Case {
        int code, ch;
    } cases[] = {{8, 8},         {9, 9},         {13, 13},       {27, 27},       {33, 65569}, {34, 65570},
                 {35, 65571},    {36, 65572},    {37, 65573},    {38, 65574},    {39, 65575}, {40, 65576},
                 {45, 65581},    {46, 127},      {65, 0},        {112, 0}};
    for (const Case& c : cases) EXPECT_EQ(BBGlfwGame::KeyToChar(c.code), c.ch) << c.code;
}

}  // namespace
