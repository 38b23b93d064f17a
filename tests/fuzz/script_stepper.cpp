// Fuzz target: the replay stepper playing an input script on the headless host. Any script that reads
// plays to its end: the clock the game reads stays a whole number of milliseconds from 0 up, moves only
// forward between clock lines, the device has the size of the last resize, and an update runs for every
// step except those without the focus.
#include <cstdint>
#include <string>

#include "host/InputScript.h"
#include "host/headless/HeadlessGame.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Longer scripts only repeat what these steps already reach, at the cost of time per input.
constexpr int kMaxSteps = 20000;

struct ClockWatcher : BBGameDelegate {
    BBGame* game = nullptr;
    int updates = 0;
    long long lastClock = -1;
    bool clockSet = false;  // a clock line came since the last update
    void UpdateGame() override {
        const long long now = game->AppMillisecs();
        Check(now >= 0 && now <= 2147483647);
        Check(clockSet || now >= lastClock);
        lastClock = now;
        clockSet = false;
        ++updates;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!ParseInputScript(text, script, error) || script.lastUpdate > kMaxSteps) return 0;
    HeadlessGame host;
    ClockWatcher watcher;
    watcher.game = &host;
    host.SetDelegate(&watcher);
    host.StartGame();
    ScriptStepper stepper(host, script);
    size_t next = 0;
    int width = host.deviceWidth, height = host.deviceHeight;
    int steps = 0, suspendedSteps = 0;
    while (!stepper.Done()) {
        const int step = steps + 1;
        for (; next < script.events.size() && script.events[next].update == step; ++next) {
            const InputEvent& e = script.events[next];
            if (e.kind == InputEvent::Clock) watcher.clockSet = true;
            if (e.kind == InputEvent::Resize) width = e.a, height = e.b;
        }
        Check(stepper.Step() == step);
        ++steps;
        if (host.Suspended()) ++suspendedSteps;
        Check(host.deviceWidth == width && host.deviceHeight == height);
    }
    Check(steps == script.lastUpdate && next == script.events.size());
    Check(watcher.updates == steps - suspendedSteps && host.UpdateCount() == watcher.updates);
    return 0;
}
