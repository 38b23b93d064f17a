// Station building: each build slice (passes 2 to 7, one update's work each) and a whole station.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/MyApp.h"
#include "host/headless/HeadlessGame.h"

namespace {

c_MyApp& App() {
    static HeadlessGame* host = new HeadlessGame();
    static c_MyApp* app = [] {
        (void)host;
        bbInit();
        return new c_MyApp();
    }();
    return *app;
}

// Everything a slice reads or writes, taken just before the slice runs.
struct Snapshot {
    c_Grid::Snapshot grid;
    std::vector<float> objects;
    std::vector<int> regionLit, regionLightUp, roomStyles, roomLinks;
    int pass = 0, step = 0;
};

// Starts station `station` and runs its slices up to (pass, step), then snapshots the state.
Snapshot BuildUpTo(c_MyApp& app, int station, int pass, int step) {
    app.world.grid.ClearRowOrderPrefix(c_Grid::kCells);
    app.flow.level = station;
    app.p_GetLev(station);
    while (app.world.buildPass < pass || (app.world.buildPass == pass && app.world.buildStep < step))
        app.p_BuildSlice();
    Snapshot s;
    app.world.grid.SaveTo(s.grid);
    s.objects = app.world.objects;
    s.regionLit = app.world.regionLit;
    s.regionLightUp = app.world.regionLightUp;
    s.roomStyles = app.world.roomStyles;
    s.roomLinks = app.world.roomLinks;
    s.pass = app.world.buildPass;
    s.step = app.world.buildStep;
    return s;
}

void Restore(c_MyApp& app, const Snapshot& s) {
    app.world.grid.RestoreFrom(s.grid);
    app.world.objects = s.objects;
    app.world.regionLit = s.regionLit;
    app.world.regionLightUp = s.regionLightUp;
    app.world.roomStyles = s.roomStyles;
    app.world.roomLinks = s.roomLinks;
    app.world.buildPass = s.pass;
    app.world.buildStep = s.step;
}

// One slice: args are the station, the pass (2..6; pass 6 step 1 places spawners, step 2 crates) and the
// step.
void BM_BuildSlice(benchmark::State& state) {
    c_MyApp& app = App();
    const Snapshot snap = BuildUpTo(app, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                    static_cast<int>(state.range(2)));
    for (auto _ : state) {
        state.PauseTiming();
        Restore(app, snap);
        state.ResumeTiming();
        app.p_BuildSlice();
    }
}

void SliceArgs(benchmark::internal::Benchmark* b) {
    for (const int station : {141, 10}) {  // 14 rooms and 5 rooms
        for (int pass = 2; pass <= 4; ++pass) {
            for (int step = 0; step < 4; ++step) b->Args({station, pass, step});
        }
        for (int step = 0; step < 16; ++step) b->Args({station, 5, step});
        b->Args({station, 6, 1});
        b->Args({station, 6, 2});
    }
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BuildSlice)->Apply(SliceArgs);

// Pass 1: the station parameters and the block map, as the level start runs them.
void BM_GetLev(benchmark::State& state) {
    c_MyApp& app = App();
    for (auto _ : state) app.p_GetLev(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GetLev)->Arg(1)->Arg(141)->Arg(10)->Unit(benchmark::kMicrosecond);

// A whole station: the game start's grid clearing, pass 1 and all 36 slices.
void BM_WholeStation(benchmark::State& state) {
    c_MyApp& app = App();
    for (auto _ : state) app.p_BuildStationNow(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WholeStation)->Arg(1)->Arg(2)->Arg(141)->Arg(10)->Arg(999)->Unit(benchmark::kMillisecond);

}  // namespace
