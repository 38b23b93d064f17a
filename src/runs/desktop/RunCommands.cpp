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
#include "host/OutsideText.h"
#include "host/Platform.h"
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

// What the watcher's keys asked for since they were last looked at.
struct WatchControls {
    bool paused = false;
    bool pauseChanged = false;
    int steps = 0;
    int speed = 1;
    bool speedChanged = false;
    bool quit = false;
} g_controls;

void OnWatchKey(GLFWwindow*, int key, int, int action, int) {
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
    WatchControls& c = g_controls;
    switch (key) {
        case GLFW_KEY_SPACE:
        case GLFW_KEY_P:
            if (action == GLFW_PRESS) c.paused = !c.paused, c.pauseChanged = true;
            break;
        case GLFW_KEY_RIGHT:
        case GLFW_KEY_PERIOD:
            if (!c.paused)
                c.paused = true, c.pauseChanged = true;
            else
                c.steps += 1;
            break;
        case GLFW_KEY_1:
            c.speed = 1, c.speedChanged = true;
            break;
        case GLFW_KEY_2:
            c.speed = 2, c.speedChanged = true;
            break;
        case GLFW_KEY_4:
            c.speed = 4, c.speedChanged = true;
            break;
        case GLFW_KEY_ESCAPE:
        case GLFW_KEY_Q:
            c.quit = true;
            break;
        default:
            break;
    }
}

void ShowState(GLFWwindow* window, const RunFile& run) {
    std::string title = "Vexmoor - run of station " + std::to_string(run.station);
    if (g_controls.paused)
        title += " (paused)";
    else if (g_controls.speed > 1)
        title += " (x" + std::to_string(g_controls.speed) + ")";
    glfwSetWindowTitle(window, title.c_str());
}

// Shows the last frame again without counting a render: the render's own frame counters are part of the
// game's state, which must stay as the headless replay leaves it.
void Redraw(c_MyApp& app, ReplayHost& host) {
    const int last = app.timing.renderLastMs, now = app.timing.renderFpsNow, fps = app.timing.renderFps;
    host.RenderGame();
    app.timing.renderLastMs = last, app.timing.renderFpsNow = now, app.timing.renderFps = fps;
}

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
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    // The window of the run's size, but never larger than the screen (the game still plays at the run's
    // size; the picture is then cut at the window's edges).
    int width = run.width, height = run.height;
    if (const GLFWvidmode* screen = glfwGetVideoMode(glfwGetPrimaryMonitor())) {
        width = std::min(width, screen->width);
        height = std::min(height, screen->height);
    }
    GLFWwindow* window = glfwCreateWindow(width, height, "Vexmoor", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "vexmoor: cannot open a window to watch the run\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    ++BBGame::graphicsSeq;
    glfwSetKeyCallback(window, OnWatchKey);
    UsePictureGL();
    ShowState(window, run);

    RunPlayer player(run, DataDir());
    // A watched run is heard as it was played.
    player.SetAudioMaker([]() -> gxtkAudio* { return new gxtkOpenALAudio(); });
    static GLFWwindow* startWindow;
    startWindow = window;
    if (!player.Start(error, [] {
            glfwSwapBuffers(startWindow);
            glfwPollEvents();
        })) {
        std::fprintf(stderr, "vexmoor: %s: %s\n", EscapeControls(path).c_str(),
                     EscapeControls(error).c_str());
        bbExit(2);
    }
    c_MyApp& app = player.App();
    double next = glfwGetTime();
    while (!player.Done() && !g_controls.quit && !glfwWindowShouldClose(window)) {
        glfwPollEvents();
        WatchControls& c = g_controls;
        if (c.pauseChanged || c.speedChanged) {
            if (c.pauseChanged && bb_audio_device)
                c.paused ? bb_audio_device->Suspend() : bb_audio_device->Resume();
            c.pauseChanged = c.speedChanged = false;
            next = glfwGetTime();
            ShowState(window, run);
        }
        bool stepped = false;
        if (c.paused) {
            for (; c.steps > 0 && !player.Done(); --c.steps) player.Step(), stepped = true;
            if (!stepped) Redraw(app, player.Host());
            glfwSwapBuffers(window);
            glfwWaitEventsTimeout(0.1);
            continue;
        }
        c.steps = 0;
        const double period = 1.0 / (60.0 * c.speed);
        double now = glfwGetTime();
        // After a stall (the window dragged, the machine busy) the schedule starts again from now
        // rather than rushing through the backlog.
        if (now - next > 0.25) next = now;
        for (int n = 0; now >= next && n < 4 * c.speed && !player.Done(); ++n) {
            player.Step();
            next += period;
            stepped = true;
        }
        if (!stepped) Redraw(app, player.Host());
        glfwSwapBuffers(window);
        now = glfwGetTime();
        if (next > now) glfwWaitEventsTimeout(next - now);
    }
    if (const char* digestPath = std::getenv("VEXMOOR_WATCH_DIGEST")) {
        std::ofstream out(digestPath, std::ios::binary | std::ios::trunc);
        out << GameDigest(app, player.Host().UpdateCount());
        if (!out) std::fprintf(stderr, "vexmoor: cannot write %s\n", digestPath);
    }
    // Leave as the game leaves: without tearing down the devices and the game object.
    bbExit(0);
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
