// The run commands: the table of kept runs, and watching one in a window at real speed with sound.
#define GLFW_INCLUDE_NONE
#include "runs/desktop/RunCommands.h"

#include <GLFW/glfw3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "audio/Audio.h"
#include "audio/openal/gxtkOpenALAudio.h"
#include "core/Error.h"
#include "game/MyApp.h"
#include "host/BBGame.h"
#include "host/KeyCodes.h"
#include "host/OutsideText.h"
#include "host/Platform.h"
#include "host/glfw/BBGlfwGame.h"
#include "runs/Digest.h"
#include "runs/RunPlayer.h"
#include "runs/RunStore.h"
#include "runs/desktop/ReplayPictures.h"

namespace {

// The data directory beside the executable, as the game finds it.
std::string DataDir() {
    std::string exe = bbExecutablePath();
    if (exe.empty()) exe = "./vexmoor";
    return exe.substr(0, exe.find_last_of('/')) + "/data";
}

// A kept run played in the desktop host's window and loop, at the run's own speed with sound. The host
// steps it as it steps the game: the start-up one update a frame, then the run's updates on the frame
// schedule at 60 a second times the speed. Pausing suspends the host (no updates, the loop waits for
// events); the window's focus does not, so the run plays on in the background.
class RunWatcher : public BBGameDelegate {
  public:
    RunWatcher(BBGlfwGame& host, const RunFile& run, std::string path)
        : host_(host), run_(run), path_(std::move(path)), player_(run, DataDir()) {}

    // The host's window could not be opened: nothing was played.
    bool NoWindow() const { return noWindow_; }

    void StartGame() override {
        if (!host_.Window()) {
            noWindow_ = true;
            return;
        }
        UsePictureGL();
        ShowState();
        // A watched run is heard as it was played.
        player_.SetAudioMaker([]() -> gxtkAudio* { return new gxtkOpenALAudio(); });
        std::string error;
        if (!player_.Begin(error)) CannotPlay(error);
        // The game's first render is in the window: nothing to show again before the next update.
        drawn_ = true;
        // The start-up as fast as the frames go, one of its updates each.
        host_.SetUpdateRate(0);
    }

    void UpdateGame() override {
        if (noWindow_) return;
        if (!ready_) {
            std::string error;
            switch (player_.StartStep(error)) {
                case RunPlayer::StartProgress::kGoing:
                    drawn_ = true;
                    return;
                case RunPlayer::StartProgress::kFailed:
                    CannotPlay(error);
                case RunPlayer::StartProgress::kReady:
                    Ready();
                    return;
            }
        }
        StepRun();
    }

    void RenderGame() override {
        // Each update of the run renders; a frame without one shows the last picture again.
        if (ready_ && !drawn_) Redraw();
        drawn_ = false;
    }

    void SuspendGame() override {
        if (bb_audio_device) bb_audio_device->Suspend();
    }
    void ResumeGame() override {
        if (bb_audio_device) bb_audio_device->Resume();
    }

    void KeyEvent(int event, int code) override {
        if (code < 0 || code >= static_cast<int>(sizeof held_)) return;
        if (event == kEventKeyUp) held_[code] = false;
        if (event != kEventKeyDown) return;
        // A key held down repeats: every press after the first without a release between is a repeat.
        const bool repeat = held_[code];
        held_[code] = true;
        switch (code) {
            case KEY_SPACE:
            case KEY_P:
                if (!repeat) SetPaused(!paused_);
                break;
            case KEY_RIGHT:
            case KEY_PERIOD:
                if (!paused_) {
                    SetPaused(true);
                } else if (ready_) {
                    StepRun();
                } else {
                    ++stepsAtStart_;
                }
                break;
            case KEY_0 + 1:
                SetSpeed(1);
                break;
            case KEY_0 + 2:
                SetSpeed(2);
                break;
            case KEY_0 + 4:
                SetSpeed(4);
                break;
            case KEY_ESCAPE:
            case KEY_Q:
            case KEY_CLOSE:
                // Watching ends at once; during the start-up, once the run's start is reached.
                quit_ = true;
                if (ready_) Finish();
                break;
            default:
                break;
        }
    }

  private:
    BBGlfwGame& host_;
    const RunFile& run_;
    std::string path_;
    RunPlayer player_;
    bool noWindow_ = false;
    bool ready_ = false;  // the start-up is over and the run's updates play
    bool drawn_ = false;  // an update rendered since the last frame was shown
    bool paused_ = false;
    bool quit_ = false;
    int speed_ = 1;
    int stepsAtStart_ = 0;  // single steps asked for during the start-up
    bool held_[512] = {};

    // The start-up is over: the run plays at its speed, or stays paused for the steps asked meanwhile.
    void Ready() {
        ready_ = true;
        if (quit_) Finish();
        host_.SetUpdateRate(60 * speed_);
        host_.Schedule().SetMaxUpdatesPerFrame(FrameSchedule::kMaxUpdatesPerFrame * speed_);
        if (paused_) {
            host_.SuspendGame();
            for (; stepsAtStart_ > 0; --stepsAtStart_) StepRun();
        }
    }

    // The run's next update (and its render); the run watched to its end finishes watching.
    void StepRun() {
        if (player_.Done()) Finish();
        player_.Step();
        drawn_ = true;
        if (player_.Done()) Finish();
    }

    void SetPaused(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        // The start-up plays on; the pause begins with the run.
        if (ready_) {
            if (paused) {
                host_.SuspendGame();
            } else {
                host_.ResumeGame();
            }
            host_.Schedule().Restart();
        }
        ShowState();
    }

    void SetSpeed(int speed) {
        speed_ = speed;
        if (ready_) {
            host_.SetUpdateRate(60 * speed);
            host_.Schedule().SetMaxUpdatesPerFrame(FrameSchedule::kMaxUpdatesPerFrame * speed);
        }
        ShowState();
    }

    void ShowState() {
        std::string title = "Vexmoor - run of station " + std::to_string(run_.station);
        if (paused_)
            title += " (paused)";
        else if (speed_ > 1)
            title += " (x" + std::to_string(speed_) + ")";
        host_.SetWindowTitle(title);
    }

    // Shows the last frame again without counting a render: the render's own frame counters are part of
    // the game's state, which must stay as the headless replay leaves it.
    void Redraw() {
        c_MyApp& app = player_.App();
        const int last = app.timing.renderLastMs, now = app.timing.renderFpsNow, fps = app.timing.renderFps;
        player_.Host().RenderGame();
        app.timing.renderLastMs = last, app.timing.renderFpsNow = now, app.timing.renderFps = fps;
    }

    [[noreturn]] void CannotPlay(const std::string& error) {
        std::fprintf(stderr, "vexmoor: %s: %s\n", EscapeControls(path_).c_str(),
                     EscapeControls(error).c_str());
        bbExit(2);
    }

    // The game's digest where watching ended, when asked for; then the program ends as the game does,
    // without tearing down the devices and the game object.
    [[noreturn]] void Finish() {
        if (const char* digestPath = std::getenv("VEXMOOR_WATCH_DIGEST")) {
            std::ofstream out(digestPath, std::ios::binary | std::ios::trunc);
            out << GameDigest(player_.App(), player_.Host().UpdateCount());
            if (!out) std::fprintf(stderr, "vexmoor: cannot write %s\n", digestPath);
        }
        host_.Quit();
        // Watching is over even with a host whose Quit returns.
        bbExit(0);
    }
};

}  // namespace

int ListRunsCommand(const std::string& dir) {
    std::vector<std::string> unreadable;
    const std::vector<RunEntry> runs = ListRuns(dir, &unreadable);
    // File names and what is wrong with a file come from the folder: printed with controls escaped.
    const std::string shownDir = EscapeControls(dir);
    for (const std::string& why : unreadable)
        std::fprintf(stderr, "vexmoor: %s/%s\n", shownDir.c_str(), EscapeControls(why).c_str());
    if (runs.empty()) {
        std::printf("No runs kept in %s/ yet.\n", shownDir.c_str());
        return 0;
    }
    std::printf("%-8s %10s  %-9s %-20s %s\n", "STATION", "SCORE", "OUTCOME", "DATE (UTC)", "FILE");
    for (const RunEntry& r : runs)
        std::printf("%-8d %10d  %-9s %-20s %s/%s\n", r.header.station, r.header.score,
                    RunEndWord(r.header.outcome), EscapeControls(r.header.date).c_str(), shownDir.c_str(),
                    EscapeControls(r.file).c_str());
    return 0;
}

int WatchRunCommand(const std::string& path) {
    RunFile run;
    std::string error;
    if (!ReadRunFile(path, run, error)) {
        std::fprintf(stderr, "vexmoor: %s: %s\n", EscapeControls(path).c_str(),
                     EscapeControls(error).c_str());
        return 2;
    }
    if (!glfwInit()) {
        std::fprintf(stderr, "vexmoor: cannot open a window to watch the run\n");
        return 1;
    }
    // The window of the run's size, but never larger than the screen (the game still plays at the run's
    // size; the picture is then cut at the window's edges).
    int width = run.width, height = run.height;
    if (const GLFWvidmode* screen = glfwGetVideoMode(glfwGetPrimaryMonitor())) {
        width = std::min(width, screen->width);
        height = std::min(height, screen->height);
    }
    // The desktop host owns the window and the loop; the watcher is what it runs in them. Both live as
    // long as the program, which ends from inside the loop once the run is watched or quit.
    auto* host = new BBGlfwGame();
    host->SetFirstWindow(width, height, false);
    host->SetSuspendOnFocus(false);
    auto* watcher = new RunWatcher(*host, run, path);
    host->SetDelegate(watcher);
    host->Run();
    if (watcher->NoWindow()) std::fprintf(stderr, "vexmoor: cannot open a window to watch the run\n");
    glfwTerminate();
    return 1;
}

namespace {

int ListRunsOption(const char*, std::FILE*) {
    // Named in full, so that the player sees which folder was looked in (the game's runs are in the
    // directory it runs in, the data directory when started through the launcher).
    char cwd[PATH_MAX];
    return ListRunsCommand(getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/runs" : std::string("runs"));
}

int WatchRunOption(const char* path, std::FILE*) {
    return WatchRunCommand(path);
}

int LeaderboardOnly(const char*, std::FILE*) {
    std::fprintf(stderr, "vexmoor: --server and --name go with --submit or --leaderboard\n");
    return 2;
}

}  // namespace

const bbCommandOption kRunOptions[kRunOptionCount] = {
    {nullptr, "--runs", nullptr, "list the kept runs (station, score, outcome, date, file) and exit",
     ListRunsOption},
    {nullptr, "--watch", "FILE", "play a kept run in the game window, then exit", WatchRunOption},
    // The leaderboard commands are read before this table (main.cpp); their rows list them in --help.
    {nullptr, "--submit", "[RUN...]",
     "send the best kept run of each station not sent yet (or the RUN files) "
     "to the leaderboard server, as --name NAME",
     LeaderboardOnly},
    {nullptr, "--leaderboard", "N", "print station N's top ten on the leaderboard server", LeaderboardOnly},
    {nullptr, "--server", "URL", "the leaderboard server (default $VEXMOOR_SERVER or http://127.0.0.1:8420)",
     LeaderboardOnly},
    {nullptr, "--name", "NAME", "the name runs are sent under (1 to 16 characters)", LeaderboardOnly},
};
