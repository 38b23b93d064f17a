// The leaderboard's store: players, runs and the verification queue, the same schema on SQLite and
// PostgreSQL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One run as the store keeps it. station, score, outcome and date are what the replay produced (empty
// until the run is verified); the file is what was uploaded.
struct StoredRun {
    int64_t id = 0;
    std::string player;
    std::string status;  // queued, verifying, verified, rejected
    std::string reason;  // why it was rejected
    int station = 0, score = 0;
    std::string outcome, date;  // date: when the game ended (UTC), from the verified run
    std::string submitted;      // when it was uploaded (UTC)
    int rank = 0;               // verified runs: where it stands on its station's board
};

struct BoardEntry {
    int rank = 0;
    std::string player;
    int64_t run = 0;
    int station = 0, score = 0;
    std::string outcome, date;
};

// A job handed to a worker: the run's id and its file.
struct Job {
    int64_t id = 0;
    std::string file;
    int attempts = 0;  // claims so far, this one included
};

// What a verification concluded.
struct Verdict {
    bool verified = false;
    std::string reason;  // rejected: why
    int station = 0, score = 0;
    std::string outcome, date;
    double seconds = 0;      // wall time of the verification
    double cpuSeconds = 0;   // CPU time of the process that replayed it (not stored)
    double gameSeconds = 0;  // game time replayed
};

// A page of a station's board and the number of players on the whole board.
struct BoardPage {
    std::vector<BoardEntry> entries;
    int64_t total = 0;
};

struct StoreStats {
    int64_t queued = 0, verifying = 0, verified = 0, rejected = 0;
    double verifySeconds = 0;  // summed over the verified and rejected runs
};

enum class NameClaim { Ok, Taken };

class Store {
  public:
    virtual ~Store() = default;
    // Brings the schema to the current version (idempotent, safe with several processes starting).
    virtual void Migrate() = 0;
    virtual int SchemaVersion() = 0;
    // The player of that name, made for this token hash when the name is new; Taken when another token
    // holds it.
    virtual NameClaim ClaimName(const std::string& name, const std::string& tokenHash) = 0;
    // Adds a queued run of the player's; its id.
    virtual int64_t Enqueue(const std::string& name, const std::string& file, const std::string& now) = 0;
    // The oldest queued run, or one whose lease has ended, now leased to `worker` until nowEpoch + lease.
    virtual std::optional<Job> Claim(const std::string& worker, int64_t nowEpoch, int leaseSeconds) = 0;
    // Stores the verdict of a job this worker still holds; false when its lease was lost meanwhile.
    virtual bool Finish(int64_t id, const std::string& worker, const Verdict& verdict,
                        const std::string& now) = 0;
    virtual std::optional<StoredRun> Run(int64_t id) = 0;
    virtual std::optional<std::string> RunFileText(int64_t id) = 0;
    // The best verified run of each player on the station, best first (ties: the earlier run first).
    virtual std::vector<BoardEntry> Board(int station, int offset, int limit) = 0;
    virtual int64_t BoardSize(int station) = 0;
    // Board and BoardSize together (on SQLite from the same commit).
    virtual BoardPage BoardWithSize(int station, int offset, int limit) {
        BoardPage page;
        page.entries = Board(station, offset, limit);
        page.total = BoardSize(station);
        return page;
    }
    // A number that changes whenever anything was committed to the store since it was last asked, by this
    // process or any other; nullopt when the store cannot tell cheaply (then nothing read may be kept).
    virtual std::optional<int64_t> ChangeMark() { return std::nullopt; }
    // The player's best verified run on each station, by station; nullopt for an unknown player.
    virtual std::optional<std::vector<BoardEntry>> PlayerBests(const std::string& name) = 0;
    virtual StoreStats Stats() = 0;
    // Queued and verifying runs.
    virtual int64_t QueueDepth() = 0;
    virtual bool Healthy() = 0;
};

// "sqlite:PATH", a plain path, or "postgresql://..." / "postgres://...". Throws std::runtime_error with the
// reason when the store cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& where);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url);
