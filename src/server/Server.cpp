// The leaderboard server's API routes, rate limits, workers and options.
#include "server/Server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/StoreSql.h"
#include "server/Verifier.h"

using nlohmann::json;

namespace {

// The steady clock never steps back, so the rate limiter can subtract two readings. Its zero point
// is arbitrary, which makes the value meaningless outside this process.
double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Lease ends are stored and compared by other processes, so they need wall-clock time, and
// machines sharing a queue need clocks that roughly agree.
int64_t EpochSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The "error" key is what api() in the web page reads to show the message.
void Error(httplib::Response& res, int status, const std::string& message) {
    Reply(res, status, json{{"error", message}});
}

// A whole decimal number in [lo, hi]; false otherwise.
bool Number(const std::string& text, long long lo, long long hi, long long& out) {
    // 18 digits stay below 10^18 and so cannot overflow a long long, whatever the length of the
    // digits matched in a path. Leading zeros are accepted: "042" gives 42.
    if (text.empty() || text.size() > 18) return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    out = v;
    return true;
}

json EntryJson(const BoardEntry& e) {
    json j{{"player", e.player}, {"run", e.run},         {"station", e.station},
           {"score", e.score},   {"outcome", e.outcome}, {"date", e.date}};
    // Ranks start at 1; 0 stands for no rank, as in a player's list of bests.
    if (e.rank > 0) j["rank"] = e.rank;
    return j;
}

}  // namespace

// The store and the rate limiter are given this hash and never the token itself. SHA-256 yields 32
// bytes, so the result has 64 lowercase hex digits.
std::string TokenHash(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // The high half comes first: byte 0xa3 becomes "a3".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Accepts printable ASCII of 1 to 16 bytes. Spaces are fine inside a name but not at its ends,
// where two different names would look alike.
bool ValidPlayerName(const std::string& name) {
    if (name.empty() || name.size() > 16 || name.front() == ' ' || name.back() == ' ') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

bool ValidToken(const std::string& token) {
    if (token.size() < 16 || token.size() > 128) return false;
    // std::isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    for (char c : token)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

// A token bucket per key: it holds up to perMinute_ tokens, refills evenly, and each accepted call
// costs one. Returns 0 when the call may go ahead, otherwise the seconds to wait.
int RateLimiter::Take(const std::string& key) {
    const double now = NowSeconds();
    const double rate = perMinute_ / 60.0;
    std::lock_guard<std::mutex> lock(mutex_);
    // The sweep walks the whole map under the lock, so it runs only above this size. Erasing a
    // full bucket changes nothing, since a new one starts full as well.
    if (buckets_.size() > 100000) {
        // Forget the keys that have refilled: they hold nothing.
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = it->second.tokens + (now - it->second.at) * rate >= perMinute_ ? buckets_.erase(it)
                                                                                : std::next(it);
    }
    // A new key starts with a full bucket and may spend its whole minute's allowance at once.
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(perMinute_), now});
    Bucket& b = it->second;
    // Tokens are topped up only when the key is used, from the time passed since the last use, and
    // capped so that a long idle time saves up no more than one minute's worth.
    b.tokens = std::min<double>(perMinute_, b.tokens + (now - b.at) * rate);
    b.at = now;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    // Rounded up to a whole second or more: at 6 per minute the rate is 0.1 per second, so with
    // 0.5 tokens left the wait is 0.5 / 0.1 + 1 = 6 seconds.
    return static_cast<int>((1 - b.tokens) / rate) + 1;
}

Api::Api(Store& store, const ServerOptions& options)
    : store_(store),
      options_(options),
      http_(std::make_unique<httplib::Server>()),
      byToken_(options.submitsPerMinuteToken),
      byAddress_(options.submitsPerMinuteAddress) {
    // The extra 4096 bytes let a slightly oversized upload through to CheckRunUpload, which
    // answers with the sizes in words; anything larger is refused by the HTTP library.
    http_->set_payload_max_length(options.limits.maxBytes + 4096);
    http_->set_read_timeout(15, 0);
    http_->set_write_timeout(15, 0);
    http_->set_keep_alive_max_count(1000);
    http_->set_tcp_nodelay(true);
    Routes();
}

// Defined here, where httplib.h is included, because deleting the server through its unique_ptr
// needs the complete type.
Api::~Api() = default;

bool Api::Bind(std::string& error) {
    // Port 0 lets the system choose, and port_ then holds the port it chose. A fixed port is bound
    // on the next line, and both ways report failure as -1.
    port_ = options_.port == 0 ? http_->bind_to_any_port(options_.host) : options_.port;
    if (options_.port != 0 && !http_->bind_to_port(options_.host, options_.port)) port_ = -1;
    if (port_ < 0) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    return true;
}

// Blocks until Stop is called from another thread, and needs a successful Bind first.
void Api::Serve() {
    http_->listen_after_bind();
}

void Api::Stop() {
    http_->stop();
}

void Api::Routes() {
    httplib::Server& s = *http_;
    // Catches what a route throws, a store failure above all. The details go to standard error and
    // the client gets only a general message.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "vexmoor-server: %s\n", what.c_str());
        Error(res, 500, "the server could not answer");
    });

    // The checks run from cheap to costly: header fields, rate limits, the bytes, a parse, and
    // only then the store. A refused upload therefore neither claims a name nor takes a place in
    // the queue.
    s.Post("/api/runs", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.get_header_value("X-Vexmoor-Name");
        const std::string token = req.get_header_value("X-Vexmoor-Token");
        if (!ValidPlayerName(name))
            return Error(res, 400, "the name (header X-Vexmoor-Name) must be 1 to 16 printable characters");
        if (!ValidToken(token))
            return Error(res, 400,
                         "the token (header X-Vexmoor-Token) must be 16 to 128 letters, digits, - or _");
        const std::string hash = TokenHash(token);
        int wait = byToken_.Take(hash);
        // Asked only when the token's bucket agreed, so a call refused there costs its address
        // nothing.
        if (wait == 0) wait = byAddress_.Take(req.remote_addr);
        if (wait > 0) {
            res.set_header("Retry-After", std::to_string(wait));
            return Error(res, 429, "too many runs sent; try again in " + std::to_string(wait) + " s");
        }
        std::string reason;
        if (!CheckRunUpload(req.body, options_.limits, reason))
            return Error(res, req.body.size() > options_.limits.maxBytes ? 413 : 422, reason);
        RunFile header;
        // The parsed header is not used further: this step turns away unreadable files, and the
        // queue receives the body exactly as it was sent.
        if (!ParseRunFile(req.body, header, reason, true))
            return Error(res, 422, "the run file cannot be read: " + reason);
        if (store_.QueueDepth() >= options_.queueMax) {
            res.set_header("Retry-After", "60");
            return Error(res, 503, "the verification queue is full; try again later");
        }
        // Comes after the queue check, so a full queue does not reserve a name for a run that was
        // never taken.
        if (store_.ClaimName(name, hash) == NameClaim::Taken)
            return Error(res, 409, "the name \"" + name + "\" belongs to another player");
        const int64_t id = store_.Enqueue(name, req.body, NowText());
        // Called after the run is stored, so that whoever it wakes can already find it. The
        // callback is optional.
        if (onEnqueued_) onEnqueued_();
        res.set_header("Location", "/api/runs/" + std::to_string(id));
        // 202, because the verdict is still open; the client follows the Location header to learn
        // it.
        Reply(res, 202, json{{"id", id}, {"status", "queued"}});
    });

    s.Get(R"(/api/runs/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        long long id = 0;
        // The route's pattern accepts any number of digits; ids too large for Number get the same
        // 404 as missing ones.
        if (!Number(req.matches[1], 1, INT64_MAX / 10, id)) return Error(res, 404, "no such run");
        const auto run = store_.Run(id);
        if (!run) return Error(res, 404, "no such run");
        json j{
            {"id", run->id}, {"status", run->status}, {"player", run->player}, {"submitted", run->submitted}};
        // The fields depend on the status, so a queued run shows neither a reason nor a result.
        if (run->status == "rejected") j["reason"] = run->reason;
        if (run->status == "verified") {
            j["station"] = run->station;
            j["score"] = run->score;
            j["outcome"] = run->outcome;
            j["date"] = run->date;
            j["rank"] = run->rank;
        }
        Reply(res, 200, j);
    });

    s.Get(R"(/api/runs/(\d+)/file)", [this](const httplib::Request& req, httplib::Response& res) {
        long long id = 0;
        if (!Number(req.matches[1], 1, INT64_MAX / 10, id)) return Error(res, 404, "no such run");
        const auto file = store_.RunFileText(id);
        if (!file) return Error(res, 404, "no such run");
        res.set_header("Content-Disposition", "attachment; filename=\"run-" + std::to_string(id) + ".run\"");
        res.set_content(*file, "text/plain; charset=utf-8");
    });

    s.Get(R"(/api/stations/(\d+)/board)", [this](const httplib::Request& req, httplib::Response& res) {
        // The defaults, first page and ten entries, hold when the query leaves a parameter out; a
        // parameter that is present but malformed is an error.
        long long station = 0, offset = 0, limit = 10;
        if (!Number(req.matches[1], 1, 999, station))
            return Error(res, 404, "stations are numbered 1 to 999");
        if (req.has_param("offset") && !Number(req.get_param_value("offset"), 0, 1000000, offset))
            return Error(res, 400, "offset must be a number from 0");
        if (req.has_param("limit") && !Number(req.get_param_value("limit"), 1, 100, limit))
            return Error(res, 400, "limit must be a number from 1 to 100");
        res.status = 200;
        res.set_content(
            BoardReply(static_cast<int>(station), static_cast<int>(offset), static_cast<int>(limit)),
            "application/json");
    });

    // The pattern takes the rest of the path, slashes included, because a slash is a printable
    // character that a name may contain.
    s.Get(R"(/api/players/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (!ValidPlayerName(name)) return Error(res, 404, "no such player");
        const auto bests = store_.PlayerBests(name);
        if (!bests) return Error(res, 404, "no such player");
        json list = json::array();
        for (const BoardEntry& e : *bests) list.push_back(EntryJson(e));
        Reply(res, 200, json{{"player", name}, {"best", list}});
    });

    s.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
        if (!store_.Healthy()) return Error(res, 503, "the store does not answer");
        // SchemaVersion asks the store again, so a failure at this point ends in the exception
        // handler's 500, not in the 503 above.
        Reply(res, 200, json{{"status", "ok"}, {"schema", store_.SchemaVersion()}});
    });

    s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        // The numbers come from the store on each request, so they outlast a restart and cover
        // every process that shares the store.
        const StoreStats st = store_.Stats();
        std::ostringstream out;
        out << "# HELP vexmoor_queue_depth Runs waiting for or under verification.\n"
            << "# TYPE vexmoor_queue_depth gauge\n"
            << "vexmoor_queue_depth " << st.queued + st.verifying << "\n"
            << "# HELP vexmoor_runs_verified_total Runs whose replay proved their claims.\n"
            << "# TYPE vexmoor_runs_verified_total counter\n"
            << "vexmoor_runs_verified_total " << st.verified << "\n"
            << "# HELP vexmoor_runs_rejected_total Runs refused after verification.\n"
            << "# TYPE vexmoor_runs_rejected_total counter\n"
            << "vexmoor_runs_rejected_total " << st.rejected << "\n"
            << "# HELP vexmoor_verification_seconds Wall time spent verifying runs.\n"
            << "# TYPE vexmoor_verification_seconds summary\n"
            << "vexmoor_verification_seconds_sum " << st.verifySeconds << "\n"
            << "vexmoor_verification_seconds_count " << st.verified + st.rejected << "\n";
        res.set_content(out.str(), "text/plain; version=0.0.4");
    });

    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kServerPage, "text/html; charset=utf-8");
    });
    // Without a directory the page's request for /play/index.html fails, and its watch links
    // become downloads.
    if (!options_.webDir.empty()) s.set_mount_point("/play", options_.webDir);
}

std::string Api::BoardReply(int station, int offset, int limit) {
    // Boards are read far more often than runs are verified: a page stays kept until anything is
    // committed to the store, which costs a look at its change mark instead of ranking every player.
    constexpr size_t kKeptPages = 4096;
    // Without a mark there is no way to tell when a page is stale, so nothing is looked up or kept
    // and each call asks the store.
    const std::optional<int64_t> mark = store_.ChangeMark();
    const std::string key =
        std::to_string(station) + "/" + std::to_string(offset) + "/" + std::to_string(limit);
    std::optional<int64_t> total;  // the station's, when another page already counted it
    if (mark) {
        std::lock_guard<std::mutex> lock(boardsMutex_);
        // Tests for any difference, not for a larger mark. One change drops the pages and totals
        // of every station.
        if (*mark != boardsMark_) {
            boards_.clear();
            totals_.clear();
            boardsMark_ = *mark;
        }
        const auto it = boards_.find(key);
        if (it != boards_.end()) return it->second;
        const auto counted = totals_.find(station);
        if (counted != totals_.end()) total = counted->second;
    }
    // Counting the players costs a look at every verified run of the station; the pages of one station
    // share the count.
    BoardPage page;
    if (total) {
        // Runs without boardsMutex_, so a slow query does not hold up requests for pages already
        // kept.
        page.entries = store_.Board(station, offset, limit);
        page.total = *total;
    } else {
        page = store_.BoardWithSize(station, offset, limit);
    }
    json entries = json::array();
    for (const BoardEntry& e : page.entries) entries.push_back(EntryJson(e));
    std::string reply = json{
        {"station", station},
        {"offset", offset},
        {"limit", limit},
        {"total", page.total},
        {"entries",
         entries}}.dump();
    if (mark) {
        // Kept under the mark read before the page: a commit in between only makes it go sooner.
        std::lock_guard<std::mutex> lock(boardsMutex_);
        // Another request may have moved boardsMark_ on during the query; this reply is then
        // returned but not kept among pages of a different mark.
        if (*mark == boardsMark_) {
            // A full cache is emptied whole instead of tracking which page is oldest. The totals
            // stay, as they hold at most one number per station.
            if (boards_.size() >= kKeptPages) boards_.clear();
            boards_[key] = reply;
            totals_[station] = page.total;
        }
    }
    return reply;
}

Workers::Workers(Store& store, VerifierProcess& verifier, const ServerOptions& options, int count)
    : store_(store), verifier_(verifier), options_(options), count_(count) {
    char host[256] = {};
    // One byte short of the buffer, so the zeroed last byte still ends the text if a long host
    // name is cut off.
    gethostname(host, sizeof host - 1);
    id_ = std::string(host) + ":" + std::to_string(getpid());
}

Workers::~Workers() {
    Stop();
}

void Workers::Start() {
    // Each thread gets its own channel number by value; a reference to i would change under it.
    for (int i = 0; i < count_; ++i) threads_.emplace_back([this, i] { Loop(i); });
}

void Workers::Stop() {
    // Set before the notify, so that woken threads see it. A thread in the middle of a job
    // finishes it first, so the joins can take as long as a verification.
    stop_ = true;
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    // Lets Stop be called again, as the destructor does after an explicit Stop, without joining a
    // thread twice.
    threads_.clear();
}

void Workers::Wake() {
    wake_.notify_all();
}

void Workers::Loop(int channel) {
    // Host, process and channel together, such as "box:4711:0", keep lease owners apart across
    // machines and threads. Claim and Finish must be given the same text.
    const std::string me = id_ + ":" + std::to_string(channel);
    while (!stop_) {
        std::optional<Job> job;
        try {
            // A failed claim is logged and leaves job empty, so it takes the same pause as an
            // empty queue instead of retrying in a tight loop.
            job = store_.Claim(me, EpochSeconds(), options_.leaseSeconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vexmoor-server: claiming a run: %s\n", e.what());
        }
        if (!job) {
            std::unique_lock<std::mutex> lock(mutex_);
            // The timeout finds runs queued by other processes, which cannot signal this one, and
            // limits the delay if Wake comes just before the wait. A spurious wake-up costs one
            // extra claim.
            wake_.wait_for(lock, std::chrono::milliseconds(250));
            continue;
        }
        Verdict v;
        // Ends runs that keep being claimed without a verdict, for example because they take their
        // process down. With a limit of 3, a job at attempt 3 is still verified and one at attempt
        // 4 is given the reason below.
        if (job->attempts > options_.maxAttempts) {
            v.reason = "the run could not be verified in " + std::to_string(options_.maxAttempts) + " tries";
        } else {
            try {
                // The channel number goes along with the file, and no two threads of this object
                // share one.
                v = verifier_.Verify(channel, job->file);
            } catch (const std::exception& e) {
                // Without its verifier this process cannot work; the run goes back to the queue when its
                // lease ends.
                std::fprintf(stderr, "vexmoor-server: %s\n", e.what());
                // Ends the process at once, without static destructors and without waiting for the
                // other channels.
                std::_Exit(1);
            }
        }
        try {
            // The result is ignored: if no row changed there is nothing left to do here, and the
            // loop moves on to the next job.
            store_.Finish(job->id, me, v, NowText());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vexmoor-server: storing a verdict: %s\n", e.what());
        }
    }
}
