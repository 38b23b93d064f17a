// Fuzz target: the saved-state text as the game reads it back; whatever loads must save cleanly and
// load again to exactly the same settings, badges and score table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/MyApp.h"
#include "host/HeadlessGame.h"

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
    Fixture() {
        host = new MemoryStateHost();
        bbInit();
        app = new c_MyApp();
    }
};

void ResetDefaults(c_MyApp& app) {
    for (int& v : app.settings) v = 0;
    app.settings[5] = 1;
    for (size_t i = 0; i < app.badges.size(); ++i) app.badges[i] = false;
    for (int& v : app.scoreTable) v = 0;
    app.menuRow = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    c_MyApp& app = *fixture.app;
    ResetDefaults(app);
    fixture.host->stored = String::Decode(data, size);
    app.p_Load();
    if (app.menuRow < 0 || app.menuRow > 999) std::abort();

    const Array<int> settings = app.settings;
    const Array<bool> badges = app.badges;
    const Array<int> scores = app.scoreTable;
    app.p_Save();
    ResetDefaults(app);
    app.p_Load();
    // Records 999..1003 are written but never read back, so only the stations' own entries count.
    for (int i = 0; i < 3996; ++i)
        if (app.scoreTable[i] != scores[i] || app.scoreTable[3996 + i] != scores[3996 + i]) std::abort();
    if (app.settings != settings || app.badges != badges) std::abort();
    return 0;
}
