// The leaderboard server's costs: verification speed (game time over replay time) and the fork per run,
// runs verified per minute with one and two workers, and board reads at 200 requests a second on loopback
// with their 99th-percentile latency.
#include "server/Server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "server/StoreSql.h"
#include "server/Verifier.h"

namespace {

std::string GenuineRun() {
    std::ifstream in(std::string(VEXMOOR_SOURCE_DIR) + "/tests/fuzz/corpus/run_file/station1_complete.run");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Forked once, before any thread of the benchmarks.
VerifierProcess& Verifier() {
    static VerifierProcess v(2, std::string(VEXMOOR_BINARY_DIR) + "/data", RunLimits{});
    return v;
}

// One genuine run verified (251 updates): its game time over the wall time of the whole verification
// (fork from the ready verifier, start-up of the game to its menu, replay), and over the CPU time of the
// child that replayed it (the figure that holds on a busy machine).
void BM_VerifyRun(benchmark::State& state) {
    const std::string run = GenuineRun();
    double game = 0, wall = 0, cpu = 0;
    for (auto _ : state) {
        const Verdict v = Verifier().Verify(0, run);
        if (!v.verified) state.SkipWithError(v.reason.c_str());
        game += v.gameSeconds;
        wall += v.seconds;
        cpu += v.cpuSeconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_over_replay_time"] = game / wall;
    state.counters["game_over_cpu_time"] = game / cpu;
    state.counters["child_cpu_ms"] = 1000 * cpu / n;
}
BENCHMARK(BM_VerifyRun)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// What the process per run costs: a run refused in its header (other rules) before the game starts, so the
// time is the fork, the hand-over and the reaping.
void BM_VerifyForkOnly(benchmark::State& state) {
    std::string run = GenuineRun();
    run.replace(run.find("\nrules 1\n"), 9, "\nrules 2\n");
    double cpu = 0;
    for (auto _ : state) cpu += Verifier().Verify(0, run).cpuSeconds;
    state.counters["child_cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VerifyForkOnly)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

// Runs verified per minute by N workers at once.
void BM_RunsPerMinute(benchmark::State& state) {
    const std::string run = GenuineRun();
    const int workers = static_cast<int>(state.range(0));
    const int each = 6;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                for (int i = 0; i < each; ++i) Verifier().Verify(w, run);
            });
        for (std::thread& t : threads) t.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["runs_per_minute"] =
        60.0 * workers * each * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_RunsPerMinute)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Board reads paced at 200 a second for 5 s against a store of 2000 players' verified runs on one station;
// with argument 1 while two workers verify genuine runs sent all along (each verified run changes the
// board).
void BM_BoardReadsAt200PerSecond(benchmark::State& state) {
    const bool verifying = state.range(0) != 0;
    char tmpl[] = "/tmp/vexmoor-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    ServerOptions options;
    options.port = 0;
    options.database = dir + "/store.sqlite";
    options.submitsPerMinuteToken = options.submitsPerMinuteAddress = 1000000;
    auto store = OpenStore(options.database);
    store->Migrate();
    for (int p = 0; p < 2000; ++p) {
        const std::string name = "player" + std::to_string(p);
        store->ClaimName(name, TokenHash(name + "-token-0123456789"));
        store->Enqueue(name, "x", NowText());
        const auto job = store->Claim("bench", 0, 60);
        Verdict v;
        v.verified = true;
        v.station = 1;
        v.score = (p * 7919) % 5000;
        v.outcome = "complete";
        v.date = NowText();
        store->Finish(job->id, "bench", v, NowText());
    }
    Api api(*store, options);
    std::string error;
    if (!api.Bind(error)) state.SkipWithError(error.c_str());
    std::thread serving([&api] { api.Serve(); });
    // The runs to verify go in through the API, as players send them.
    std::atomic<bool> stop{false};
    int verified = 0;
    std::unique_ptr<Workers> workers;
    std::thread sending;
    if (verifying) {
        workers = std::make_unique<Workers>(*store, Verifier(), options, 2);
        workers->Start();
        sending = std::thread([&] {
            httplib::Client c("127.0.0.1", api.Port());
            const std::string run = GenuineRun();
            for (int i = 0; !stop; ++i) {
                if (store->QueueDepth() < 4) {
                    httplib::Headers h{
                        {"X-Vexmoor-Name", "sender" + std::to_string(i % 20)},
                        {"X-Vexmoor-Token", "sender-token-0123456789-" + std::to_string(i % 20)}};
                    c.Post("/api/runs", h, run, "text/plain");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        httplib::Client c("127.0.0.1", api.Port());
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(5 * i));
            const auto t0 = std::chrono::steady_clock::now();
            auto r = c.Get("/api/stations/1/board?limit=10&offset=" + std::to_string((i * 10) % 200));
            latencies.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!r || r->status != 200) state.SkipWithError("a board read failed");
        }
    }
    if (verifying) {
        stop = true;
        sending.join();
        workers->Stop();
        verified = static_cast<int>(store->Stats().verified) - 2000;
    }
    api.Stop();
    serving.join();
    std::filesystem::remove_all(dir);
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_ms"] = latencies.back();
    if (verifying) state.counters["runs_verified_meanwhile"] = verified;
}
BENCHMARK(BM_BoardReadsAt200PerSecond)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
