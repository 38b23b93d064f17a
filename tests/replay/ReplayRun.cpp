// Running vexmoor-replay from the tests: spawning it with its output captured in files.
#include "replay/ReplayRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Each run builds its own argument and environment lists, starts the child with stdout and stderr
// sent to two files in the test's directory, waits for it to end, then reads both files back into
// a RunOutcome. SetUp has to create that directory first, since the captured output and the
// helpers' files and folders all go under it. The free functions read results back and turn a
// mismatch into a short message.
extern char** environ;

void ReplayTest::SetUp() {
    char tmpl[] = "/tmp/vexreplay-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
}

void ReplayTest::TearDown() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

RunOutcome ReplayTest::Replay(const std::vector<std::string>& args, const std::string& tmpdir) const {
    const std::string program = std::string(VEXMOOR_BINARY_DIR) + "/vexmoor-replay";
    std::vector<std::string> argStore = {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into argStore's strings, so the vector must be complete before the
    // first is taken: growing it later could move them.
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (tmpdir.empty() || std::string(*e).rfind("TMPDIR=", 0) != 0) envStore.push_back(*e);
    if (!tmpdir.empty()) envStore.push_back("TMPDIR=" + tmpdir);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunOutcome r;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // A failed start is recorded without ending the test, and the caller gets code -1 with
        // empty output.
        ADD_FAILURE() << "cannot start " << program;
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so code keeps its -1.
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    r.out = ReadFileText(outPath);
    r.err = ReadFileText(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return r;
}

std::string ReplayTest::WriteFile(const std::string& name, const std::string& text) const {
    const std::string path = dir + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before a caller passes the path on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReplayTest::MakeDir(const std::string& name) const {
    const std::string path = dir + "/" + name;
    std::filesystem::create_directories(path);
    return path;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A file that cannot be opened yields an empty string, just as an empty one does.
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> DirEntries(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path, ec)) names.push_back(e.path().filename());
    return names;
}

std::string FirstDifferentLine(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ga = static_cast<bool>(std::getline(sa, la));
        const bool gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb) return "none";
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(n) + ": \"" + (ga ? la : "(end)") + "\" vs \"" +
                   (gb ? lb : "(end)") + "\"";
    }
}
