// The statements both engines share, written with $N placeholders (the SQLite store reads them as ?N).
#pragma once

#include <ctime>
#include <string>

constexpr const char* kSqlInsertPlayer =
    "INSERT INTO players (name, token_hash, created) VALUES ($1, $2, $3) ON CONFLICT (name) DO NOTHING";
constexpr const char* kSqlPlayerToken = "SELECT token_hash FROM players WHERE name = $1";
constexpr const char* kSqlEnqueue =
    "INSERT INTO runs (player_id, status, file, submitted) SELECT id, 'queued', $1, $2 FROM players "
    "WHERE name = $3 RETURNING id";
// The oldest queued run, or one whose worker's lease has run out.
#define VEXMOOR_SQL_CLAIM(LOCK)                                                                           \
    "UPDATE runs SET status = 'verifying', lease_owner = $1, lease_until = $2, attempts = attempts + 1 "  \
    "WHERE id = (SELECT id FROM runs WHERE status = 'queued' OR (status = 'verifying' AND lease_until < " \
    "$3) "                                                                                                \
    "ORDER BY id LIMIT 1" LOCK ") RETURNING id, file, attempts"
constexpr const char* kSqlClaimSqlite = VEXMOOR_SQL_CLAIM("");
constexpr const char* kSqlClaimPostgres = VEXMOOR_SQL_CLAIM(" FOR UPDATE SKIP LOCKED");
#undef VEXMOOR_SQL_CLAIM
constexpr const char* kSqlFinish =
    "UPDATE runs SET status = $1, reason = $2, station = $3, score = $4, outcome = $5, run_date = $6, "
    "finished = $7, verify_seconds = $8, game_seconds = $9, lease_owner = NULL, lease_until = NULL "
    "WHERE id = $10 AND status = 'verifying' AND lease_owner = $11";
constexpr const char* kSqlRun =
    "SELECT r.id, p.name, r.status, r.reason, r.station, r.score, r.outcome, r.run_date, r.submitted, "
    "r.player_id FROM runs r JOIN players p ON p.id = r.player_id WHERE r.id = $1";
// Other players whose best run on the station stands before this one.
constexpr const char* kSqlRank =
    "SELECT COUNT(DISTINCT player_id) FROM runs WHERE station = $1 AND status = 'verified' AND player_id <> "
    "$2 "
    "AND (score > $3 OR (score = $3 AND id < $4))";
// Each player's best run is the verified run of theirs on the station that no other of theirs stands
// before. Walked in board order (index runs_board), a page costs the runs up to its end, not the whole
// board.
constexpr const char* kSqlBoard =
    "SELECT r.id, p.name, r.station, r.score, r.outcome, r.run_date FROM runs r JOIN players p ON p.id = "
    "r.player_id WHERE r.station = $1 AND r.status = 'verified' AND NOT EXISTS (SELECT 1 FROM runs o WHERE "
    "o.player_id = r.player_id AND o.station = r.station AND o.status = 'verified' AND (o.score > r.score OR "
    "(o.score = r.score AND o.id < r.id))) ORDER BY r.score DESC, r.id LIMIT $2 OFFSET $3";
constexpr const char* kSqlBoardSize =
    "SELECT COUNT(DISTINCT player_id) FROM runs WHERE station = $1 AND status = 'verified'";
constexpr const char* kSqlPlayerBests =
    "SELECT b.id, p.name, b.station, b.score, b.outcome, b.run_date FROM (SELECT id, player_id, station, "
    "score, "
    "outcome, run_date, ROW_NUMBER() OVER (PARTITION BY station ORDER BY score DESC, id) AS n FROM runs "
    "WHERE status = 'verified' AND player_id = (SELECT id FROM players WHERE name = $1)) b "
    "JOIN players p ON p.id = b.player_id WHERE b.n = 1 ORDER BY b.station";
constexpr const char* kSqlStats =
    "SELECT status, COUNT(*), COALESCE(SUM(verify_seconds), 0) FROM runs GROUP BY status";
constexpr const char* kSqlQueueDepth = "SELECT COUNT(*) FROM runs WHERE status IN ('queued', 'verifying')";

// The current time, UTC, "YYYY-MM-DD HH:MM:SS".
inline std::string NowText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}
