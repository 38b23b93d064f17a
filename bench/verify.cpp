// Cost of verifying a replayed game: the longest golden game (lost_to_aliens, 1420 updates) replayed on the
// headless host in full (every picture decoded, every sound decoded for the null device), in the
// verifier's sizes-only mode (picture headers only, no sound), and in that mode from a ready process (one
// that read the picture sizes once, as the server's verifier does, before forking), each in a child
// process of its own (the game object is one per process). Reports the child's wall and CPU time per
// replay, the game time over each, and its peak resident set; a replay whose digest is not the golden one
// fails the benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "InChild.h"
#include "runs/Replay.h"
#include "runs/RunPlayer.h"

namespace {

const std::string kScript = std::string(VEXMOOR_SOURCE_DIR) + "/tests/replay/golden/lost_to_aliens.script";

const std::string kDigest = std::string(VEXMOOR_SOURCE_DIR) + "/tests/replay/golden/lost_to_aliens.digest";

struct Result {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    int rc = -1;
    bool sameDigest = false;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double CpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool LoadScript(InputScript& script) {
    std::ifstream in(kScript, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    return in && ParseInputScript(text.str(), script, error);
}

void BM_VerifyGolden(benchmark::State& state) {
    const bool sizesOnly = state.range(0) != 0;
    const bool ready = state.range(0) == 2;
    InputScript script;
    if (!LoadScript(script)) {
        state.SkipWithError("cannot read the golden script");
        return;
    }
    // The golden digest holds the checkpoints it was made with.
    const std::string golden = ReadAll(kDigest);
    std::set<int> checkpoints;
    for (size_t at = 0; (at = golden.find("checkpoint ", at)) != std::string::npos; at += 11)
        checkpoints.insert(std::atoi(golden.c_str() + at + 11));
    if (ready) PrepareToVerify(std::string(VEXMOOR_BINARY_DIR) + "/data");
    long peak = 0;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        Result r;
        const bool ok = RunInChild(r, [&] {
            Result out;
            char dir[] = "/tmp/vexmoor-bench-verify-XXXXXX";
            if (!mkdtemp(dir) || chdir(dir) != 0) return out;
            ReplayOptions options;
            options.dataDir = std::string(VEXMOOR_BINARY_DIR) + "/data";
            options.sizesOnly = sizesOnly;
            options.checkpoints = checkpoints;
            const int sink = open("/dev/null", O_WRONLY);
            const std::string digestPath = std::string(dir) + "/digest";
            const int digest = open(digestPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The game's status lines would only fill the benchmark's output.
            dup2(sink, 1);
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            const auto start = std::chrono::steady_clock::now();
            out.rc = RunReplay(script, options, digest);
            out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            out.cpuSeconds = CpuSeconds(usage) - CpuSeconds(before);
            out.peakKiB = usage.ru_maxrss;
            close(digest);
            out.sameDigest = ReadAll(digestPath) == golden;
            std::remove(digestPath.c_str());
            std::remove((std::string(dir) + "/.tarvekstate").c_str());
            rmdir(dir);
            return out;
        });
        if (!ok || r.rc != 0) {
            state.SkipWithError("the replay failed");
            return;
        }
        if (!r.sameDigest) {
            state.SkipWithError("the replay's digest is not the golden one");
            return;
        }
        state.SetIterationTime(r.seconds);
        peak = r.peakKiB;
        wall += r.seconds;
        cpu += r.cpuSeconds;
    }
    const double game =
        static_cast<double>(script.lastUpdate) / 60.0 * static_cast<double>(state.iterations());
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["game_over_replay_time"] = game / wall;
    state.counters["game_over_cpu_time"] = game / cpu;
    state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
    state.SetLabel(ready ? "sizes only, ready" : sizesOnly ? "sizes only" : "full");
}

}  // namespace

BENCHMARK(BM_VerifyGolden)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
