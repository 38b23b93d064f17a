// Cost of one play update's station work on station 1: the arena window, a full object table of shots and
// aliens, and full particle and blood pools.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/MyApp.h"
#include "game/Names.h"
#include "host/headless/HeadlessGame.h"

namespace {

// Times three parts of a play update on one shared game object: drawing the arena, stepping the
// objects, and running the particles and blood. The station is built once and its grid kept as a
// snapshot. Reset puts back that grid, the room lights, the player and the camera, but not the
// object table or the pools, so the benchmarks that need those fill them with the timer paused.
struct Station {
    HeadlessGame host;
    c_MyApp* app;
    c_Grid::Snapshot snapshot;
    Station() {
        bbInit();
        app = new c_MyApp();
        app->saved.settings[Setting::kSoundMode] = Setting::kSoundOff;
        app->p_BuildStationNow(1);
        app->world.grid.SaveTo(snapshot);
    }
    // Room 1 and room 2 lit and done lighting up, the player by the door between them.
    void Reset() {
        app->world.grid.RestoreFrom(snapshot);
        app->p_ResetRegionLight();
        for (int r : {1, 2}) {
            app->world.regionLit[static_cast<size_t>(r)] = 1;
            app->world.regionLightUp[static_cast<size_t>(r)] = 30;
        }
        app->play.player[kPlayerX] = 16 * 506;
        app->play.player[kPlayerY] = 16 * 507;
        app->play.player[kPlayerSafe] = 1e9f;
        // World position minus camera has to equal the screen position set below: x is 16 * 506 =
        // 8096, the camera 7776, and the difference 320.
        app->play.cameraX = app->play.player[kPlayerX] - 320;
        app->play.cameraY = app->play.player[kPlayerY] - 240;
        app->play.player[kPlayerScreenX] = 320;
        app->play.player[kPlayerScreenY] = 240;
    }
};

Station& TheStation() {
    // Built on first use and never deleted, so one game object serves all three benchmarks and no
    // teardown runs at exit.
    static Station* s = new Station();
    return *s;
}

void BM_DrawArena(benchmark::State& state) {
    Station& s = TheStation();
    s.Reset();
    c_MyApp& app = *s.app;
    for (auto _ : state) {
        // Starts each draw from an empty list, so the length left after the loop is that of one
        // draw.
        app.draw.drawListLength = 0;
        app.p_DrawArena();
        benchmark::DoNotOptimize(app.draw.drawListLength);
    }
    state.counters["entries"] = static_cast<double>(app.draw.drawListLength / 15);
}
BENCHMARK(BM_DrawArena);

// The worst case of the object step: records 0..124 shots scanning records 125..250, all aliens.
void BM_DoObjectsFullTable(benchmark::State& state) {
    Station& s = TheStation();
    c_MyApp& app = *s.app;
    for (auto _ : state) {
        state.PauseTiming();
        s.Reset();
        for (int i = 0; i <= 250; ++i) {
            // Reset leaves the object table alone, so each record is zeroed to drop what the last
            // step left in its other fields.
            const auto first = app.world.objects.begin() + ObjectTable::kRecordSize * i;
            std::fill(first, first + ObjectTable::kRecordSize, 0.0f);
            const ObjectRecord o = ObjectTable(app.world.objects).At(i);
            const float x = 16.0f * (506 + i % 16), y = 16.0f * (508 + (i / 16) % 12);
            if (i < 125) {
                o[kObjectKind] = 1;
                o[kObjectX] = x;
                o[kObjectY] = y;
                o[kShotVX] = 0.5f;
                o[kShotLife] = 100;
                o[kShotDamage] = 1;
            } else {
                o[kObjectKind] = 103;
                // Shots start at x = 16 * 521 = 8336 at most and aliens at 8096 + 400 = 8496 at
                // least, so each pair begins 160 or more units apart.
                o[kObjectX] = o[kAlienTargetX] = x + 400;
                o[kObjectY] = o[kAlienTargetY] = y;
                o[kAlienHitPoints] = 1000;
            }
        }
        state.ResumeTiming();
        app.draw.drawListLength = 0;
        app.p_DoObjects();
    }
}
BENCHMARK(BM_DoObjectsFullTable);

void BM_ParticlesAndBloodFull(benchmark::State& state) {
    Station& s = TheStation();
    s.Reset();
    c_MyApp& app = *s.app;
    for (auto _ : state) {
        state.PauseTiming();
        // 251 throws of each kind top the pools up again before every timed step.
        for (int i = 0; i <= 250; ++i) {
            app.p_ThrowParticle(app.play.player[kPlayerX], app.play.player[kPlayerY], kParticleDebris, 9,
                                kNoValue, kNoValue);
            app.p_ThrowBlood(app.play.player[kPlayerX], app.play.player[kPlayerY], 3.0f * i, 2);
        }
        state.ResumeTiming();
        app.draw.drawListLength = 0;
        app.p_DoBlood();
        app.p_DoParticles(1);
    }
}
BENCHMARK(BM_ParticlesAndBloodFull);

}  // namespace
