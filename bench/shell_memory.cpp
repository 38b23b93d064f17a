// Resident memory of the game object (every array it owns, the grid included) when created and once a
// station has been built into it; reported as counters in MiB. Each measurement runs in a fresh child
// process, since the allocator keeps freed large blocks resident for reuse within one process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "InChild.h"
#include "game/MyApp.h"
#include "host/headless/HeadlessGame.h"

namespace {

// The process's resident set in MiB, from /proc/self/status.
double ResidentMiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) std::sscanf(line + 6, "%ld", &kb);
    std::fclose(f);
    return static_cast<double>(kb) / 1024.0;
}

struct Sample {
    double before, created, built;
};

// In a child: the resident size before the game object exists, after creating it, and after building
// the station into it.
bool Measure(int station, Sample& out) {
    return RunInChild(out, [station] {
        new HeadlessGame();
        bbInit();
        Sample s{};
        s.before = ResidentMiB();
        c_MyApp* app = new c_MyApp();
        s.created = ResidentMiB();
        app->p_BuildStationNow(station);
        s.built = ResidentMiB();
        return s;
    });
}

void BM_GameObjectResident(benchmark::State& state) {
    Sample s{};
    for (auto _ : state) {
        if (!Measure(static_cast<int>(state.range(0)), s)) state.SkipWithError("the measuring child failed");
    }
    state.counters["object_MiB"] = s.created - s.before;
    state.counters["station_MiB"] = s.built - s.before;
    state.counters["process_MiB"] = s.built;
}
BENCHMARK(BM_GameObjectResident)->Arg(1)->Arg(500)->Arg(999)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
