// The store on PostgreSQL through libpq: one connection per process behind a lock, bound parameters only;
// workers on any number of machines share the queue through FOR UPDATE SKIP LOCKED and leases.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "server/Schema.h"
#include "server/Store.h"
#include "server/StoreSql.h"

namespace {

// A parameter: text, or bytes sent in binary.
struct Param {
    std::string value;
    // When set, Exec sends a null pointer, which libpq takes as SQL NULL; an empty value alone
    // would arrive as an empty string.
    bool null = false;
    bool binary = false;
};
Param P(const std::string& v) {
    return {v, false, false};
}
// The int64_t and double overloads match a plain int equally well, so a call with an int does not
// compile; callers cast to int64_t first.
Param P(int64_t v) {
    return {std::to_string(v), false, false};
}
Param P(double v) {
    char buf[64];
    // 17 significant digits are enough to read back exactly the same double: 0.1 goes out as
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return {buf, false, false};
}
Param Null() {
    return {"", true, false};
}
// Binary format takes the bytes with their length, so they need no escaping and may hold any
// value.
Param Bytes(const std::string& v) {
    return {v, false, true};
}

// Owns one PGresult and frees it once. Copying is deleted because two owners would both call
// PQclear, so Exec hands results out by unique_ptr.
class Result {
  public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int Rows() const { return PQntuples(r_); }
    // A NULL column reads as empty text, because libpq gives it an empty value of length 0.
    std::string Text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
    }
    // NULL reads as 0 here and in Real; std::stoll would throw on the empty text libpq returns for
    // it.
    int64_t Int(int row, int col) const { return PQgetisnull(r_, row, col) ? 0 : std::stoll(Text(row, col)); }
    double Real(int row, int col) const { return PQgetisnull(r_, row, col) ? 0 : std::stod(Text(row, col)); }
    // A bytea column, which comes as hex text.
    std::string Bytes(int row, int col) const {
        size_t n = 0;
        unsigned char* b =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, col)), &n);
        if (!b) throw std::runtime_error("postgresql: out of memory");
        std::string out(reinterpret_cast<const char*>(b), n);
        // The buffer was allocated by libpq and must go back through PQfreemem, after its bytes
        // are copied into the string.
        PQfreemem(b);
        return out;
    }
    // libpq reports the affected rows as text, "1" for one row and an empty string for statements
    // that have no such count, which becomes 0.
    int Changed() const { return std::atoi(PQcmdTuples(r_)); }

  private:
    PGresult* r_;
};

// Each public method takes mutex_ for its whole run and then calls the private helpers, which do
// not lock. The mutex is not recursive, so a public method that called another one would deadlock;
// shared steps belong in the private part.
class PostgresStore : public Store {
  public:
    explicit PostgresStore(const std::string& url) : url_(url) { Connect(); }
    ~PostgresStore() override { PQfinish(db_); }

    void Migrate() override {
        std::lock_guard<std::mutex> lock(mutex_);
        // PostgreSQL runs CREATE TABLE and the like inside transactions, so the schema and its
        // version number change together or not at all. BEGIN stands outside the try because a
        // failure here leaves nothing to roll back.
        Exec("BEGIN", {});
        try {
            // One process migrates at a time; the others find the work done.
            Exec("SELECT pg_advisory_xact_lock(8420)", {});
            Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
            // Read only after the advisory lock is held, so a process that had to wait sees the
            // version the previous one committed.
            const auto r = Exec("SELECT version FROM schema_version", {});
            int64_t version = 0;
            if (r->Rows() > 0)
                version = r->Int(0, 0);
            else
                Exec("INSERT INTO schema_version (version) VALUES (0)", {});
            const auto migrations = SchemaMigrations({"BIGSERIAL PRIMARY KEY", "BYTEA"});
            // The stored version is also the index of the next migration. With one migration in
            // the list, version 0 runs migrations[0] and stores 1; the next start begins at 1 and
            // runs nothing, as does a version beyond the list.
            for (size_t v = static_cast<size_t>(version); v < migrations.size(); ++v) {
                for (const std::string& sql : migrations[v]) Exec(sql.c_str(), {});
                Exec("UPDATE schema_version SET version = $1", {P(static_cast<int64_t>(v + 1))});
            }
            Exec("COMMIT", {});
        } catch (...) {
            // Unchecked, so that a failing ROLLBACK cannot replace the exception that is being
            // passed on.
            Exec("ROLLBACK", {}, false);
            throw;
        }
    }

    // Throws when the schema_version table does not exist yet, so Migrate has to run before it.
    int SchemaVersion() override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto r = Exec("SELECT version FROM schema_version", {});
        return r->Rows() > 0 ? static_cast<int>(r->Int(0, 0)) : 0;
    }

    NameClaim ClaimName(const std::string& name, const std::string& tokenHash) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Exec(kSqlInsertPlayer, {P(name), P(tokenHash), P(NowText())});
        // Whether the insert added a row is not looked at. The hash now stored under the name
        // decides: a returning player matches it, anyone else gets Taken.
        const auto r = Exec(kSqlPlayerToken, {P(name)});
        return r->Rows() > 0 && r->Text(0, 0) == tokenHash ? NameClaim::Ok : NameClaim::Taken;
    }

    int64_t Enqueue(const std::string& name, const std::string& file, const std::string& now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The parameters follow the statement's order, file, time, name, which differs from the
        // order of the arguments.
        const auto r = Exec(kSqlEnqueue, {Bytes(file), P(now), P(name)});
        // The statement answers with the new run's id; without exactly one row there is no id to
        // give the caller, so it throws.
        if (r->Rows() != 1) throw std::runtime_error("the run was not stored");
        return r->Int(0, 0);
    }

    std::optional<Job> Claim(const std::string& worker, int64_t nowEpoch, int leaseSeconds) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lease is stored as its end, not its length: claimed at second 1000 for 300 seconds,
        // it ends at 1300. The current second goes along as the third parameter.
        const auto r = Exec(kSqlClaimPostgres, {P(worker), P(nowEpoch + leaseSeconds), P(nowEpoch)});
        if (r->Rows() == 0) return std::nullopt;
        return Job{r->Int(0, 0), r->Bytes(0, 1), static_cast<int>(r->Int(0, 2))};
    }

    bool Finish(int64_t id, const std::string& worker, const Verdict& v, const std::string& now) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both branches must add five values so that the later ones keep their places: $1 is the
        // status, $2 the reason, $3 to $6 station, score, outcome and date, $7 the time, $8 and $9
        // the seconds, $10 the id and $11 the worker.
        std::vector<Param> ps{P(std::string(v.verified ? "verified" : "rejected"))};
        if (v.verified) {
            ps.insert(ps.end(), {Null(), P(static_cast<int64_t>(v.station)), P(static_cast<int64_t>(v.score)),
                                 P(v.outcome), P(v.date)});
        } else {
            ps.insert(ps.end(), {P(v.reason), Null(), Null(), Null(), Null()});
        }
        ps.insert(ps.end(), {P(now), P(v.seconds), P(v.gameSeconds), P(id), P(worker)});
        // False means that no row matched, so the verdict was not stored.
        return Exec(kSqlFinish, ps)->Changed() == 1;
    }

    std::optional<StoredRun> Run(int64_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto r = Exec(kSqlRun, {P(id)});
        if (r->Rows() == 0) return std::nullopt;
        StoredRun s;
        s.id = r->Int(0, 0);
        s.player = r->Text(0, 1);
        s.status = r->Text(0, 2);
        // Columns not filled in yet come back as empty text or 0, so callers should look at the
        // status before using the reason or the result fields.
        s.reason = r->Text(0, 3);
        s.station = static_cast<int>(r->Int(0, 4));
        s.score = static_cast<int>(r->Int(0, 5));
        s.outcome = r->Text(0, 6);
        s.date = r->Text(0, 7);
        s.submitted = r->Text(0, 8);
        if (s.status == "verified") {
            const auto k = Exec(kSqlRank, {P(static_cast<int64_t>(s.station)), P(r->Int(0, 9)),
                                           P(static_cast<int64_t>(s.score)), P(id)});
            // The query's count plus one: a count of 0 gives rank 1. Runs that are not verified
            // skip this and keep the default rank.
            s.rank = static_cast<int>(k->Int(0, 0)) + 1;
        }
        return s;
    }

    std::optional<std::string> RunFileText(int64_t id) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto r = Exec("SELECT file FROM runs WHERE id = $1", {P(id)});
        if (r->Rows() == 0) return std::nullopt;
        return r->Bytes(0, 0);
    }

    std::vector<BoardEntry> Board(int station, int offset, int limit) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // The statement takes limit before offset, the reverse of this method's arguments.
        const auto r = Exec(kSqlBoard, {P(static_cast<int64_t>(station)), P(static_cast<int64_t>(limit)),
                                        P(static_cast<int64_t>(offset))});
        std::vector<BoardEntry> out;
        // Ranks come from the position in the whole board, not in the page: with offset 20 the
        // first row gets 20 + 0 + 1 = 21. This relies on the query returning rows in board order.
        for (int i = 0; i < r->Rows(); ++i) out.push_back(Entry(*r, i, offset + i + 1));
        return out;
    }

    int64_t BoardSize(int station) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return Exec(kSqlBoardSize, {P(static_cast<int64_t>(station))})->Int(0, 0);
    }

    std::optional<std::vector<BoardEntry>> PlayerBests(const std::string& name) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Separates an unknown player, who gives nullopt, from a known one without results, who
        // gives an empty list.
        if (Exec(kSqlPlayerToken, {P(name)})->Rows() == 0) return std::nullopt;
        const auto r = Exec(kSqlPlayerBests, {P(name)});
        std::vector<BoardEntry> out;
        // Rank 0 marks an entry without a rank, and EntryJson on the server side then leaves the
        // field out.
        for (int i = 0; i < r->Rows(); ++i) out.push_back(Entry(*r, i, 0));
        return out;
    }

    StoreStats Stats() override {
        std::lock_guard<std::mutex> lock(mutex_);
        StoreStats st;
        const auto r = Exec(kSqlStats, {});
        // One row per status; a status without a row keeps the default of its counter.
        for (int i = 0; i < r->Rows(); ++i) {
            const std::string status = r->Text(i, 0);
            const int64_t n = r->Int(i, 1);
            if (status == "queued") st.queued = n;
            if (status == "verifying") st.verifying = n;
            if (status == "verified") st.verified = n;
            if (status == "rejected") st.rejected = n;
            st.verifySeconds += r->Real(i, 2);
        }
        return st;
    }

    int64_t QueueDepth() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return Exec(kSqlQueueDepth, {})->Int(0, 0);
    }

    bool Healthy() override {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            // Goes through Exec, so a dropped connection gets its one reconnect before the store
            // is reported as down.
            return Exec("SELECT 1", {})->Rows() == 1;
        } catch (const std::exception&) {
            return false;
        }
    }

  private:
    void Connect() {
        if (db_) PQfinish(db_);
        db_ = PQconnectdb(url_.c_str());
        if (PQstatus(db_) != CONNECTION_OK) {
            // The message names the server, never the password.
            const std::string why = PQerrorMessage(db_);
            throw std::runtime_error("cannot connect to PostgreSQL: " + why);
        }
        // Notices ("already exists, skipping") are not worth a line on standard error.
        PQsetNoticeProcessor(
            db_, [](void*, const char*) {}, nullptr);
    }

    // Runs a statement; a lost connection is made again once before the statement fails.
    std::unique_ptr<Result> Exec(const char* sql, const std::vector<Param>& params, bool check = true) {
        for (int attempt = 0;; ++attempt) {
            std::vector<const char*> values;
            std::vector<int> lengths, formats;
            for (const Param& p : params) {
                // These pointers lead into params, which outlives the call, so no text is copied.
                // For text parameters libpq ignores the length and reads up to the terminating
                // zero that data() guarantees.
                values.push_back(p.null ? nullptr : p.value.data());
                lengths.push_back(static_cast<int>(p.value.size()));
                formats.push_back(p.binary ? 1 : 0);
            }
            // The null type list leaves the parameter types to the server. The final 0 asks for
            // results as text, which is what Int, Real and Bytes parse.
            PGresult* r = PQexecParams(db_, sql, static_cast<int>(params.size()), nullptr, values.data(),
                                       lengths.data(), formats.data(), 0);
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || !check) return std::make_unique<Result>(r);
            // Copied before PQclear, which frees the message together with the result.
            const std::string why = PQresultErrorMessage(r);
            PQclear(r);
            // An error on a live connection, such as a violated constraint, is thrown at once;
            // only a broken connection leads to a second attempt.
            if (attempt == 0 && PQstatus(db_) != CONNECTION_OK) {
                PQreset(db_);
                if (PQstatus(db_) == CONNECTION_OK) continue;
            }
            throw std::runtime_error("postgresql: " + why);
        }
    }

    // The board and the player's bests both go through here, so their queries must select run,
    // player, station, score, outcome and date in this order.
    static BoardEntry Entry(const Result& r, int row, int rank) {
        BoardEntry e;
        e.rank = rank;
        e.run = r.Int(row, 0);
        e.player = r.Text(row, 1);
        e.station = static_cast<int>(r.Int(row, 2));
        e.score = static_cast<int>(r.Int(row, 3));
        e.outcome = r.Text(row, 4);
        e.date = r.Text(row, 5);
        return e;
    }

    std::string url_;
    // Must start as null: Connect tests it and would otherwise pass an indeterminate pointer to
    // PQfinish.
    PGconn* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace

// Connects in the constructor, so an unreachable server throws here. The schema is left alone
// until Migrate is called.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url) {
    return std::make_unique<PostgresStore>(url);
}
