// A bounded load on loopback: several clients send runs and read boards at once for VEXMOOR_LOAD_SECONDS
// (default 20); every run accepted ends verified, and the server answers every request.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "ServerProcess.h"

using nlohmann::json;

// Starts a server with two workers over a fresh database, then lets four client threads post one
// genuine run and read boards until a shared deadline. The threads write shared state only through
// the mutex-guarded id list and two atomic counters. After joining them, the main thread polls
// each accepted id until its status is final, then checks the first station's board. The inner
// block ends the server's lifetime before its directory is removed.
TEST(LoadTest, ClientsSendingAndReadingTogetherLoseNothing) {
    const char* env = std::getenv("VEXMOOR_LOAD_SECONDS");
    // atoi returns 0 for text without a leading number, so an unset variable, "abc", "0" and "-5"
    // all give 20 seconds.
    const int seconds = env && std::atoi(env) > 0 ? std::atoi(env) : 20;
    char tmpl[] = "/tmp/vexmoor-load-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    {
        ServerProcess server(FreshDatabase(dir),
                             {"--workers", "2", "--rate-token", "100000", "--rate-address", "100000"});
        const std::string run = GenuineRun();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::mutex mutex;
        std::vector<int64_t> accepted;
        std::atomic<int> reads{0}, failures{0};
        std::vector<std::thread> clients;
        for (int k = 0; k < 4; ++k) {
            // k is captured by value because the loop changes it while earlier threads run;
            // everything captured by reference outlives the threads, which are joined in this
            // block.
            clients.emplace_back([&, k] {
                httplib::Client c("127.0.0.1", server.Port());
                c.set_read_timeout(30, 0);
                const std::string name = "player" + std::to_string(k);
                const std::string token = "load-test-token-" + std::to_string(k) + "-0123456789";
                auto nextRun = std::chrono::steady_clock::now();
                for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                    // Mostly reads, a run every two seconds: the queue stays about as long as the workers
                    // can verify.
                    if (std::chrono::steady_clock::now() >= nextRun) {
                        // Counts from the last due time, not from now: if the first post takes 5
                        // seconds, the next two passes post as well.
                        nextRun += std::chrono::seconds(2);
                        auto r = c.Post("/api/runs", {{"X-Vexmoor-Name", name}, {"X-Vexmoor-Token", token}},
                                        run, "text/plain");
                        if (r && r->status == 202) {
                            std::lock_guard<std::mutex> lock(mutex);
                            accepted.push_back(json::parse(r->body)["id"].get<int64_t>());
                        } else if (!r || (r->status != 429 && r->status != 503)) {
                            // Statuses 429 and 503 are tolerated refusals: the run is dropped and
                            // not counted as a failure.
                            ++failures;
                        }
                    } else {
                        auto r = c.Get("/api/stations/" + std::to_string(1 + i % 3) + "/board");
                        if (r && r->status == 200)
                            ++reads;
                        else
                            ++failures;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            });
        }
        for (std::thread& t : clients) t.join();
        EXPECT_EQ(failures.load(), 0);
        EXPECT_GT(reads.load(), 0);
        ASSERT_FALSE(accepted.empty());
        // Every accepted run ends verified.
        httplib::Client c("127.0.0.1", server.Port());
        for (int64_t id : accepted) {
            json j;
            for (int i = 0; i < 1200; ++i) {
                auto r = c.Get("/api/runs/" + std::to_string(id));
                if (r && r->status == 200) j = json::parse(r->body);
                // j starts as null, and indexing a null json would turn it into an object, so its
                // type is tested first.
                if (j.is_object() && (j["status"] == "verified" || j["status"] == "rejected")) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            EXPECT_EQ(j.value("status", ""), "verified") << id << ": " << j.dump();
        }
        const json board = json::parse(c.Get("/api/stations/1/board")->body);
        // All clients sent the same run under four names and tokens, so the board counts players,
        // not accepted runs.
        EXPECT_EQ(board["total"], 4);
    }
    std::filesystem::remove_all(dir);
}
