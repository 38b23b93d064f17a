// Board pages read before a run is verified are not served again after it: the API process keeps pages only
// while nothing was committed to the store, also when the worker that verifies is another process.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "ServerProcess.h"

using nlohmann::json;

namespace {

json Board(httplib::Client& c, const std::string& query = "") {
    auto r = c.Get("/api/stations/1/board" + query);
    EXPECT_TRUE(r && r->status == 200);
    return r ? json::parse(r->body) : json();
}

// Submits and waits until the run is verified.
void SubmitVerified(httplib::Client& c, const std::string& name, const std::string& token,
                    const std::string& body) {
    httplib::Headers h{{"X-Vexmoor-Name", name}, {"X-Vexmoor-Token", token}};
    auto sent = c.Post("/api/runs", h, body, "text/plain");
    ASSERT_TRUE(sent && sent->status == 202);
    const std::string path = "/api/runs/" + std::to_string(json::parse(sent->body)["id"].get<int64_t>());
    for (int i = 0; i < 600; ++i) {
        auto r = c.Get(path);
        if (r && r->status == 200 && json::parse(r->body)["status"] != "queued" &&
            json::parse(r->body)["status"] != "verifying") {
            EXPECT_EQ(json::parse(r->body)["status"], "verified") << r->body;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "not verified";
}

TEST(BoardTest, PagesReadBeforeAVerificationAreNotServedAfterIt) {
    char tmpl[] = "/tmp/vexmoor-board-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string database = FreshDatabase(dir);
    const std::string run = GenuineRun();
    struct Case {
        const char* how;
        std::vector<std::string> apiArgs;
        bool separateWorker;
    } cases[] = {
        {"workers in the API's process", {"--workers", "1"}, false},
        {"a worker process of its own", {"--role", "api"}, true},
    };
    int players = 0;
    for (const Case& k : cases) {
        ServerProcess api(database, k.apiArgs);
        std::unique_ptr<ServerProcess> worker;
        if (k.separateWorker)
            worker = std::make_unique<ServerProcess>(
                database, std::vector<std::string>{"--role", "worker", "--workers", "1"});
        httplib::Client c("127.0.0.1", api.Port());
        // Read twice, so that the page is kept, then change the board.
        EXPECT_EQ(Board(c)["total"], players) << k.how;
        EXPECT_EQ(Board(c, "?limit=1")["total"], players) << k.how;
        EXPECT_EQ(Board(c)["total"], players) << k.how;
        const std::string name = "player" + std::to_string(players);
        SubmitVerified(c, name, "token-of-" + name + "-0123456789", run);
        ++players;
        const json board = Board(c);
        EXPECT_EQ(board["total"], players) << k.how;
        EXPECT_EQ(board["entries"].size(), static_cast<size_t>(players)) << k.how;
        EXPECT_EQ(Board(c, "?limit=1")["entries"][0]["player"], "player0") << k.how;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
