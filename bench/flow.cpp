// Cost of one play update on station 1 with fire held (stars, arena, blood, player, shots, particles and the
// score display), of the in-game overlay over it, and of one update of the pause menu.
#include <benchmark/benchmark.h>

#include "game/MyApp.h"
#include "game/Names.h"
#include "host/headless/HeadlessGame.h"
#include "input/InputDevice.h"

namespace {

struct Game {
    HeadlessGame host;
    c_MyApp* app;
    Game() {
        bbInit();
        app = new c_MyApp();
        bb_input_SetInputDevice(new c_InputDevice());
        // Sound effects off: the benchmark measures the game, not the mixer.
        app->saved.settings[Setting::kSoundMode] = Setting::kSoundOff;
        app->flow.level = 1;
        app->p_LoadGame();
        app->p_BuildStationNow(1);
        // The text layout needs the font's glyph cell.
        app->draw.currentFont = 90;
        app->assets.imageSizes[270] = 7;
        app->assets.imageSizes[271] = 10;
        app->assets.imageSizes[272] = 128;
    }
};

Game& TheGame() {
    static Game* g = new Game();
    return *g;
}

void BM_PlayUpdateWithFireHeld(benchmark::State& state) {
    c_MyApp& app = *TheGame().app;
    app.pause.paused = 0;
    // Fire held as a latched virtual button: a shot every 8 updates, each flying until it hits a wall.
    app.input.virtualButtons[10] = 2;
    app.play.player[kPlayerSafe] = 1e9f;
    for (auto _ : state) {
        app.flow.frameCount += 1;
        app.p_Game();
        app.p_InGame();
        benchmark::DoNotOptimize(app.draw.drawListLength);
    }
    app.input.virtualButtons[10] = 0;
    state.counters["entries"] = static_cast<double>(app.draw.drawListLength / 15);
}
BENCHMARK(BM_PlayUpdateWithFireHeld);

void BM_PauseMenu(benchmark::State& state) {
    c_MyApp& app = *TheGame().app;
    app.pause.paused = 1;
    app.pause.pauseChoice = 1;
    app.pause.pauseSlide = static_cast<int>(bb_Orvantide_jscrh * 0.5f);
    for (auto _ : state) {
        app.p_InGame();
        benchmark::DoNotOptimize(app.draw.drawListLength);
    }
    app.pause.paused = 0;
    state.counters["entries"] = static_cast<double>(app.draw.drawListLength / 15);
}
BENCHMARK(BM_PauseMenu);

}  // namespace
