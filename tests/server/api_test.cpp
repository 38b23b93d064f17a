// The leaderboard's JSON API against a real server process: on SQLite, and on PostgreSQL when
// VEXMOOR_TEST_POSTGRES names one (scripts/with-postgres.sh sets it).
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "ServerProcess.h"

using nlohmann::json;

namespace {

// Drives real server processes over HTTP and checks their answers, verdicts, limits and metrics.
// The usual path is Submit, which is answered with 202 and an id, then WaitDone, which polls that
// run until it has a verdict. Each test starts with a fresh store, and servers started in the same
// test are given that one store, which is how an API process, a worker and a later server see the
// same runs. Where --role api runs without a worker process, runs stay queued and only the answer
// to the upload is tested.
const char* kTokenA = "token-of-alice-0123456789";
const char* kTokenB = "token-of-bob-0123456789ab";

// The servers are locals of the test bodies, so they have been stopped and reaped before TearDown
// removes the directory that may hold their store.
class ApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the XXXXXX, so this must be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/vexmoor-server-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // On PostgreSQL all tests use the same database and this drops its tables, so two of them
        // must not run against it at the same time.
        database = FreshDatabase(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static httplib::Result Submit(httplib::Client& c, const std::string& name, const std::string& token,
                                  const std::string& body) {
        httplib::Headers h{{"X-Vexmoor-Name", name}, {"X-Vexmoor-Token", token}};
        return c.Post("/api/runs", h, body, "text/plain");
    }
    // Dereferences the result, so a caller needs an answer from the server first; a body that is
    // not JSON throws.
    static json Json(const httplib::Result& r) { return json::parse(r->body); }
    // Submits and waits for the verdict.
    static json SubmitAndWait(httplib::Client& c, const std::string& name, const std::string& token,
                              const std::string& body) {
        auto r = Submit(c, name, token, body);
        EXPECT_TRUE(r);
        // The ASSERT macros need a function returning void, so this helper records the failure
        // with EXPECT and returns early by hand.
        if (!r) return json();
        EXPECT_EQ(r->status, 202) << r->body;
        // A refused upload has no run to wait for; the caller gets the error body instead.
        if (r->status != 202) return Json(r);
        return WaitDone(c, Json(r)["id"].get<int64_t>());
    }
    // Polls every 100 ms, up to 600 times, so it gives up after about a minute, with a test
    // failure and a null value. The done parameter lets a test wait for a passing state, such as
    // "verifying", instead of a verdict.
    static json WaitDone(
        httplib::Client& c, int64_t id, const std::function<bool(const json&)>& done = [](const json& j) {
            return j["status"] == "verified" || j["status"] == "rejected";
        }) {
        for (int i = 0; i < 600; ++i) {
            auto r = c.Get("/api/runs/" + std::to_string(id));
            // A failed request or another status only means another try. done sees nothing but the
            // bodies of 200 answers, so it may read "status" directly.
            if (r && r->status == 200 && done(Json(r))) return Json(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "run " << id << " not done";
        return json();
    }
    // Changes the first match only. Text that is not found fails the test, since otherwise the
    // genuine run would be sent unchanged as a forged one.
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    std::string dir, database;
};

TEST_F(ApiTest, AGenuineRunIsVerifiedRankedAndServed) {
    // Without --role this one process both answers the API and verifies the runs.
    ServerProcess server(database, {"--workers", "1"});
    httplib::Client c("127.0.0.1", server.Port());
    auto health = c.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(Json(health)["schema"], 1);

    const std::string genuine = GenuineRun();
    auto sent = Submit(c, "alice", kTokenA, genuine);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 202);
    EXPECT_EQ(Json(sent)["status"], "queued");
    const int64_t id = Json(sent)["id"];

    const json run = WaitDone(c, id);
    EXPECT_EQ(run["status"], "verified") << run.dump();
    EXPECT_EQ(run["station"], 1);
    EXPECT_EQ(run["score"], 52);
    EXPECT_EQ(run["outcome"], "complete");
    EXPECT_EQ(run["player"], "alice");
    EXPECT_EQ(run["date"], "2026-12-16 01:31:10");
    EXPECT_EQ(run["rank"], 1);

    const json board = Json(c.Get("/api/stations/1/board"));
    EXPECT_EQ(board["total"], 1);
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["player"], "alice");
    EXPECT_EQ(board["entries"][0]["run"], id);
    EXPECT_EQ(board["entries"][0]["rank"], 1);
    EXPECT_EQ(Json(c.Get("/api/stations/2/board"))["entries"].size(), 0u);

    const json player = Json(c.Get("/api/players/alice"));
    ASSERT_EQ(player["best"].size(), 1u);
    EXPECT_EQ(player["best"][0]["station"], 1);
    EXPECT_EQ(player["best"][0]["score"], 52);
    EXPECT_EQ(c.Get("/api/players/nobody")->status, 404);
    EXPECT_EQ(c.Get("/api/runs/999")->status, 404);

    auto file = c.Get("/api/runs/" + std::to_string(id) + "/file");
    ASSERT_TRUE(file);
    // The file comes back byte for byte as it was uploaded.
    EXPECT_EQ(file->body, genuine);

    const std::string metrics = c.Get("/metrics")->body;
    // The newlines on both sides make this match a whole line, so a count of 10 would not pass for
    // 1.
    EXPECT_NE(metrics.find("\nvexmoor_runs_verified_total 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nvexmoor_queue_depth 0\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("\nvexmoor_verification_seconds_count 1\n"), std::string::npos) << metrics;
    EXPECT_NE(c.Get("/")->body.find("Vexmoor leaderboard"), std::string::npos);
}

// Each forged run ends rejected with the reason, and the answer never holds the check value.
TEST_F(ApiTest, ForgedRunsAreRejectedWithTheirReason) {
    ServerProcess server(database, {"--workers", "2"});
    httplib::Client c("127.0.0.1", server.Port());
    const std::string genuine = GenuineRun();
    // Each case changes one place in the genuine run and leaves the rest alone, so the reason can
    // be tied to that change. Moving one key press from 50 to 51, for example, still replays to 52
    // points and the same outcome, and only the recorded end of play gives it away. The patterns
    // include their newlines so that they match whole lines.
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"score raised", Replace(genuine, "\nscore 52\n", "\nscore 5200\n"),
         "the replay scores 52, not the claimed 5200"},
        {"input changed", Replace(genuine, "\n50 key down 32\n", "\n51 key down 32\n"),
         "the replay reaches the claimed score and outcome but not the recorded end of play"},
        {"rules changed", Replace(genuine, "\nrules 1\n", "\nrules 2\n"), "recorded under rules 2 of play"},
        {"truncated", Replace(genuine, "\n170 key up 38\n251 end\n", "\n"),
         "the run file cannot be read: the script has no \"end\" line"},
        {"cut short", Replace(genuine, "\n251 end\n", "\n200 end\n"),
         "the replay does not return to the menu"},
        {"station changed", Replace(genuine, "\nstation 1\n", "\nstation 7\n"),
         "the run starts loading station 1, not its station 7"},
        {"debug start", Replace(genuine, "\nset global.debug 0\n", "\nset global.debug 1\n"),
         "the run starts in the game's debug mode"},
        {"clock far ahead", Replace(genuine, "\n1 clock 1683\n", "\n1 clock 999999999\n"),
         "the run's clock starts at"},
        {"clock backwards", Replace(genuine, "\n2 clock 1700\n", "\n2 clock 1000\n"),
         "faster than the game runs"},
    };
    for (const Case& k : cases) {
        const json run = SubmitAndWait(c, "mallory", kTokenA, k.text);
        EXPECT_EQ(run["status"], "rejected") << k.what << ": " << run.dump();
        // A missing reason becomes an empty string, which fails the next check with the case's
        // name instead of throwing.
        const std::string reason = run.value("reason", "");
        EXPECT_NE(reason.find(k.says), std::string::npos) << k.what << ": " << reason;
        EXPECT_EQ(reason.find("b8a8e69ceee78878"), std::string::npos) << k.what;
        // Saying that the check differs is fine; no check value of any run may be in the reply.
        EXPECT_FALSE(std::regex_search(reason, std::regex("[0-9a-fA-F]{16}"))) << k.what << ": " << reason;
        EXPECT_FALSE(run.contains("score")) << k.what;
    }
    // Rejected runs must not count on the station they were played on, nor on station 7, which one
    // of the forgeries claims.
    EXPECT_EQ(Json(c.Get("/api/stations/1/board"))["total"], 0);
    EXPECT_EQ(Json(c.Get("/api/stations/7/board"))["total"], 0);
}

TEST_F(ApiTest, ANameBelongsToTheFirstTokenThatUsedIt) {
    // No worker runs here, so the genuine run can be sent again and again and only the name and
    // token decide the answer.
    ServerProcess server(database, {"--role", "api"});
    httplib::Client c("127.0.0.1", server.Port());
    const std::string genuine = GenuineRun();
    // The order of the rows matters: the first one gives "alice" to kTokenA, which is why the
    // second is a conflict and the fourth is accepted.
    struct Case {
        std::string name, token;
        int status;
    } cases[] = {
        {"alice", kTokenA, 202},
        {"alice", kTokenB, 409},  // someone else's name
        {"bob", kTokenA, 202},    // one player may use several names
        {"alice", kTokenA, 202},  // the owner again
        {"", kTokenA, 400},       // no name
        {"seventeen-chars-x", kTokenA, 400},
        {"tab\there", kTokenA, 400},
        {"caf\xc3\xa9", kTokenB, 400},
        {"carol", "short", 400},  // a token too short to be one
        {"carol", "has spaces in the token!", 400},
    };
    for (const Case& k : cases) {
        auto r = Submit(c, k.name, k.token, genuine);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status) << k.name << " / " << k.token << ": " << r->body;
        EXPECT_TRUE(Json(r).contains(k.status == 202 ? "id" : "error")) << r->body;
    }
}

// Best run per player, ties to the earlier run, paged.
TEST_F(ApiTest, TheBoardRanksEachPlayersBestTiesToTheEarlierAndPages) {
    ServerProcess server(database, {"--workers", "1"});
    httplib::Client c("127.0.0.1", server.Port());
    const std::string genuine = GenuineRun();
    // Each run is verified before the next is sent, so which of the equal runs is the earlier one
    // is fixed.
    const json a = SubmitAndWait(c, "alice", kTokenA, genuine);
    const json b = SubmitAndWait(c, "bob", kTokenB, genuine);
    const json a2 = SubmitAndWait(c, "alice", kTokenA, genuine);
    ASSERT_EQ(a["status"], "verified");
    ASSERT_EQ(b["status"], "verified");
    ASSERT_EQ(a2["status"], "verified");
    // Both have 52 points and bob's run came second. Alice's third upload adds no entry, so the
    // total below stays at 2.
    EXPECT_EQ(b["rank"], 2);

    const json board = Json(c.Get("/api/stations/1/board"));
    EXPECT_EQ(board["total"], 2);
    ASSERT_EQ(board["entries"].size(), 2u);
    EXPECT_EQ(board["entries"][0]["player"], "alice");
    EXPECT_EQ(board["entries"][0]["run"], a["id"]);  // her first of two equal runs
    EXPECT_EQ(board["entries"][1]["player"], "bob");

    // Skips alice and returns one entry. Its rank is still 2: ranks count over the whole board,
    // not from the start of the page.
    const json page = Json(c.Get("/api/stations/1/board?offset=1&limit=1"));
    ASSERT_EQ(page["entries"].size(), 1u);
    EXPECT_EQ(page["entries"][0]["player"], "bob");
    EXPECT_EQ(page["entries"][0]["rank"], 2);

    // A station that does not exist is a missing page, 404, while a bad query on an existing one
    // is a bad request, 400. A limit of 1 is accepted above; 0 and 101 are not.
    EXPECT_EQ(c.Get("/api/stations/0/board")->status, 404);
    EXPECT_EQ(c.Get("/api/stations/1000/board")->status, 404);
    EXPECT_EQ(c.Get("/api/stations/1/board?limit=0")->status, 400);
    EXPECT_EQ(c.Get("/api/stations/1/board?limit=101")->status, 400);
    EXPECT_EQ(c.Get("/api/stations/1/board?offset=x")->status, 400);
}

TEST_F(ApiTest, LimitsAnswerWithRetryAfter) {
    const std::string genuine = GenuineRun();
    {
        // Two uploads per token and three per address. Alice's first two are accepted and her
        // third meets the token limit. Bob's first is then the third accepted from this address,
        // so alice's refused one was not counted against it. Bob's second is within his token's
        // limit but over the address's.
        ServerProcess server(database, {"--role", "api", "--rate-token", "2", "--rate-address", "3"});
        httplib::Client c("127.0.0.1", server.Port());
        EXPECT_EQ(Submit(c, "alice", kTokenA, genuine)->status, 202);
        EXPECT_EQ(Submit(c, "alice", kTokenA, genuine)->status, 202);
        auto third = Submit(c, "alice", kTokenA, genuine);
        EXPECT_EQ(third->status, 429);
        // atoi gives 0 for a missing or non-numeric header, so this also checks that a number is
        // there.
        EXPECT_GT(std::atoi(third->get_header_value("Retry-After").c_str()), 0);
        // Another player from the same address: one more, then the address's own limit.
        EXPECT_EQ(Submit(c, "bob", kTokenB, genuine)->status, 202);
        auto fourth = Submit(c, "bob", kTokenB, genuine);
        EXPECT_EQ(fourth->status, 429);
        EXPECT_FALSE(fourth->get_header_value("Retry-After").empty());
    }
    {
        // Two runs queued already (no worker runs here): the queue is full.
        ServerProcess server(database, {"--role", "api", "--queue-max", "2"});
        httplib::Client c("127.0.0.1", server.Port());
        // The server above left its three accepted runs in the same store, more than the 2
        // allowed, so the very first upload here is refused. A full queue answers 503, not the 429
        // of the rate limits.
        auto full = Submit(c, "alice", kTokenA, genuine);
        EXPECT_EQ(full->status, 503) << full->body;
        EXPECT_FALSE(full->get_header_value("Retry-After").empty());
    }
}

// These uploads are refused in the answer itself and never get a run id. Compare the truncated run
// among the forged ones: it lacks only its last lines, is accepted with 202 and is rejected by the
// verification.
TEST_F(ApiTest, UploadsThatAreNoRunsAreRefusedAtOnce) {
    ServerProcess server(database, {"--role", "api"});
    httplib::Client c("127.0.0.1", server.Port());
    const std::string genuine = GenuineRun();
    // The NUL is built with std::string(1, '\0') because a literal would end at it and add
    // nothing. The last body appends 5u << 20, or 5242880, bytes to a genuine run, so its size is
    // what gets it refused, with 413 instead of 422.
    struct Case {
        const char* what;
        std::string body;
        int status;
    } cases[] = {
        {"empty", "", 422},
        {"no run", "hello\n", 422},
        {"a NUL byte", genuine.substr(0, 100) + std::string(1, '\0') + genuine.substr(100), 422},
        {"cut in its header", genuine.substr(0, 300), 422},
        {"too large", genuine + std::string(5u << 20, '#'), 413},
    };
    for (const Case& k : cases) {
        auto r = Submit(c, "alice", kTokenA, k.body);
        ASSERT_TRUE(r) << k.what;
        EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
    }
}

// A worker killed with SIGKILL while it verifies: its lease runs out, another worker takes the run, and it
// still ends verified.
TEST_F(ApiTest, ARunOutlivesItsWorkerKilledMidVerification) {
    ServerProcess api(database, {"--role", "api"});
    httplib::Client c("127.0.0.1", api.Port());
    auto sent = Submit(c, "alice", kTokenA, GenuineRun());
    ASSERT_EQ(sent->status, 202);
    const int64_t id = Json(sent)["id"];
    {
        // The delay of 60000 ms holds the run in "verifying" long enough for the test to see that
        // state and kill the worker in it.
        ServerProcess doomed(database, {"--role", "worker", "--workers", "1", "--lease", "2"},
                             {"VEXMOOR_SERVER_TEST_DELAY_MS=60000"});
        WaitDone(c, id, [](const json& j) { return j["status"] == "verifying"; });
        doomed.Kill(SIGKILL);
    }
    // Nothing has taken the run back yet: a killed worker cannot report, so the store still shows
    // its claim.
    EXPECT_EQ(Json(c.Get("/api/runs/" + std::to_string(id)))["status"], "verifying");
    // This worker gets no delay, so once the old lease has run out it can finish the same run
    // within WaitDone's minute.
    ServerProcess next(database, {"--role", "worker", "--workers", "1", "--lease", "2"});
    const json run = WaitDone(c, id);
    EXPECT_EQ(run["status"], "verified") << run.dump();
    EXPECT_EQ(run["score"], 52);
}

// A verification that runs past its time is ended and the run rejected; the server goes on.
TEST_F(ApiTest, AVerificationPastItsTimeIsRejected) {
    // The delay of 4000 ms has to stay longer than the 2 s named in the expected reason, which is
    // not the same number as the --cpu-seconds given here.
    ServerProcess server(database, {"--workers", "1", "--cpu-seconds", "1"},
                         {"VEXMOOR_SERVER_TEST_DELAY_MS=4000"});
    httplib::Client c("127.0.0.1", server.Port());
    const json run = SubmitAndWait(c, "alice", kTokenA, GenuineRun());
    EXPECT_EQ(run["status"], "rejected");
    EXPECT_EQ(run.value("reason", ""), "the replay took longer than 2 s");
    EXPECT_EQ(c.Get("/health")->status, 200);
}

// A store address may hold a password, so it can come from the environment or a file instead of the command
// line, which every user sees: the server then works on that store (a run sent to it is found by a server
// given the same store on its command line) and its command line does not name it.
TEST_F(ApiTest, TheStoreMayBeNamedOutsideTheCommandLine) {
    const std::string file = dir + "/database";
    {
        std::ofstream out(file);
        // The file ends with a newline, as an editor would leave it, and the server has to find
        // the store all the same.
        out << database << "\n";
    }
    struct Case {
        const char* what;
        std::vector<std::string> args, env;
    } cases[] = {
        {"VEXMOOR_DATABASE", {"--role", "api"}, {"VEXMOOR_DATABASE=" + database}},
        {"--database-file", {"--role", "api", "--database-file", file}, {}},
    };
    std::vector<int64_t> ids;  // one store: each case's run is a new one in it
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        int64_t id = 0;
        {
            // The empty database name makes ServerProcess leave out --database, so the server can
            // learn of the store only from the case's variable or file.
            ServerProcess server("", t.args, t.env);
            // The kernel separates the arguments in this file with NUL bytes. ReadFile keeps them
            // and std::string searches past them, so the whole command line is covered.
            const std::string cmdline = ReadFile("/proc/" + std::to_string(server.Pid()) + "/cmdline");
            EXPECT_EQ(cmdline.find(database), std::string::npos) << cmdline;
            httplib::Client c("127.0.0.1", server.Port());
            auto r = Submit(c, "alice", kTokenA, GenuineRun());
            ASSERT_TRUE(r);
            ASSERT_EQ(r->status, 202) << r->body;
            id = Json(r)["id"].get<int64_t>();
        }
        // Two runs in one store have different ids; a repeated one would mean that a case had
        // worked on some other store.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
        ids.push_back(id);
        // The first server has ended with the block above, so this one can know the run only from
        // the store.
        ServerProcess check(database, {"--role", "api"});
        httplib::Client c("127.0.0.1", check.Port());
        auto r = c.Get("/api/runs/" + std::to_string(id));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        EXPECT_EQ(Json(r)["player"], "alice");
    }
}

}  // namespace
