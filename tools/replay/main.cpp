// vexmoor-replay: runs the real game headless on an input script at an exact 60 updates per second and
// prints a digest of its state at the end (and, with --png, a picture of the last frame). Built twice:
// vexmoor-replay with pictures (the desktop library), vexmoor-verify without (no window, GL or sound).
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "runs/Replay.h"
#include "runs/ReplayRun.h"
#ifdef VEXMOOR_REPLAY_PICTURES
#include "runs/desktop/ReplayPictures.h"
#endif
#include "host/Files.h"
#include "host/InputScript.h"
#include "host/OutsideText.h"
#include "host/Platform.h"
#include "runs/RunFile.h"

namespace {

// Arguments and input files are checked first, so a bad command line or a malformed script ends
// with code 2 before anything is created. Then main forks: the child enters the work directory,
// locks its save, replays the input and writes the digest into a pipe. The parent drains the pipe,
// reaps the child, deletes the directory if it made one, and only then prints the digest. The
// parsed input and the options reach the child through the fork; the pipe and the exit status are
// what the parent learns from. The child's exit code becomes the program's own, except that a
// signal or a failed verification gives 1.
const char* const kUsage =
    "usage: vexmoor-replay [--png FILE] [--png-at N FILE]... [--dir DIR] [--data DIR] [--record FILE]\n"
    "                      [--at N]... [--trace] [--sizes-only] [--keep-runs DIR] SCRIPT\n"
    "       vexmoor-replay [--data DIR] [--trace] RUN\n"
    "       vexmoor-replay [--data DIR] --verify RUN\n"
    "  --png FILE     render through OpenGL (needs an X display) and write the last frame as PNG\n"
    "  --png-at N FILE  the same for the frame rendered after step N\n"
    "  --dir DIR      run in DIR, whose .tarvekstate the game reads and writes (default: a fresh\n"
    "                 temporary directory, removed afterwards); refused while a game runs in DIR\n"
    "  --data DIR     the game's data directory (default: data beside this program)\n"
    "  --record FILE  record the replayed input as a script, as the game does with VEXMOOR_RECORD\n"
    "  --at N         also print the digest after step N of the script, headed \"checkpoint N\"\n"
    "  --trace        one line of state per update on standard error\n"
    "  --sizes-only   read pictures for their sizes only and decode no sound: the same digest, sooner\n"
    "  --keep-runs DIR  keep the games of the script as run files in DIR, as the game does in runs/\n"
    "  --verify RUN   replay a run file and say whether it reaches the score and outcome it claims\n"
    "A RUN (a run file the game kept) in place of SCRIPT prints the digest at the run's end.\n"
    "The digest goes to standard output, the game's own status lines to standard error.\n"
    "Exit codes: 0 done (verified), 1 the run failed (does not reach its claims), 2 bad arguments or a\n"
    "bad script or run file, 3 the game ended itself (F4, window close, Escape on the menu) before the\n"
    "script's end: the digest and the picture then show the update at which it ended. A game stopped by a\n"
    "fatal error ends with its own exit code, no digest.\n"
    "A session recorded by the game (VEXMOOR_RECORD) starts from the save it was played with, which the\n"
    "game keeps beside the script as SCRIPT.save; without --dir the replay starts from a copy of it.\n";

// Returns the exit code as well as printing, so main can refuse any bad argument with a plain
// "return Usage()".
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Resolves against the current directory, so it has to run before the child's chdir. If the system
// cannot tell the current directory, the path comes back as it was given.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.string();
}

std::string ExeDir() {
    const std::string path = bbExecutablePath();
    if (path.empty()) return ".";
    // Cuts at the last slash: "/opt/game/vexmoor-replay" gives "/opt/game". A program directly
    // under the root gives an empty string, which still works because the caller appends "/data".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The script or run file, read without waiting (a pipe or a device is refused) and never past the size a
// run file may have.
bool ReadText(const std::string& path, std::string& text, std::string& problem) {
    FileReadResult file = ReadFileBounded(path, kRunMaxBytes);
    if (file.status != FileReadStatus::kOk) {
        problem = FileReadProblem(file, kRunMaxBytes);
        return false;
    }
    // The text is moved out only on success; on failure text keeps its old value and problem holds
    // the reason.
    text = std::move(file.bytes);
    return true;
}

// A step number 1..100000000 for --at, added to the set.
bool ParseStep(const std::string& text, std::set<int>& steps) {
    // At most nine digits, so the largest value, 999999999, fits an int and the loop below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1) return false;
    // The set drops repeats and keeps the steps in ascending order, which the check against the
    // script's last update relies on.
    steps.insert(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ReplayOptions options;
#ifdef VEXMOOR_REPLAY_PICTURES
    DesktopReplayPictures pictures;
    // Only the address is stored, so the picture maker must outlive the replay. As a local of main
    // it does, and the forked child has its own copy at the same address.
    options.pictureMaker = &pictures;
#endif
    std::string scriptPath, workDir, verifyPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and advances i past it. It refuses a
        // missing or empty value, and also a destination that is already filled, which is what
        // makes a repeated --png or --dir a usage error.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || !dst.empty()) return false;
            dst = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--png" || arg == "--dir" || arg == "--data" || arg == "--record" ||
            arg == "--keep-runs" || arg == "--verify") {
            // Picks the string the value goes into. --record is the fallback at the end of the
            // chain, so an option added to the condition above also needs a branch here or its
            // value would land in recordPath.
            std::string& dst = arg == "--png"         ? options.pngPath
                               : arg == "--dir"       ? workDir
                               : arg == "--data"      ? options.dataDir
                               : arg == "--keep-runs" ? options.keepRunsDir
                               : arg == "--verify"    ? verifyPath
                                                      : options.recordPath;
            if (!value(dst)) return Usage();
            continue;
        }
        if (arg == "--at") {
            // A fresh string each time round, so value() does not take a second --at for a repeat.
            std::string step;
            if (!value(step) || !ParseStep(step, options.checkpoints)) return Usage();
            continue;
        }
        if (arg == "--png-at") {
            std::set<int> step;
            std::string stepText, file;
            // The order of the tests matters: each value() call consumes one argument, so
            // "--png-at 120 a.png" reads 120 first and then a.png.
            if (!value(stepText) || !ParseStep(stepText, step) || !value(file)) return Usage();
            // emplace reports false when the step already has a picture, so naming two files for
            // one step is refused instead of dropping one of them.
            if (!options.pictures.emplace(*step.begin(), Absolute(file)).second) return Usage();
            continue;
        }
        if (arg == "--sizes-only") {
            options.sizesOnly = true;
            continue;
        }
        if (arg == "--trace") {
            options.trace = true;
            continue;
        }
        if (!arg.empty() && arg[0] == '-') return Usage();
        if (!scriptPath.empty()) return Usage();
        scriptPath = arg;
    }
    const bool verify = !verifyPath.empty();
    if (verify) {
        // The run file is the value of --verify itself, so a separate positional file beside it is
        // an error. From here on both forms share scriptPath.
        if (!scriptPath.empty()) return Usage();
        scriptPath = verifyPath;
    }
    if (scriptPath.empty()) return Usage();

    // The path and what is wrong with the file are printed with their controls escaped.
    const std::string shownPath = EscapeControls(scriptPath);
    std::string text, problem;
    if (!ReadText(scriptPath, text, problem)) {
        std::fprintf(stderr, "vexmoor-replay: cannot read %s: %s\n", shownPath.c_str(), problem.c_str());
        return 2;
    }
    InputScript script;
    RunFile run;
    std::string error;
    // With --verify the text must parse as a run file whatever it looks like; otherwise its
    // content decides, not its name.
    const bool isRun = verify || LooksLikeRunFile(text);
    if (isRun) {
        if (!ParseRunFile(text, run, error)) {
            const std::string shownError = EscapeControls(error);
            std::fprintf(stderr, "vexmoor-replay: %s: %s\n", shownPath.c_str(), shownError.c_str());
            // The verdict of --verify belongs on standard output, so a file that cannot be parsed
            // is reported there as well as on standard error.
            if (verify) std::printf("FAILED: %s\n", shownError.c_str());
            return 2;
        }
        // Refused outright, so nobody waits for a picture or checkpoint that a run file would not
        // give. --data, --dir, --trace and --sizes-only remain allowed.
        if (!options.pngPath.empty() || !options.pictures.empty() || !options.recordPath.empty() ||
            !options.checkpoints.empty() || !options.keepRunsDir.empty()) {
            std::fprintf(
                stderr,
                "vexmoor-replay: --png, --png-at, --record, --at and --keep-runs work on scripts only\n");
            return 2;
        }
    } else if (!ParseInputScript(text, script, error)) {
        std::fprintf(stderr, "vexmoor-replay: %s: %s\n", shownPath.c_str(), EscapeControls(error).c_str());
        return 2;
    }

    // The set is sorted, so testing its largest step covers the others. A run file never gets this
    // far with checkpoints, so lastUpdate is read only from a parsed script.
    if (!options.checkpoints.empty() && *options.checkpoints.rbegin() > script.lastUpdate) {
        std::fprintf(stderr, "vexmoor-replay: --at %d is after the script's last update, %d\n",
                     *options.checkpoints.rbegin(), script.lastUpdate);
        return 2;
    }
    if (!options.pictures.empty() && options.pictures.rbegin()->first > script.lastUpdate) {
        std::fprintf(stderr, "vexmoor-replay: --png-at %d is after the script's last update, %d\n",
                     options.pictures.rbegin()->first, script.lastUpdate);
        return 2;
    }

    // Paths given relative to where we were called from stay valid after moving into the work directory.
    options.dataDir = options.dataDir.empty() ? ExeDir() + "/data" : Absolute(options.dataDir);
    if (!options.pngPath.empty()) options.pngPath = Absolute(options.pngPath);
    if (!options.recordPath.empty()) options.recordPath = Absolute(options.recordPath);
    if (!options.keepRunsDir.empty()) options.keepRunsDir = Absolute(options.keepRunsDir);
    // A recorded session's starting save, kept beside its script by the game.
    FileReadResult startingSave;
    if (!isRun) {
        startingSave = ReadFileBounded(scriptPath + kStartingSaveSuffix, kStartingSaveMaxBytes);
        // Only a save that is too large or not a regular file stops the replay here. Any other
        // unsuccessful read, such as no save beside the script, means starting without one.
        if (startingSave.status == FileReadStatus::kTooLarge ||
            startingSave.status == FileReadStatus::kNotRegular) {
            std::fprintf(stderr, "vexmoor-replay: cannot read %s%s: %s\n", shownPath.c_str(),
                         kStartingSaveSuffix, FileReadProblem(startingSave, kStartingSaveMaxBytes).c_str());
            return 2;
        }
    }
    const bool haveStartingSave = startingSave.status == FileReadStatus::kOk;
    if (haveStartingSave && !workDir.empty()) {
        // A directory named with --dir keeps its own save: the recorded one is compared with it
        // but not copied over it, and a difference brings only a warning.
        const FileReadResult there = ReadFilePrefix(workDir + "/.tarvekstate", kStartingSaveMaxBytes);
        if (there.status != FileReadStatus::kOk || there.bytes != startingSave.bytes)
            std::fprintf(stderr,
                         "vexmoor-replay: the save in %s is not the one %s was recorded with (%s%s): the "
                         "replay may not be the same game\n",
                         EscapeControls(workDir).c_str(), shownPath.c_str(), shownPath.c_str(),
                         kStartingSaveSuffix);
    }
    bool temporary = false;
    if (workDir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexmoor-replay-XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer; afterwards tmpl holds the real name.
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "vexmoor-replay: cannot make a temporary directory: %s\n",
                         std::strerror(errno));
            return 1;
        }
        workDir = tmpl;
        // Marks the directory as ours to delete. One given with --dir must never reach remove_all.
        temporary = true;
        if (haveStartingSave && WriteFileReplacing(workDir + "/.tarvekstate", startingSave.bytes).code != 0) {
            std::fprintf(stderr, "vexmoor-replay: cannot copy the starting save into %s\n", workDir.c_str());
            std::error_code ec;
            std::filesystem::remove_all(workDir, ec);
            return 1;
        }
    }

    // The game runs in a child process: it may end the program itself (F4, a close request, a fatal
    // error), and the temporary directory must go whatever happens. The digest comes back through a pipe,
    // and the game's status lines go to standard error so that standard output holds only the digest.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        std::fprintf(stderr, "vexmoor-replay: pipe: %s\n", std::strerror(errno));
        return 1;
    }
    // Empties the stdio buffers before the fork; text still waiting in them would be copied into
    // the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "vexmoor-replay: fork: %s\n", std::strerror(errno));
        return 1;
    }
    if (pid == 0) {
        close(pipeFds[0]);
        // Done in the child only, so the parent's current directory is unchanged and a relative
        // workDir still means the same place there.
        if (chdir(workDir.c_str()) != 0) {
            std::fprintf(stderr, "vexmoor-replay: cannot enter %s: %s\n", workDir.c_str(),
                         std::strerror(errno));
            _exit(1);
        }
        // The game writes the directory's save: like the game, it must own it, or a game playing there
        // and this replay would overwrite each other's saves.
        int lockError = 0;
        const FileOwnership owner = TakeFileOwnerLock("./.tarvekstate", &lockError);
        if (owner != FileOwnership::kOwned) {
            if (owner == FileOwnership::kBusy)
                std::fprintf(stderr, "vexmoor-replay: a game is running in %s; quit it first\n",
                             workDir.c_str());
            else
                std::fprintf(stderr, "vexmoor-replay: cannot lock %s: %s\n", workDir.c_str(),
                             std::strerror(lockError));
            _exit(2);
        }
        // Comes after the lock on purpose: until ownership is certain, temporaries beside the save
        // might belong to a running game.
        RemoveStaleTemporaries("./.tarvekstate");
        // Points standard output at standard error for the child only. The digest is unaffected
        // because it goes through the pipe's own descriptor.
        dup2(2, 1);
        const int rc =
            isRun ? ReplayRunFile(run, options, verify, pipeFds[1]) : RunReplay(script, options, pipeFds[1]);
        close(pipeFds[1]);
        // _exit does not flush stdio, so buffered status lines would be lost without this.
        std::fflush(nullptr);
        // Leave without tearing down the devices and the game, as the game itself leaves.
        _exit(rc);
    }
    // The parent must close its copy of the write end, or read() would never report end of file
    // and the loop below would wait for ever.
    close(pipeFds[1]);
    std::string digest;
    char buf[4096];
    // The pipe is drained before waitpid. The other way round, a digest larger than the pipe's
    // buffer would block the child in write while the parent waited for it to exit.
    for (;;) {
        const ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        digest.append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only now is the child gone, so nothing can still be writing into the directory.
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(workDir, ec);
    }
    std::fwrite(digest.data(), 1, digest.size(), stdout);
    std::fflush(stdout);
    // Tested before WEXITSTATUS, which has a meaning only for a child that exited by itself.
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "vexmoor-replay: the game was stopped by signal %d\n", WTERMSIG(status));
        if (verify) std::printf("FAILED: the replay was stopped by signal %d\n", WTERMSIG(status));
        return 1;
    }
    const int rc = WEXITSTATUS(status);
    // rfind with position 0 is a prefix test: the output must begin with "verified". Text that
    // begins otherwise has already been printed above, so a FAILED line is added only when nothing
    // came back. The result is 1 whatever code the child returned.
    if (verify && digest.rfind("verified", 0) != 0) {
        // A run whose input ends the program (F4, a close request) never gets back to the menu; one that
        // stops the replay with an error says so rather than blame its input.
        if (digest.empty() && rc == 0)
            std::printf("FAILED: the run ends the program before its last update\n");
        else if (digest.empty())
            std::printf("FAILED: the replay stopped with an error (exit code %d) before the run's end\n", rc);
        return 1;
    }
    if (digest.empty() && rc == 0) std::fprintf(stderr, "vexmoor-replay: the game ended the program\n");
    return rc;
}
