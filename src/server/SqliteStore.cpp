// The store on SQLite: one file in WAL mode, bound parameters only. Writes go through one connection behind
// a lock; reads through a pool of read-only connections with their statements kept prepared, so that a
// board read never waits for a write (WAL readers see the last commit while a writer works).
#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "server/Schema.h"
#include "server/Store.h"
#include "server/StoreSql.h"

namespace {

// One use of a prepared statement, from binding to the last row read. Parameters count from 1 and
// columns from 0, as SQLite numbers them. The destructor ends the use, so the enclosing scope
// decides how long the statement stays active on its connection.
class Stmt {
  public:
    Stmt(sqlite3* db, const char* sql) : db_(db), owned_(true) {
        // On failure SQLite leaves s_ null and the destructor does not run for a constructor that
        // throws, so there is nothing to finalize.
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    Stmt(sqlite3* db, const std::string& sql) : Stmt(db, sql.c_str()) {}
    // A statement kept prepared by its connection: reset for its next use instead of finalized.
    Stmt(sqlite3* db, sqlite3_stmt* kept) : db_(db), s_(kept), owned_(false) {}
    ~Stmt() {
        if (owned_) {
            sqlite3_finalize(s_);
        } else {
            // Most single-row reads stop after their first row, which leaves the statement active.
            // Without the reset it would keep its read transaction open, and the pooled connection
            // would go on seeing an old commit. Clearing the bindings frees the copied values and
            // makes unbound parameters NULL next time.
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary may be bound and die before
        // Step, as the status text in Finish does. The explicit size keeps embedded zero bytes.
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
        // Everything but a row or the end throws, including a broken constraint and a lock still
        // held when the busy timeout runs out.
        throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    int64_t Int(int c) const { return sqlite3_column_int64(s_, c); }
    double Real(int c) const { return sqlite3_column_double(s_, c); }
    bool Null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    std::string Text(int c) const {
        // Reads text and blob columns alike as raw bytes. The pointer is fetched before the
        // length, the order SQLite advises. NULL and a zero-length blob both give a null pointer
        // and so an empty string; Null tells a NULL apart.
        const void* p = sqlite3_column_blob(s_, c);
        const int n = sqlite3_column_bytes(s_, c);
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    bool owned_;
};

void ExecOn(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before sqlite3_free and the throw.
        const std::string why = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error("sqlite: " + why);
    }
}

sqlite3* OpenConnection(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // Only a failed allocation leaves it null, and closing null does nothing.
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    // Waits up to 10 seconds for another connection's lock before a call fails as busy; other
    // processes may have the same file open.
    sqlite3_busy_timeout(db, 10000);
    return db;
}

// A read-only connection of the pool and the statements it has prepared, by their text.
class Reader {
  public:
    // NOMUTEX turns off SQLite's own locking, so only one thread at a time may use a Reader: the
    // pool lends it to one call, and ChangeMark guards its own with watchMutex_. A read-only open
    // does not create the file, so the writing connection must have been opened first.
    explicit Reader(const std::string& path)
        : db_(OpenConnection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX)) {}
    ~Reader() {
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& [sql, s] : kept_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    sqlite3* Db() const { return db_; }
    // The statement for `sql` (one of the fixed texts below), prepared on first use.
    sqlite3_stmt* Kept(const std::string& sql) {
        // There is one statement per text, so the same text must not be in use twice at once on
        // one Reader. The Reader keeps ownership; callers wrap the pointer in the Stmt that only
        // resets it.
        auto it = kept_.find(sql);
        if (it != kept_.end()) return it->second;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
        kept_.emplace(sql, s);
        return s;
    }

  private:
    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> kept_;
};

// "?" placeholders for the shared statements written with $1, $2, ...: SQLite numbers "?NNN" the same way.
std::string Q(const char* sql) {
    std::string out;
    // "id = $10" becomes "id = ?10". Every dollar sign is replaced, so the shared texts cannot
    // hold one inside a literal.
    for (const char* p = sql; *p; ++p) out += *p == '$' ? '?' : *p;
    return out;
}

// The writing methods hold mutex_ from start to end and use db_; the reading ones borrow a Reader,
// except ChangeMark, which has its own. On a new file Migrate must come first, since preparing a
// statement on a missing table throws.
class SqliteStore : public Store {
  public:
    explicit SqliteStore(const std::string& path) : path_(path) {
        db_ = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX);
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        try {
            Exec("PRAGMA journal_mode=WAL");
            // FULL syncs the log at each commit, so a committed run survives a power cut; in WAL
            // mode NORMAL could lose the latest commits.
            Exec("PRAGMA synchronous=FULL");
            // SQLite has foreign keys off by default and the setting belongs to the connection.
            // The readers never write, so they do without it.
            Exec("PRAGMA foreign_keys=ON");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteStore() override {
        watch_.reset();
        // readers_ owns the connections and idle_ only repeats some of its pointers, so this list
        // alone is deleted. No call may still be running.
        for (Reader* r : readers_) delete r;
        sqlite3_close(db_);
    }

    void Migrate() override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Takes the write lock before the version is read, so that two processes starting together
        // cannot both apply the same step.
        Exec("BEGIN IMMEDIATE");
        try {
            Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            int64_t version = 0;
            {
                // The inner block finalizes this SELECT before the migrations run; SQLite refuses
                // some schema changes, such as dropping a table, while a read is active.
                Stmt s(db_, "SELECT version FROM schema_version");
                if (s.Step()) {
                    version = s.Int(0);
                } else {
                    Exec("INSERT INTO schema_version (version) VALUES (0)");
                }
            }
            const auto migrations = SchemaMigrations({"INTEGER PRIMARY KEY", "BLOB"});
            // The version counts the steps already applied and so is the index of the next one.
            // With version 1 and three steps, steps 1 and 2 run and the version ends at 3; with
            // version 3 nothing runs.
            for (size_t v = static_cast<size_t>(version); v < migrations.size(); ++v) {
                for (const std::string& sql : migrations[v]) Exec(sql.c_str());
                Stmt(db_, "UPDATE schema_version SET version = ?")
                    .Bind(1, static_cast<int64_t>(v + 1))
                    .Step();
            }
            Exec("COMMIT");
        } catch (...) {
            // SQLite's schema changes are transactional, so tables and version number go back
            // together.
            Exec("ROLLBACK");
            throw;
        }
    }

    int SchemaVersion() override {
        // In the reading methods the order of declaration matters: destruction runs backwards, so
        // the statement is reset first, then a Snapshot ends, and only then does the Reader return
        // to the pool for another thread.
        Read r(*this);
        Stmt s(r->Db(), r->Kept("SELECT version FROM schema_version"));
        return s.Step() ? static_cast<int>(s.Int(0)) : 0;
    }

    NameClaim ClaimName(const std::string& name, const std::string& tokenHash) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt(db_, Q(kSqlInsertPlayer)).Bind(1, name).Bind(2, tokenHash).Bind(3, NowText()).Step();
        Stmt s(db_, Q(kSqlPlayerToken));
        s.Bind(1, name);
        // The answer comes from the hash stored after the insert, not from the insert itself: the
        // same token claiming its name again gets Ok, a different one Taken.
        return s.Step() && s.Text(0) == tokenHash ? NameClaim::Ok : NameClaim::Taken;
    }

    int64_t Enqueue(const std::string& name, const std::string& file, const std::string& now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, Q(kSqlEnqueue));
        s.BindBlob(1, file).Bind(2, now).Bind(3, name);
        if (!s.Step()) throw std::runtime_error("the run was not stored");
        return s.Int(0);
    }

    std::optional<Job> Claim(const std::string& worker, int64_t nowEpoch, int leaseSeconds) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Locks out writers in other processes too; mutex_ covers only the threads sharing this
        // store.
        Exec("BEGIN IMMEDIATE");
        try {
            std::optional<Job> job;
            {
                Stmt s(db_, Q(kSqlClaimSqlite));
                // The lease is stored as its end: claimed at 1000 for 600 seconds, it runs to
                // 1600.
                s.Bind(1, worker).Bind(2, nowEpoch + leaseSeconds).Bind(3, nowEpoch);
                if (s.Step()) job = Job{s.Int(0), s.Text(1), static_cast<int>(s.Int(2))};
            }
            // The statement was finalized by the block above, because SQLite refuses to commit
            // while a writing statement is unfinished. An empty job is committed and returned in
            // the same way.
            Exec("COMMIT");
            return job;
        } catch (...) {
            Exec("ROLLBACK");
            throw;
        }
    }

    bool Finish(int64_t id, const std::string& worker, const Verdict& v, const std::string& now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Stmt s(db_, Q(kSqlFinish));
        s.Bind(1, std::string(v.verified ? "verified" : "rejected"));
        if (v.verified) {
            s.BindNull(2).Bind(3, static_cast<int64_t>(v.station)).Bind(4, static_cast<int64_t>(v.score));
            s.Bind(5, v.outcome).Bind(6, v.date);
        } else {
            // A rejected run has a reason and no result, a verified one the reverse. The NULLs
            // read back through Int and Text as 0 and empty strings.
            s.Bind(2, v.reason).BindNull(3).BindNull(4).BindNull(5).BindNull(6);
        }
        s.Bind(7, now).Bind(8, v.seconds).Bind(9, v.gameSeconds).Bind(10, id).Bind(11, worker);
        s.Step();
        // The count belongs to the connection, so it is read before the lock is released and
        // another write can replace it. False means that no row matched this id and worker.
        return sqlite3_changes(db_) == 1;
    }

    std::optional<StoredRun> Run(int64_t id) override {
        Read r(*this);
        // The run and its rank from the same snapshot of the store.
        Snapshot snapshot(r->Db());
        Stmt s(r->Db(), r->Kept(Q(kSqlRun)));
        s.Bind(1, id);
        if (!s.Step()) return std::nullopt;
        StoredRun run;
        run.id = s.Int(0);
        run.player = s.Text(1);
        run.status = s.Text(2);
        run.reason = s.Text(3);
        run.station = static_cast<int>(s.Int(4));
        run.score = static_cast<int>(s.Int(5));
        run.outcome = s.Text(6);
        run.date = s.Text(7);
        run.submitted = s.Text(8);
        const int64_t playerId = s.Int(9);
        if (run.status == "verified") {
            Stmt k(r->Db(), r->Kept(Q(kSqlRank)));
            k.Bind(1, static_cast<int64_t>(run.station))
                .Bind(2, playerId)
                .Bind(3, static_cast<int64_t>(run.score));
            k.Bind(4, id);
            // The query's number plus one: 0 gives rank 1, 4 gives rank 5. A run that is not
            // verified skips this and keeps the default rank.
            run.rank = k.Step() ? static_cast<int>(k.Int(0)) + 1 : 0;
        }
        return run;
    }

    std::optional<std::string> RunFileText(int64_t id) override {
        Read r(*this);
        Stmt s(r->Db(), r->Kept("SELECT file FROM runs WHERE id = ?"));
        s.Bind(1, id);
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    std::vector<BoardEntry> Board(int station, int offset, int limit) override {
        Read r(*this);
        Stmt s(r->Db(), r->Kept(Q(kSqlBoard)));
        s.Bind(1, static_cast<int64_t>(station))
            .Bind(2, static_cast<int64_t>(limit))
            .Bind(3, static_cast<int64_t>(offset));
        // Ranks are positions in the whole board: with offset 20 the first row gets 20 + 0 + 1 =
        // 21.
        std::vector<BoardEntry> out;
        while (s.Step()) out.push_back(Entry(s, offset + static_cast<int>(out.size()) + 1));
        return out;
    }

    int64_t BoardSize(int station) override {
        Read r(*this);
        Stmt s(r->Db(), r->Kept(Q(kSqlBoardSize)));
        s.Bind(1, static_cast<int64_t>(station));
        return s.Step() ? s.Int(0) : 0;
    }

    BoardPage BoardWithSize(int station, int offset, int limit) override {
        Read r(*this);
        // Without the snapshot a commit between the two queries could give a total that does not
        // fit the entries.
        Snapshot snapshot(r->Db());
        BoardPage page;
        {
            Stmt s(r->Db(), r->Kept(Q(kSqlBoard)));
            s.Bind(1, static_cast<int64_t>(station))
                .Bind(2, static_cast<int64_t>(limit))
                .Bind(3, static_cast<int64_t>(offset));
            while (s.Step())
                page.entries.push_back(Entry(s, offset + static_cast<int>(page.entries.size()) + 1));
        }
        Stmt n(r->Db(), r->Kept(Q(kSqlBoardSize)));
        n.Bind(1, static_cast<int64_t>(station));
        page.total = n.Step() ? n.Int(0) : 0;
        return page;
    }

    std::optional<std::vector<BoardEntry>> PlayerBests(const std::string& name) override {
        Read r(*this);
        Snapshot snapshot(r->Db());
        {
            // Tells an unknown name, which gives no value, from a known player without results,
            // who gets an empty list. The entries returned carry rank 0, as no board position is
            // worked out here.
            Stmt p(r->Db(), r->Kept(Q(kSqlPlayerToken)));
            p.Bind(1, name);
            if (!p.Step()) return std::nullopt;
        }
        Stmt s(r->Db(), r->Kept(Q(kSqlPlayerBests)));
        s.Bind(1, name);
        std::vector<BoardEntry> out;
        while (s.Step()) out.push_back(Entry(s, 0));
        return out;
    }

    StoreStats Stats() override {
        Read r(*this);
        StoreStats st;
        Stmt s(r->Db(), r->Kept(kSqlStats));
        while (s.Step()) {
            const std::string status = s.Text(0);
            const int64_t n = s.Int(1);
            if (status == "queued") st.queued = n;
            if (status == "verifying") st.verifying = n;
            if (status == "verified") st.verified = n;
            if (status == "rejected") st.rejected = n;
            // Added for each row, whatever its status; a status without a row leaves its count at
            // the default.
            st.verifySeconds += s.Real(2);
        }
        return st;
    }

    int64_t QueueDepth() override {
        Read r(*this);
        Stmt s(r->Db(), r->Kept(kSqlQueueDepth));
        return s.Step() ? s.Int(0) : 0;
    }

    std::optional<int64_t> ChangeMark() override {
        // A read-only connection's data version moves with every commit of any other connection, this
        // process's writer and other processes alike; reading it costs no query of the tables.
        std::lock_guard<std::mutex> lock(watchMutex_);
        // Values of data_version compare only within one connection, so a pooled Reader, which may
        // differ from call to call, could not serve. Callers can only test whether the mark
        // differs from an earlier one.
        if (!watch_) watch_ = std::make_unique<Reader>(path_);
        Stmt s(watch_->Db(), watch_->Kept("PRAGMA data_version"));
        return s.Step() ? s.Int(0) : 0;
    }

    bool Healthy() override {
        try {
            // Inside the try because taking a Reader may open a new connection and throw.
            Read r(*this);
            Stmt s(r->Db(), r->Kept("SELECT 1"));
            return s.Step();
        } catch (const std::exception&) {
            return false;
        }
    }

  private:
    // A reader of the pool, held for one call.
    class Read {
      public:
        explicit Read(SqliteStore& store) : store_(store), reader_(store.TakeReader()) {}
        ~Read() { store_.GiveBack(reader_); }
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;
        Reader* operator->() const { return reader_; }
        Reader* Get() const { return reader_; }

      private:
        SqliteStore& store_;
        Reader* reader_;
    };
    // A read transaction: the statements within it see the same commit.
    class Snapshot {
      public:
        // A plain BEGIN is deferred: the commit seen is fixed by the first SELECT after it, not
        // here.
        explicit Snapshot(sqlite3* db) : db_(db) { ExecOn(db_, "BEGIN"); }
        // Does not use ExecOn, since an exception leaving a destructor would end the program.
        ~Snapshot() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

      private:
        sqlite3* db_;
    };

    Reader* TakeReader() {
        {
            std::lock_guard<std::mutex> lock(poolMutex_);
            if (!idle_.empty()) {
                // Takes the Reader returned last. The pool grows to the largest number of reads
                // that ran at once and shrinks only when the store is destroyed.
                Reader* r = idle_.back();
                idle_.pop_back();
                return r;
            }
        }
        // Opened outside the lock, so that other threads can take and return readers meanwhile. It
        // joins idle_ only when given back.
        auto* r = new Reader(path_);
        std::lock_guard<std::mutex> lock(poolMutex_);
        readers_.push_back(r);
        return r;
    }
    void GiveBack(Reader* r) {
        std::lock_guard<std::mutex> lock(poolMutex_);
        idle_.push_back(r);
    }

    void Exec(const char* sql) { ExecOn(db_, sql); }
    // The board and the player's bests share this, so both queries must select these six columns
    // in this order.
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

    std::string path_;
    sqlite3* db_ = nullptr;  // the writing connection, behind mutex_
    // Keeps a whole sequence of statements on db_ together; SQLite's own mutex covers only single
    // calls.
    std::mutex mutex_;
    std::mutex poolMutex_;
    std::vector<Reader*> readers_;  // every reader made, owned
    std::vector<Reader*> idle_;     // those not in use
    std::mutex watchMutex_;
    std::unique_ptr<Reader> watch_;  // the connection ChangeMark asks
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

std::unique_ptr<Store> OpenStore(const std::string& where) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0)
        return OpenPostgresStore(where);
    // 7 is the length of the prefix: "sqlite:runs.db" opens "runs.db". Text with none of these
    // prefixes is taken as a file path, as the default in ServerOptions is.
    if (where.rfind("sqlite:", 0) == 0) return OpenSqliteStore(where.substr(7));
    return OpenSqliteStore(where);
}
