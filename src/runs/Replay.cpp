// One replay: start-up as the game does it, scripted events before their update, an exact clock, one
// render after every update, and the digest (and optionally a picture) at the end.
#include "runs/Replay.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/MyApp.h"
#include "graphics/gxtkGraphics.h"
#include "host/BBGame.h"
#include "host/InputRecorder.h"
#include "runs/Digest.h"
#include "runs/ReplayHost.h"
#include "runs/RunRecorder.h"
#include "runs/RunStore.h"

namespace {

ReplayHost* g_host = nullptr;

// The render device sizes itself by the device (the headless host's window size), not by a real window.
void HostWindowSize(int* width, int* height) {
    *width = g_host ? g_host->deviceWidth : 0;
    *height = g_host ? g_host->deviceHeight : 0;
}

// A backend that draws nothing: the device batches, transforms and counts as always, and surfaces get
// texture names, but no call reaches a driver. Used when no picture is asked for.
gxtkNullBackend g_noPicture(HostWindowSize);

// What the exit hook needs when the game ends the program in the middle of the run.
struct RunEnd {
    c_MyApp* app = nullptr;
    const ReplayOptions* options = nullptr;
    int digestFd = -1;
    bool picture = false;
    InputRecorder* recorder = nullptr;
};
RunEnd g_end;

// The results of the run so far: the digest at the update where the game ended and the last frame drawn
// before it (the render after the previous update is still in the back buffer).
int FinishRun() {
    int rc = 0;
    if (!WriteWhole(g_end.digestFd, GameDigest(*g_end.app, g_host->UpdateCount()))) rc = 1;
    if (g_end.picture && !g_end.options->pngPath.empty() &&
        !g_end.options->pictureMaker->Write(g_end.options->pngPath, g_host->deviceWidth,
                                            g_host->deviceHeight))
        rc = 1;
    return rc;
}

// A game that quits (exit code 0) still gives its digest and picture; a fatal error gives neither.
void GameEndedHook() {
    if (bbExitingCode() != 0 || !g_end.app) return;
    if (g_end.recorder) g_end.recorder->Finish();
    std::fprintf(stderr, "vexmoor-replay: the game ended itself at update %d, before the script's end\n",
                 g_host->UpdateCount() + 1);
    const int rc = FinishRun();
    std::fflush(nullptr);
    _exit(rc != 0 ? rc : kReplayGameEnded);
}

}  // namespace

void ScriptMaxSize(const InputScript& script, int& width, int& height) {
    width = 640;
    height = 480;
    for (const InputEvent& e : script.events) {
        if (e.kind != InputEvent::Resize) continue;
        if (e.a > width) width = e.a;
        if (e.b > height) height = e.b;
    }
}

int RunReplay(const InputScript& script, const ReplayOptions& options, int digestFd) {
    const bool picture = !options.pngPath.empty() || !options.pictures.empty();
    if (picture) {
        if (!options.pictureMaker) {
            std::fprintf(stderr, "vexmoor-replay: this program makes no pictures\n");
            return 1;
        }
        int w, h;
        ScriptMaxSize(script, w, h);
        if (!options.pictureMaker->Open(w, h)) return 1;
    } else {
        gxtkSetBackend(&g_noPicture);
    }

    // The game's own start-up, on the headless host: host, globals, game object, devices.
    auto* host = new ReplayHost(options.dataDir);
    host->SetSizesOnly(options.sizesOnly);
    g_host = host;
    std::unique_ptr<InputRecorder> recorder;
    if (!options.recordPath.empty()) {
        recorder = std::make_unique<InputRecorder>(options.recordPath);
        if (!recorder->Ok()) {
            std::fprintf(stderr, "vexmoor-replay: cannot record to %s\n", options.recordPath.c_str());
            return 1;
        }
        host->SetRecorder(recorder.get());
    }
    // As in the desktop loop, a render comes first, then the updates, each followed by a render.
    c_MyApp* app = StartReplayGame(*host);
    if (!app) {
        std::fprintf(stderr, "vexmoor-replay: the game object was not created\n");
        return 1;
    }
    g_end.app = app;
    g_end.options = &options;
    g_end.digestFd = digestFd;
    g_end.picture = picture;
    g_end.recorder = recorder.get();
    bbSetExitHook(GameEndedHook);
    if (!options.keepRunsDir.empty())
        host->SetDelegate(new RunRecorder(*host, *host->Delegate(), options.keepRunsDir, kRunsKeptLast));
    ScriptStepper stepper(*host, script);
    while (!stepper.Done()) {
        const int step = stepper.Step();
        if (options.trace) std::fputs(GameTraceLine(*app, step).c_str(), stderr);
        const auto picture = options.pictures.find(step);
        if (picture != options.pictures.end() &&
            !options.pictureMaker->Write(picture->second, host->deviceWidth, host->deviceHeight))
            return 1;
        if (options.checkpoints.count(step) &&
            !WriteWhole(digestFd,
                        "checkpoint " + std::to_string(step) + "\n" + GameDigest(*app, host->UpdateCount())))
            return 1;
    }
    std::fflush(stdout);

    bbSetExitHook(nullptr);
    const int rc = FinishRun();
    if (recorder) {
        host->SetRecorder(nullptr);
        recorder.reset();
    }
    return rc;
}
