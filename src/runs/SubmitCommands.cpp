// --submit and --leaderboard: the framework's HTTP request, driven to its end here, against the server's API.
#include "runs/SubmitCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/Files.h"
#include "net/AsyncEvent.h"
#include "net/Http.h"
#include "runs/RunStore.h"

using nlohmann::json;

namespace {

// Sends run files to a leaderboard server and prints a station's board, blocking the caller until
// the answers are in. ServerClientCommand parses the whole command line before anything goes out;
// Submit then picks the files, gets the token, posts each run and polls for its verdict, while
// Leaderboard makes a single GET. Both go through Request, which turns the event-driven HTTP
// client into a plain call that returns an Answer. Two files in the current directory carry state
// from one program run to the next: the player's token and the list of runs each server has
// accepted.
constexpr const char* kTokenFile = ".vexmoor-token";     // beside the saved state
constexpr const char* kSentFile = ".vexmoor-submitted";  // "SERVER FILE" per line
constexpr const char* kDefaultServer = "http://127.0.0.1:8420";

// Callers test for a negative status before comparing HTTP codes such as 200 or 202. retryAfter
// stays empty when the header is absent.
struct Answer {
    int status = -1;  // -1: no answer
    std::string body;
    std::string retryAfter;
};

// The client is given the address of a Waiter on Request's stack, so Request must not return
// before done is set.
class Waiter : public c_IOnHttpRequestComplete {
  public:
    bool done = false;
    void p_OnHttpRequestComplete(c_HttpRequest*) override { done = true; }
};

// One request through the framework's client, its async events run here until it finishes (its own
// deadlines end it when the server is silent or slow).
Answer Request(const std::string& method, const std::string& url,
               const std::vector<std::pair<std::string, std::string>>& headers, const std::string* body) {
    Waiter waiter;
    c_HttpRequest* request = new c_HttpRequest();
    // The wait loop below has no time limit of its own; it relies on these two to end.
    request->quietLimitMs = 10000;
    request->wholeLimitMs = 30000;
    request->p_Open(String(method), String(url), &waiter);
    for (const auto& [name, value] : headers) request->p_SetHeader(String(name), String(value));
    // Null means no body at all, as for a GET; an empty string would still be sent as a body.
    if (body)
        request->p_Send2(String::FromUtf8(*body), "text/plain; charset=utf-8", "utf8");
    else
        request->p_Send();
    while (!waiter.done) {
        bb_asyncevent_UpdateAsyncEvents();
        // Checked again so that a request completed by the call above returns without one more
        // sleep.
        if (!waiter.done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Answer a;
    a.status = request->p_Status();
    a.body = request->p_ResponseText().ToUtf8();
    for (int i = 0; request->lines && i < request->lines->p_Length(); ++i) {
        const std::string line = request->lines->p_Get(i).ToUtf8();
        // The name matches in either case and is 12 characters with its colon: "Retry-After: 30"
        // skips the space at index 12 and gives "30", as does "Retry-After:30".
        if (strncasecmp(line.c_str(), "Retry-After:", 12) == 0)
            a.retryAfter = line.substr(12 + (line.size() > 12 && line[12] == ' '));
    }
    // The request may still have socket work queued, so it lives to the end of the program; the list keeps
    // it reachable for the leak checker.
    static auto* const kFinished = new std::vector<c_HttpRequest*>();
    kFinished->push_back(request);
    return a;
}

// A body of {"error":"busy"} gives "busy"; an HTML page sent with status 502 gives "the server
// answered 502".
std::string ErrorOf(const Answer& a) {
    // The false turns exceptions off: text that is not JSON gives a discarded value, which fails
    // is_object().
    const json j = json::parse(a.body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"];
    return "the server answered " + std::to_string(a.status);
}

std::string Unreachable(const std::string& server) {
    return "the server " + server + " cannot be reached or did not answer in time";
}

// ok tells an empty file from one that could not be read, since both return an empty string.
std::string ReadWhole(const std::string& path, bool& ok) {
    // Bounded and never waiting: a named pipe or a device given as a run is refused, not read.
    FileReadResult r = ReadFileBounded(path, kRunMaxBytes);
    ok = r.status == FileReadStatus::kOk;
    return ok ? std::move(r.bytes) : std::string();
}

// The player's token: made once, random, readable by the player only.
bool Token(std::string& token, std::string& error) {
    bool ok = false;
    token = ReadWhole(kTokenFile, ok);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    // Line ends are stripped before the length is judged. A missing or shorter token falls through
    // to a new one, which replaces the file.
    if (ok && token.size() >= 16) return true;
    unsigned char bytes[24];
    std::ifstream random("/dev/urandom", std::ios::binary);
    if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        error = "no random numbers for a token";
        return false;
    }
    static const char* hex = "0123456789abcdef";
    token.clear();
    // Each byte gives two digits, high half first, so 0xa7 becomes "a7" and 24 bytes make 48
    // characters, well over the 16 asked for above.
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    // Kept before its first use: a failure here stops the submission, as runs would otherwise go
    // out under a token the next start does not have.
    const FileWriteResult kept = WriteFileReplacing(kTokenFile, token + "\n", 0600);
    if (kept.code != 0) {
        error = std::string("cannot keep the token in ") + kTokenFile + ": " + std::strerror(kept.error);
        return false;
    }
    return true;
}

std::set<std::string> SentRuns(const std::string& server) {
    std::set<std::string> sent;
    // One short line per run sent; a file past the bound (or no regular file) counts as nothing sent yet,
    // so the best runs are sent once more rather than never.
    FileReadResult r = ReadFileBounded(kSentFile, 16u << 20);
    std::istringstream in(r.status == FileReadStatus::kOk ? r.bytes : std::string());
    std::string line;
    while (std::getline(in, line)) {
        const size_t sp = line.find(' ');
        if (sp != std::string::npos && line.substr(0, sp) == server) sent.insert(line.substr(sp + 1));
    }
    return sent;
}

// The file is written with its "runs/" prefix, just as BestRuns returns it; Submit compares the
// whole string.
void MarkSent(const std::string& server, const std::string& file) {
    std::ofstream out(kSentFile, std::ios::app);
    out << server << ' ' << file << '\n';
}

// The best kept run of each station (the earlier on a tie), by station.
std::vector<std::string> BestRuns() {
    // Points into runs below, which must not change while the map is in use.
    std::map<int, const RunEntry*> best;
    const std::vector<RunEntry> runs = ListRuns("runs");
    for (const RunEntry& r : runs) {
        auto it = best.find(r.header.station);
        // ListRuns gives the oldest first, so the strict comparison keeps the earlier run on a
        // tie: scores 500, 700, 700 leave the second.
        if (it == best.end() || r.header.score > it->second->header.score) best[r.header.station] = &r;
    }
    std::vector<std::string> out;
    for (const auto& [station, r] : best) out.push_back("runs/" + r->file);
    return out;
}

// Files named by the caller are sent every time and not recorded; only with none named are the
// best kept runs chosen, those already sent skipped and new ones marked.
int Submit(const std::string& server, const std::string& name, std::vector<std::string> files, std::FILE* out,
           std::FILE* err) {
    // Taken before files is filled below, as it also decides whether accepted runs are marked.
    const bool kept = files.empty();
    std::set<std::string> sent;
    if (kept) {
        sent = SentRuns(server);
        for (const std::string& f : BestRuns())
            if (!sent.count(f)) files.push_back(f);
        if (files.empty()) {
            std::fprintf(out, "no kept runs left to send to %s\n", server.c_str());
            return 0;
        }
    }
    std::string token, error;
    // Comes after the check for nothing to send, so that case never creates a token.
    if (!Token(token, error)) {
        std::fprintf(err, "vexmoor: %s\n", error.c_str());
        return 1;
    }
    int rc = 0;
    for (const std::string& file : files) {
        bool ok = false;
        const std::string text = ReadWhole(file, ok);
        if (!ok) {
            std::fprintf(out, "%s: cannot be read, or is larger than a run file can be\n", file.c_str());
            rc = 1;
            continue;
        }
        const Answer a = Request("POST", server + "/api/runs",
                                 {{"X-Vexmoor-Name", name}, {"X-Vexmoor-Token", token}}, &text);
        // With no answer the remaining files are not tried, as each could wait out the full time
        // limit again.
        if (a.status < 0) {
            std::fprintf(out, "%s: %s\n", file.c_str(), Unreachable(server).c_str());
            return 1;
        }
        if (a.status != 202) {
            std::fprintf(out, "%s: refused: %s%s\n", file.c_str(), ErrorOf(a).c_str(),
                         a.retryAfter.empty() ? "" : (" (try again in " + a.retryAfter + " s)").c_str());
            rc = 1;
            // These three codes end the whole batch; after another refusal the next file still
            // gets its turn.
            if (a.status == 429 || a.status == 503 || a.status == 409) return rc;
            continue;
        }
        // Marked on acceptance, before the verdict, so a run later rejected or still queued is not
        // picked again for this server.
        if (kept) MarkSent(server, file);
        const json queued = json::parse(a.body, nullptr, false);
        const long long id = queued.is_object() ? queued.value("id", 0LL) : 0;
        // The verdict usually comes within seconds; after a minute the run stays queued on the server.
        json run;
        // 120 rounds with half a second between them make the minute, plus the time of the
        // requests. A failed poll just leads to the next round.
        for (int i = 0; i < 120; ++i) {
            const Answer s = Request("GET", server + "/api/runs/" + std::to_string(id), {}, nullptr);
            run = json::parse(s.body, nullptr, false);
            // is_object() has to come before the lookups, because indexing a discarded value by
            // key throws.
            if (s.status == 200 && run.is_object() &&
                (run["status"] == "verified" || run["status"] == "rejected"))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        const std::string status = run.is_object() ? run.value("status", "queued") : "queued";
        if (status == "verified") {
            std::fprintf(out, "%s: verified: station %d, score %d, %s, rank %d\n", file.c_str(),
                         run.value("station", 0), run.value("score", 0), run.value("outcome", "").c_str(),
                         run.value("rank", 0));
        } else if (status == "rejected") {
            std::fprintf(out, "%s: rejected: %s\n", file.c_str(), run.value("reason", "").c_str());
            rc = 1;
        } else {
            // Still waiting is no failure: rc keeps its value.
            std::fprintf(out, "%s: queued as run %lld at %s\n", file.c_str(), id, server.c_str());
        }
    }
    return rc;
}

int Leaderboard(const std::string& server, int station, std::FILE* out) {
    const Answer a =
        Request("GET", server + "/api/stations/" + std::to_string(station) + "/board?limit=10", {}, nullptr);
    if (a.status < 0) {
        std::fprintf(out, "%s\n", Unreachable(server).c_str());
        return 1;
    }
    const json board = json::parse(a.body, nullptr, false);
    // contains() guards the lookup after it, since a const json must not be indexed with a missing
    // key.
    if (a.status != 200 || !board.is_object() || !board.contains("entries") || !board["entries"].is_array()) {
        std::fprintf(out, "the server refused: %s\n", ErrorOf(a).c_str());
        return 1;
    }
    std::fprintf(out, "Station %d, top ten at %s\n", station, server.c_str());
    if (board["entries"].empty()) std::fprintf(out, "  no verified runs yet\n");
    for (const json& e : board["entries"])
        std::fprintf(out, "%3d  %-16s %8d  %-8s  %s\n", e.value("rank", 0), e.value("player", "").c_str(),
                     e.value("score", 0), e.value("outcome", "").c_str(), e.value("date", "").c_str());
    return 0;
}

}  // namespace

bool IsServerClientCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--submit") == 0 || std::strcmp(argv[i], "--leaderboard") == 0) return true;
    return false;
}

int ServerClientCommand(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const char* env = std::getenv("VEXMOOR_SERVER");
    // An empty VEXMOOR_SERVER counts as unset; --server overrides both.
    std::string server = env && *env ? env : kDefaultServer, name;
    std::vector<std::string> files;
    bool submit = false;
    int station = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option with a missing or empty value matches no branch below and ends in the usage
        // error.
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
        if (arg == "--server" && hasValue) {
            server = argv[++i];
        } else if (arg == "--name" && hasValue) {
            name = argv[++i];
        } else if (arg == "--leaderboard" && hasValue) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // "12x" leaves end at the x and is refused; a number too large for long is clamped by
            // strtol and fails the range.
            if (*end || n < 1 || n > 999) {
                std::fprintf(err, "vexmoor: --leaderboard takes a station number, 1 to 999\n");
                return 2;
            }
            station = static_cast<int>(n);
        } else if (arg == "--submit") {
            // Bare words count as run files only from here on; one before --submit is a usage
            // error.
            submit = true;
        } else if (submit && !arg.empty() && arg[0] != '-') {
            files.push_back(arg);
        } else {
            std::fprintf(err,
                         "vexmoor: usage: vexmoor [--server URL] --name NAME --submit [RUN...]\n"
                         "               vexmoor [--server URL] --leaderboard N\n");
            return 2;
        }
    }
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.rfind("http://", 0) != 0) {
        std::fprintf(err, "vexmoor: the server must be an http:// URL, not %s\n", server.c_str());
        return 2;
    }
    int rc = 0;
    if (submit) {
        if (name.empty()) {
            std::fprintf(err, "vexmoor: give the name to send the runs under with --name NAME\n");
            return 2;
        }
        rc = Submit(server, name, files, out, err);
    }
    // Both commands may be given together: the board is fetched after the runs are sent, and the
    // higher exit code wins.
    if (station > 0) rc = std::max(rc, Leaderboard(server, station, out));
    std::fflush(out);
    return rc;
}
