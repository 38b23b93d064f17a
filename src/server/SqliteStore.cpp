// The store on SQLite: one file in WAL mode, one connection per process behind a lock, bound parameters only.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "server/Schema.h"
#include "server/Store.h"
#include "server/StoreSql.h"

namespace {

class Stmt {
  public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& Bind(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Stmt& Bind(int i, double v) {
        sqlite3_bind_double(s_, i, v);
        return *this;
    }
    Stmt& Bind(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& BindNull(int i) {
        sqlite3_bind_null(s_, i);
        return *this;
    }
    // True with a row, false when done.
    bool Step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
    double Real(int c) const { return sqlite3_column_double(s_, c); }
    bool Null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    std::string Text(int c) const {
        const void* p = sqlite3_column_blob(s_, c);
        const int n = sqlite3_column_bytes(s_, c);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// "?" placeholders for the shared statements written with $1, $2, ...: SQLite numbers "?NNN" the same way.
std::string Q(const char* sql) {
    std::string out;
    for (const char* p = sql; *p; ++p) out += *p == '$' ? '?' : *p;
    return out;
}

class SqliteStore : public Store {
  public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 10000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    void Migrate() override {
        std::lock_guard<std::mutex> lock(mutex_);
        Exec("BEGIN IMMEDIATE");
        try {
            Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            int64_t version = 0;
            {
                Stmt s(db_, "SELECT version FROM schema_version");
                if (s.Step()) {
                    version = s.Int(0);
                } else {
                    Exec("INSERT INTO schema_version (version) VALUES (0)");
                }
            }
            const auto migrations = SchemaMigrations({"INTEGER PRIMARY KEY", "BLOB"});
            for (size_t v = static_cast<size_t>(version); v < migrations.size(); ++v) {
                for (const std::string& sql : migrations[v]) Exec(sql.c_str());
                Stmt(db_, "UPDATE schema_version SET version = ?")
                    .Bind(1, static_cast<int64_t>(v + 1))
                    .Step();
            }
            Exec("COMMIT");
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
    }

    int SchemaVersion() override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, "SELECT version FROM schema_version");
        return s.Step() ? static_cast<int>(s.Int(0)) : 0;
    }

    NameClaim ClaimName(const std::string& name, const std::string& tokenHash) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt(db_, Q(kSqlInsertPlayer).c_str()).Bind(1, name).Bind(2, tokenHash).Bind(3, NowText()).Step();
        Stmt s(db_, Q(kSqlPlayerToken).c_str());
        s.Bind(1, name);
        return s.Step() && s.Text(0) == tokenHash ? NameClaim::Ok : NameClaim::Taken;
    }

    int64_t Enqueue(const std::string& name, const std::string& file, const std::string& now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, Q(kSqlEnqueue).c_str());
        s.BindBlob(1, file).Bind(2, now).Bind(3, name);
        if (!s.Step()) throw std::runtime_error("the run was not stored");
        return s.Int(0);
    }

    std::optional<Job> Claim(const std::string& worker, int64_t nowEpoch, int leaseSeconds) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Exec("BEGIN IMMEDIATE");
        try {
            std::optional<Job> job;
            {
                Stmt s(db_, Q(kSqlClaimSqlite).c_str());
                s.Bind(1, worker).Bind(2, nowEpoch + leaseSeconds).Bind(3, nowEpoch);
                if (s.Step()) job = Job{s.Int(0), s.Text(1), static_cast<int>(s.Int(2))};
            }
            Exec("COMMIT");
            return job;
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
    }

    bool Finish(int64_t id, const std::string& worker, const Verdict& v, const std::string& now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, Q(kSqlFinish).c_str());
        s.Bind(1, std::string(v.verified ? "verified" : "rejected"));
        if (v.verified) {
            s.BindNull(2).Bind(3, static_cast<int64_t>(v.station)).Bind(4, static_cast<int64_t>(v.score));
            s.Bind(5, v.outcome).Bind(6, v.date);
        } else {
            s.Bind(2, v.reason).BindNull(3).BindNull(4).BindNull(5).BindNull(6);
        }
        s.Bind(7, now).Bind(8, v.seconds).Bind(9, v.gameSeconds).Bind(10, id).Bind(11, worker);
        s.Step();
        return sqlite3_changes(db_) == 1;
    }

    std::optional<StoredRun> Run(int64_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, Q(kSqlRun).c_str());
        s.Bind(1, id);
        if (!s.Step()) return std::nullopt;
        StoredRun r;
        r.id = s.Int(0);
        r.player = s.Text(1);
        r.status = s.Text(2);
        r.reason = s.Text(3);
        r.station = static_cast<int>(s.Int(4));
        r.score = static_cast<int>(s.Int(5));
        r.outcome = s.Text(6);
        r.date = s.Text(7);
        r.submitted = s.Text(8);
        const int64_t playerId = s.Int(9);
        if (r.status == "verified") {
            Stmt k(db_, Q(kSqlRank).c_str());
            k.Bind(1, static_cast<int64_t>(r.station))
                .Bind(2, playerId)
                .Bind(3, static_cast<int64_t>(r.score));
            k.Bind(4, id);
            r.rank = k.Step() ? static_cast<int>(k.Int(0)) + 1 : 0;
        }
        return r;
    }

    std::optional<std::string> RunFileText(int64_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, "SELECT file FROM runs WHERE id = ?");
        s.Bind(1, id);
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    std::vector<BoardEntry> Board(int station, int offset, int limit) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, Q(kSqlBoard).c_str());
        s.Bind(1, static_cast<int64_t>(station))
            .Bind(2, static_cast<int64_t>(limit))
            .Bind(3, static_cast<int64_t>(offset));
        std::vector<BoardEntry> out;
        while (s.Step()) out.push_back(Entry(s, offset + static_cast<int>(out.size()) + 1));
        return out;
    }

    int64_t BoardSize(int station) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, Q(kSqlBoardSize).c_str());
        s.Bind(1, static_cast<int64_t>(station));
        return s.Step() ? s.Int(0) : 0;
    }

    std::optional<std::vector<BoardEntry>> PlayerBests(const std::string& name) override {
        std::lock_guard<std::mutex> lock(mutex_);
        {
            Stmt p(db_, Q(kSqlPlayerToken).c_str());
            p.Bind(1, name);
            if (!p.Step()) return std::nullopt;
        }
        Stmt s(db_, Q(kSqlPlayerBests).c_str());
        s.Bind(1, name);
        std::vector<BoardEntry> out;
        while (s.Step()) out.push_back(Entry(s, 0));
        return out;
    }

    StoreStats Stats() override {
        std::lock_guard<std::mutex> lock(mutex_);
        StoreStats st;
        Stmt s(db_, kSqlStats);
        while (s.Step()) {
            const std::string status = s.Text(0);
            const int64_t n = s.Int(1);
            if (status == "queued") st.queued = n;
            if (status == "verifying") st.verifying = n;
            if (status == "verified") st.verified = n;
            if (status == "rejected") st.rejected = n;
            st.verifySeconds += s.Real(2);
        }
        return st;
    }

    int64_t QueueDepth() override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, kSqlQueueDepth);
        return s.Step() ? s.Int(0) : 0;
    }

    bool Healthy() override {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            Stmt s(db_, "SELECT 1");
            return s.Step();
        } catch (const std::exception&) {
            return false;
        }
    }

  private:
    void Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string why = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error("sqlite: " + why);
        }
    }
    static BoardEntry Entry(const Stmt& s, int rank) {
        BoardEntry e;
        e.rank = rank;
        e.run = s.Int(0);
        e.player = s.Text(1);
        e.station = static_cast<int>(s.Int(2));
        e.score = static_cast<int>(s.Int(3));
        e.outcome = s.Text(4);
        e.date = s.Text(5);
        return e;
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

std::unique_ptr<Store> OpenStore(const std::string& where) {
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0)
        return OpenPostgresStore(where);
    if (where.rfind("sqlite:", 0) == 0) return OpenSqliteStore(where.substr(7));
    return OpenSqliteStore(where);
}
