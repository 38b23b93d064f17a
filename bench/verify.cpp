// Cost of verifying a replayed game: the longest golden game (lost_to_aliens, 1420 updates) replayed on the
// headless host in full (every picture decoded, every sound decoded for the null device) and in the
// verifier's sizes-only mode (picture headers only, no sound), each in a child process of its own (the game
// object is one per process). Reports the child's wall time per replay and its peak resident set.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "InChild.h"
#include "runs/Replay.h"

namespace {

const std::string kScript = std::string(VEXMOOR_SOURCE_DIR) + "/tests/replay/golden/lost_to_aliens.script";

struct Result {
    double seconds = 0;
    long peakKiB = 0;
    int rc = -1;
};

bool LoadScript(InputScript& script) {
    std::ifstream in(kScript, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    return in && ParseInputScript(text.str(), script, error);
}

void BM_VerifyGolden(benchmark::State& state) {
    const bool sizesOnly = state.range(0) != 0;
    InputScript script;
    if (!LoadScript(script)) {
        state.SkipWithError("cannot read the golden script");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        Result r;
        const bool ok = RunInChild(r, [&] {
            Result out;
            char dir[] = "/tmp/vexmoor-bench-verify-XXXXXX";
            if (!mkdtemp(dir) || chdir(dir) != 0) return out;
            ReplayOptions options;
            options.dataDir = std::string(VEXMOOR_BINARY_DIR) + "/data";
            options.sizesOnly = sizesOnly;
            const int sink = open("/dev/null", O_WRONLY);
            // The game's status lines would only fill the benchmark's output.
            dup2(sink, 1);
            const auto start = std::chrono::steady_clock::now();
            out.rc = RunReplay(script, options, sink);
            out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            out.peakKiB = usage.ru_maxrss;
            std::remove((std::string(dir) + "/.tarvekstate").c_str());
            rmdir(dir);
            return out;
        });
        if (!ok || r.rc != 0) {
            state.SkipWithError("the replay failed");
            return;
        }
        state.SetIterationTime(r.seconds);
        peak = r.peakKiB;
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.SetLabel(sizesOnly ? "sizes only" : "full");
}

}  // namespace

BENCHMARK(BM_VerifyGolden)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
