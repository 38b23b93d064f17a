// Start-up: the command line's answers and exit codes, the line told when no window can be opened, and the
// check of the data directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/CommandLine.h"
#include "host/glfw/StartupErrors.h"

namespace {

// Runs the command line handler on made-up arguments with temporary files as its output streams,
// then checks the exit code and both texts. A code of -1 means nothing was answered and the game
// should start, 0 is an answer given, 2 is wrong usage, and a program option returns a code of its
// own. The later tests check the one-line advice for a window that cannot be opened and the check
// of the data directory, where an empty result means no problem.
std::string Drain(std::FILE* f) {
    // Writing left the position at the end of the file, so without this nothing would be read.
    std::rewind(f);
    std::string text;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    // A file from tmpfile disappears when closed, so each stream can be drained only once.
    std::fclose(f);
    return text;
}

struct Answer {
    int code;
    std::string out, err;
};

Answer Ask(std::vector<std::string> args, const bbCommandOption* extra = nullptr, int extraCount = 0) {
    // The program's name goes in before any pointer is taken, since inserting can move the
    // strings.
    args.insert(args.begin(), "vexmoor");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // argv ends with a null pointer as in main, but argc leaves it out: for {"--help"} argc is 2
    // and argv has 3 entries.
    argv.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code =
        bbHandleCommandLine(static_cast<int>(args.size()), argv.data(), out, err, extra, extraCount);
    return {code, Drain(out), Drain(err)};
}

TEST(CommandLine, AnswersWithoutStartingOrStartsAsBefore) {
    const Answer plain = Ask({});
    EXPECT_EQ(plain.code, -1) << "no arguments: the game starts as always";
    EXPECT_EQ(plain.out + plain.err, "");

    for (const char* help : {"--help", "-h"}) {
        const Answer a = Ask({help});
        EXPECT_EQ(a.code, 0) << help;
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with".
        EXPECT_EQ(a.out.rfind("usage: vexmoor", 0), 0u) << a.out;
        EXPECT_NE(a.out.find("--version"), std::string::npos);
        EXPECT_NE(a.out.find(".local/share}/vexmoor"), std::string::npos) << "where the saves go";
        EXPECT_EQ(a.err, "");
    }
    for (const char* version : {"--version", "-V"}) {
        const Answer a = Ask({version});
        EXPECT_EQ(a.code, 0);
        EXPECT_EQ(a.out, std::string("vexmoor ") + bbVersion() + "\n");
    }
    // The first option that answers decides.
    EXPECT_EQ(Ask({"--version", "--help"}).out, std::string("vexmoor ") + bbVersion() + "\n");
}

TEST(CommandLine, UnknownOptionsAndStrayArgumentsGiveTheUsageAndCode2) {
    // The empty argument counts as an unknown option and is quoted as ''. "--help=1" is not taken
    // for "--help", so a name must match in full.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                                 {"-x"},
                                                 {"save.txt"},
                                                 {""},
                                                 {"--help=1"},
                                                 {"--version", "-"}}) {
        const Answer a = Ask(args);
        if (args[0] == "--version") {
            EXPECT_EQ(a.code, 0) << "answered before the stray argument is looked at";
            continue;
        }
        EXPECT_EQ(a.code, 2) << args[0];
        EXPECT_EQ(a.out, "");
        EXPECT_EQ(a.err.rfind("vexmoor: unknown option '" + args[0] + "'\n", 0), 0u) << a.err;
        EXPECT_NE(a.err.find("usage: vexmoor"), std::string::npos);
    }
}

// The program's own options: one without a value and one with, which records what it was given.
std::string g_given;
// A null first field means the option has no short form, and a null third field that it takes no
// value. Otherwise the third field is the name the help shows for the value, as in "--open FILE".
const bbCommandOption kProgramOptions[] = {
    {nullptr, "--list", nullptr, "list things",
     [](const char*, std::FILE* out) {
         std::fputs("listed\n", out);
         return 0;
     }},
    {nullptr, "--open", "FILE", "open a thing",
     [](const char* value, std::FILE*) {
         // Copied into a std::string, because the arguments belong to Ask and are gone when the
         // test looks.
         g_given = value;
         return 7;
     }},
};

TEST(CommandLine, TheProgramsOwnOptionsSitBesideTheHostsOwn) {
    const Answer help = Ask({"--help"}, kProgramOptions, 2);
    EXPECT_NE(help.out.find("--list"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--open FILE"), std::string::npos) << help.out;
    EXPECT_EQ(Ask({"--help"}).out.find("--open"), std::string::npos) << "only the options handed over";

    EXPECT_EQ(Ask({"--list"}, kProgramOptions, 2).out, "listed\n");
    // Emptied first, so that a value left from an earlier call cannot pass the check.
    g_given.clear();
    // The 7 returned by the option's own function comes out unchanged as the exit code.
    EXPECT_EQ(Ask({"--open", "run 1.run"}, kProgramOptions, 2).code, 7);
    EXPECT_EQ(g_given, "run 1.run") << "the value is the next argument, whole";

    // An empty value is treated like one that was left out: both give the same message and code 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--open"}, {"--open", ""}, {"--list", "--bogus"}}) {
        const Answer a = Ask(args, kProgramOptions, 2);
        if (args[0] == "--list") {
            EXPECT_EQ(a.code, 0) << "answered before the stray argument is looked at";
            continue;
        }
        EXPECT_EQ(a.code, 2);
        EXPECT_EQ(a.err.rfind("vexmoor: a value is missing after '--open'\n", 0), 0u) << a.err;
    }
    EXPECT_EQ(Ask({"--list"}).code, 2) << "a program option unknown when not handed over";
}

TEST(StartupErrors, NoWindowSaysWhatGlfwSaidAndWhatToDo) {
    const char* kMissing = "X11: The DISPLAY environment variable is missing";
    // The display settings are passed as arguments, so no environment variable has to be changed.
    // Null and empty both count as not set; with only a Wayland display, the advice says that an X
    // display is needed.
    struct Case {
        const char *description, *display, *wayland, *want;
    } cases[] = {
        {kMissing, nullptr, nullptr, "no graphical display is available"},
        {kMissing, "", "", "no graphical display is available"},
        {"X11: Failed to open display :7", ":7", nullptr, "check that the display :7 is running"},
        {kMissing, nullptr, "wayland-0", "needs an X display"},
        {nullptr, nullptr, nullptr, "start the game from a desktop session"},
    };
    for (const Case& c : cases) {
        const std::string line = bbGlfwFailureAdvice(c.description, c.display, c.wayland);
        EXPECT_EQ(line.rfind("vexmoor: cannot open a window", 0), 0u) << line;
        EXPECT_NE(line.find(c.want), std::string::npos) << line;
        // The last case has no description, and searching for a null pointer is not allowed.
        if (c.description) {
            EXPECT_NE(line.find(c.description), std::string::npos) << line;
        }
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    }
}

TEST(StartupErrors, DataDirectoryMustHoldTheGeneratedFiles) {
    char tmpl[] = "/tmp/vexmoor-startup-XXXXXX";
    // mkdtemp writes the real name into tmpl, so root may be copied from it only after this call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl, data = root + "/data";

    std::string problem = bbDataDirProblem(data, "fonts/f.png");
    EXPECT_NE(problem.find("data folder " + data + " is missing"), std::string::npos) << problem;

    // The folder now exists but is empty, so the answer must change from missing to lacking its
    // generated files.
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    problem = bbDataDirProblem(data, "fonts/f.png");
    EXPECT_NE(problem.find(data + " lacks its generated files (fonts/f.png"), std::string::npos) << problem;

    ASSERT_EQ(mkdir((data + "/fonts").c_str(), 0700), 0);
    // An empty file is enough, as the check passes without anything being written to it.
    std::FILE* f = std::fopen((data + "/fonts/f.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(bbDataDirProblem(data, "fonts/f.png"), "");

    // A data "directory" that is a plain file.
    EXPECT_NE(bbDataDirProblem(data + "/fonts/f.png", "x"), "");
    // With an error code remove_all reports a failure here instead of throwing out of the test.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    EXPECT_FALSE(ec) << ec.message();
}

}  // namespace
