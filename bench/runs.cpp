// Cost of recording runs: one update of play on station 1 without and with a run being recorded (the
// real game on the headless host, the same 600 updates from the station's start each time), and the
// recorder's own work per update; and listing a folder of long runs, which reads their headers only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/MyApp.h"
#include "game/Names.h"
#include "runs/RunPlayer.h"
#include "runs/RunRecorder.h"
#include "runs/RunStore.h"

namespace {

struct Game {
    ReplayHost* host;
    c_MyApp* app;
    BBGameDelegate* delegate;
    std::string runsDir;
    Game() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        UseNoPictureGL();
        host = new ReplayHost(std::string(VEXMOOR_BINARY_DIR) + "/data");
        host->KeepStateInMemory(String());
        app = StartReplayGame(*host);
        delegate = host->Delegate();
        char tmpl[] = "/tmp/vexmoor-bench-runs-XXXXXX";
        runsDir = mkdtemp(tmpl) ? tmpl : "/tmp";
        while (!(app->assets.loadStep == 0 && app->flow.mode == kModeMenu)) Tick();
    }
    void Tick() {
        host->timeMs += 1000.0 / 60.0;
        host->UpdateGame();
        host->RenderGame();
    }
    // Back to the menu, and station 1 started from its dial with the enter key, as a player does.
    void StartStation1() {
        app->flow.mode = kModeToMenu;
        for (int n = 0; n < 200 && (app->flow.mode != kModeMenu || app->input.inputDelay > 0 ||
                                    app->flow.gameOverTimer > 0);
             ++n)
            Tick();
        app->menu.menuFocus = 1;
        app->menu.menuRow = 0;
        host->PressKey(13);
        for (int n = 0; n < 4; ++n) Tick();
        host->ReleaseKey(13);
        for (int n = 0; n < 200 && app->flow.mode != kModePlay; ++n) Tick();
    }
};

Game& TheGame() {
    static Game* g = new Game();
    return *g;
}

void BM_PlayUpdate(benchmark::State& state) {
    Game& g = TheGame();
    RunRecorder* recorder = nullptr;
    if (state.range(0)) {
        recorder = new RunRecorder(*g.host, *g.delegate, g.runsDir, kRunsKeptLast);
        g.host->SetDelegate(recorder);
    }
    g.StartStation1();
    if (g.app->flow.mode != kModePlay) state.SkipWithError("station 1 did not start");
    if (recorder && !g.host->RunRecorder()) state.SkipWithError("no run is being recorded");
    for (auto _ : state) g.Tick();
    state.counters["recorded"] = g.host->RunRecorder() ? 1 : 0;
    g.host->SetRunRecorder(nullptr);
    g.host->SetHoldClock(false);
    g.host->SetDelegate(g.delegate);
    delete recorder;
}
BENCHMARK(BM_PlayUpdate)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// What recording adds to one update, at its worst: a clock line (the real clock is off the steady 60 Hz
// in most updates), a key event, and the play check.
void BM_RecordingWorkPerUpdate(benchmark::State& state) {
    Game& g = TheGame();
    InputRecorder script(InputRecorder::InMemory{1});
    RunCheck check;
    int update = 1;
    InputEvent key;
    key.kind = InputEvent::KeyDown;
    key.a = 38;
    for (auto _ : state) {
        script.SetUpdate(update);
        script.RecordDeviceSize(640, 480);
        script.RecordClock(update * 17);
        script.Record(key);
        check.Update(*g.app);
        ++update;
    }
    benchmark::DoNotOptimize(check.Final(*g.app));
    state.counters["bytes/update"] = static_cast<double>(script.Text().size()) / (update - 1);
}
BENCHMARK(BM_RecordingWorkPerUpdate)->Unit(benchmark::kMicrosecond);

// Listing a folder of 100 runs of about 1.2 MB each (long games: a mouse move in every update).
void BM_ListLongRuns(benchmark::State& state) {
    char tmpl[] = "/tmp/vexmoor-bench-list-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    RunFile run;
    run.station = 1;
    run.state = std::string(19000, '0');
    for (int u = 1; u <= 60000; ++u) run.scriptText += std::to_string(u) + " mouse move 312.5 240\n";
    run.scriptText += "60000 end\n";
    for (int i = 0; i < 100; ++i) {
        run.date = "2026-12-16 01:" + std::to_string(10 + i / 60) + ":" + std::to_string(10 + i % 50);
        std::string name, error;
        if (!SaveRun(tmpl, run, name, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(ListRuns(tmpl).size());
    state.counters["MB/run"] = static_cast<double>(FormatRunFile(run).size()) / 1e6;
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_ListLongRuns)->Unit(benchmark::kMillisecond);

}  // namespace
