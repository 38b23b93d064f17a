// The leaderboard server: its settings, the JSON API over the store, and the verifying workers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/RunPolicy.h"
#include "server/Store.h"

namespace httplib {
class Server;
}
class VerifierProcess;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8420;
    std::string database = "vexmoor-server.sqlite";
    std::string role = "all";  // api, worker or all
    int workers = 0;           // 0: one per core
    std::string dataDir;       // the game's data directory
    std::string webDir;        // the browser build, served under /play/ when given
    int leaseSeconds = 600;    // a worker's hold on a run; a killed worker's run is taken again after it
    int maxAttempts = 3;       // claims of one run before it is rejected as unverifiable
    int queueMax = 10000;      // queued runs before submissions answer 503
    int submitsPerMinuteToken = 30;
    int submitsPerMinuteAddress = 120;
    RunLimits limits;
};

// Reads the command line into options; false with the message (usage or error) in `message`. `help` is
// set for --help.
bool ParseServerOptions(int argc, char** argv, ServerOptions& options, std::string& message, bool& help);
std::string ServerUsage();

// SHA-256 of a token, as hex: the only form of a token the server keeps.
std::string TokenHash(const std::string& token);
// A name: 1 to 16 printable ASCII characters, not starting or ending with a space.
bool ValidPlayerName(const std::string& name);
// A token: 16 to 128 characters of A-Z, a-z, 0-9, '-' and '_'.
bool ValidToken(const std::string& token);

// A token bucket per key: `perMinute` events, refilled evenly.
class RateLimiter {
  public:
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}
    // 0 when the event may happen now (and it is counted), else the seconds to wait.
    int Take(const std::string& key);

  private:
    struct Bucket {
        double tokens;
        double at;
    };
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// The HTTP API. Routes are documented in docs/server-api.md.
class Api {
  public:
    Api(Store& store, const ServerOptions& options);
    ~Api();
    // Binds; false with the reason when the address cannot be had. port 0 picks a free one (Port() then).
    bool Bind(std::string& error);
    int Port() const { return port_; }
    // Serves until Stop.
    void Serve();
    void Stop();
    // Called after each accepted run (workers in this process wake at once).
    void OnEnqueued(std::function<void()> f) { onEnqueued_ = std::move(f); }

  private:
    void Routes();
    // The board page's reply: kept until the store changes (see Store::ChangeMark).
    std::string BoardReply(int station, int offset, int limit);
    Store& store_;
    const ServerOptions& options_;
    std::unique_ptr<httplib::Server> http_;
    RateLimiter byToken_, byAddress_;
    std::function<void()> onEnqueued_;
    int port_ = 0;
    std::mutex boardsMutex_;
    int64_t boardsMark_ = -1;                              // the store's change mark of the replies kept
    std::unordered_map<std::string, std::string> boards_;  // "station/offset/limit" -> reply
    std::unordered_map<int, int64_t> totals_;              // station -> players on its board
};

// The verifying workers of one process: one thread per channel of the verifier process.
class Workers {
  public:
    Workers(Store& store, VerifierProcess& verifier, const ServerOptions& options, int count);
    ~Workers();
    void Start();
    void Stop();
    void Wake();

  private:
    void Loop(int channel);
    Store& store_;
    VerifierProcess& verifier_;
    const ServerOptions& options_;
    int count_;
    std::string id_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
};

// The page at "/".
extern const char* const kServerPage;
