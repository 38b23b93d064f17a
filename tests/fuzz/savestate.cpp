// Fuzz target: the saved-state text as the game reads it back; whatever loads must save cleanly and
// load again to exactly the same settings, badges and score table. Then the values it holds go through
// what the game does to them: the end of a game counts up the station with the highest count, and the
// options box flips both stick rows; the results must be exact and, under the sanitizers, free of overflow.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/MyApp.h"
#include "host/headless/HeadlessGame.h"
#include "input/InputDevice.h"

namespace {

// A host whose saved state lives in memory, so the fuzzer never touches the disk.
class MemoryStateHost : public HeadlessGame {
  public:
    String stored;
    int SaveState(const String& text) override {
        stored = text;
        return 0;
    }
    String LoadState() override { return stored; }
};

struct Fixture {
    MemoryStateHost* host;
    c_MyApp* app;
    c_InputDevice* input;
    Fixture() {
        host = new MemoryStateHost();
        bbInit();
        app = new c_MyApp();
        // The options box reads its controls from the input device; keys are set by hand below.
        input = new c_InputDevice();
        bb_input_SetInputDevice(input);
    }
};

constexpr int kEnter = 13;

// A lost game ends on the station whose count of unfinished games is highest: the count grows by one,
// and stays where it is at the top of the Int range.
void EndAGame(c_MyApp& app) {
    int station = 1;
    auto unfinished = [&app](int s) { return StationScores(app.saved.scoreTable, s).Unfinished(); };
    for (int s = 2; s <= kStations; ++s)
        if (unfinished(s) > unfinished(station)) station = s;
    const auto scores = StationScores(app.saved.scoreTable, station);
    const int count = scores.Unfinished();
    app.flow.level = station;
    app.play.score = scores.Place(0);
    app.flow.gameOutcome = 1;
    app.p_LoadMenu();
    if (scores.Unfinished() != (count == INT_MAX ? INT_MAX : count + 1)) std::abort();
}

// Each stick row of the fully open box, acted on with the fire key: value := (value + 1) mod 2, the
// remainder taking the dividend's sign.
void FlipTheSticks(c_MyApp& app, c_InputDevice& input) {
    for (int row = 4; row <= 5; ++row) {
        const int index = row == 4 ? 15 : 16;
        const int64_t before = app.saved.settings[index];
        app.menu.optionsOpen = 1;
        app.menu.optionsSlide = 30;
        app.menu.optionsItem = row;
        app.menu.optionsKeyLatch = 0;
        app.menu.optionsPointerLatch = 0;
        app.input.pointerDown = 0;
        input.keyDown[kEnter] = true;
        app.p_OptionBox();
        input.keyDown[kEnter] = false;
        app.draw.drawListLength = 0;
        if (app.saved.settings[index] != (before + 1) % 2) std::abort();
    }
}

void ResetDefaults(c_MyApp& app) {
    for (int& v : app.saved.settings) v = 0;
    app.saved.settings[Setting::kSoundMode] = 1;
    for (size_t i = 0; i < app.saved.badges.size(); ++i) app.saved.badges[i] = false;
    for (int& v : app.saved.scoreTable) v = 0;
    app.menu.menuRow = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    c_MyApp& app = *fixture.app;
    ResetDefaults(app);
    fixture.host->stored = String::Decode(data, size);
    app.p_Load();
    if (app.menu.menuRow < 0 || app.menu.menuRow > 999) std::abort();

    const Array<int> settings = app.saved.settings;
    const Array<bool> badges = app.saved.badges;
    const Array<int> scores = app.saved.scoreTable;
    app.p_Save();
    ResetDefaults(app);
    app.p_Load();
    // Records 999..1003 are written but never read back, so only the stations' own entries count.
    for (int i = 0; i < kProgressBase; ++i)
        if (app.saved.scoreTable[i] != scores[i] ||
            app.saved.scoreTable[kProgressBase + i] != scores[kProgressBase + i])
            std::abort();
    if (app.saved.settings != settings || app.saved.badges != badges) std::abort();

    EndAGame(app);
    FlipTheSticks(app, *fixture.input);
    return 0;
}
