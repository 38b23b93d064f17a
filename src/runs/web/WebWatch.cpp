// The watcher's loop on the browser's frames: the run's updates at 60 a second times the speed, caught up
// at most four a frame (times the speed), the last frame shown again while nothing is due.
#include "runs/web/WebWatch.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "audio/Audio.h"
#include "audio/openal/gxtkOpenALAudio.h"
#include "game/MyApp.h"
#include "host/Files.h"
#include "host/web/BBWebGame.h"
#include "host/web/WebPage.h"
#include "runs/Digest.h"
#include "runs/RunFile.h"
#include "runs/RunPlayer.h"

namespace {

struct Watch {
    RunFile run;
    std::unique_ptr<RunPlayer> player;
    bool paused = false, pauseChanged = false;
    int steps = 0;
    int speed = 1;
    bool speedChanged = false;
    bool quit = false;
    double next = 0;
};
Watch* g_watch = nullptr;

double NowSeconds() {
    return emscripten_get_now() / 1000.0;
}

void ShowState() {
    std::string title = "Vexmoor - run of station " + std::to_string(g_watch->run.station);
    if (g_watch->paused)
        title += " (paused)";
    else if (g_watch->speed > 1)
        title += " (x" + std::to_string(g_watch->speed) + ")";
    emscripten_set_window_title(title.c_str());
}

EM_BOOL OnWatchKey(int, const EmscriptenKeyboardEvent* e, void*) {
    Watch& w = *g_watch;
    const int key = BBWebGame::CodeToKey(e->code);
    switch (key) {
        case ' ':
        case 'P':
            if (!e->repeat) w.paused = !w.paused, w.pauseChanged = true;
            return EM_TRUE;
        case 39:   // right
        case 190:  // full stop
            if (!w.paused)
                w.paused = true, w.pauseChanged = true;
            else
                w.steps += 1;
            return EM_TRUE;
        case '1':
        case '2':
        case '4':
            w.speed = key - '0', w.speedChanged = true;
            return EM_TRUE;
        case 27:  // escape
        case 'Q':
            w.quit = true;
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

// Shows the last frame again without counting a render: the render's own frame counters are part of the
// game's state, which must stay as the headless replay leaves it.
void Redraw(c_MyApp& app, ReplayHost& host) {
    const int last = app.timing.renderLastMs, now = app.timing.renderFpsNow, fps = app.timing.renderFps;
    host.RenderGame();
    app.timing.renderLastMs = last, app.timing.renderFpsNow = now, app.timing.renderFps = fps;
}

void Finish() {
    emscripten_cancel_main_loop();
    RunPlayer& player = *g_watch->player;
    if (bb_audio_device) bb_audio_device->Suspend();
    WebPageDigest(GameDigest(player.App(), player.Host().UpdateCount()), std::string());
}

void WatchFrame() {
    Watch& w = *g_watch;
    RunPlayer& player = *w.player;
    if (player.Done() || w.quit) {
        Finish();
        return;
    }
    if (w.pauseChanged || w.speedChanged) {
        if (w.pauseChanged && bb_audio_device)
            w.paused ? bb_audio_device->Suspend() : bb_audio_device->Resume();
        w.pauseChanged = w.speedChanged = false;
        w.next = NowSeconds();
        ShowState();
    }
    bool stepped = false;
    if (w.paused) {
        for (; w.steps > 0 && !player.Done(); --w.steps) player.Step(), stepped = true;
        if (!stepped) Redraw(player.App(), player.Host());
        return;
    }
    w.steps = 0;
    const double period = 1.0 / (60.0 * w.speed);
    const double now = NowSeconds();
    // After a stall (a hidden tab, a busy machine) the schedule starts again from now.
    if (now - w.next > 0.25) w.next = now;
    for (int n = 0; now >= w.next && n < 4 * w.speed && !player.Done(); ++n) {
        player.Step();
        w.next += period;
        stepped = true;
    }
    if (!stepped) Redraw(player.App(), player.Host());
}

}  // namespace

int WebWatchStart(const std::string& path, int, int) {
    g_watch = new Watch();
    Watch& w = *g_watch;
    FileReadResult file = ReadFileBounded(path, kRunMaxBytes);
    std::string error;
    if (file.status != FileReadStatus::kOk) {
        WebPageFail("The run file cannot be read: " + FileReadProblem(file, kRunMaxBytes));
        return 2;
    }
    if (!ParseRunFile(file.bytes, w.run, error)) {
        WebPageFail("The run file cannot be played: " + error);
        return 2;
    }
    // The game plays at the run's size; the page scales the canvas to fit.
    emscripten_set_canvas_element_size("#canvas", w.run.width, w.run.height);
    w.player = std::make_unique<RunPlayer>(w.run, BBWebGame::kDataDir);
    w.player->SetAudioMaker([]() -> gxtkAudio* { return new gxtkOpenALAudio(); });
    if (!w.player->Start(error)) {
        WebPageFail("The run cannot be played: " + error);
        return 2;
    }
    ShowState();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnWatchKey);
    w.next = NowSeconds();
    emscripten_set_main_loop(WatchFrame, 0, 0);
    return 0;
}
