// The store's migrations: every schema version the server has had, oldest first.
#include "server/Schema.h"

namespace {

std::string Fill(std::string sql, const SchemaTypes& t) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{ID}", t.id}, {"{BLOB}", t.blob}}) {
        for (size_t at; (at = sql.find(key)) != std::string::npos;) sql.replace(at, key.size(), value);
    }
    return sql;
}

}  // namespace

std::vector<std::vector<std::string>> SchemaMigrations(const SchemaTypes& t) {
    const std::vector<std::vector<const char*>> versions = {
        // 1: players by name with their token's hash; runs with the uploaded file, the queue's lease and the
        // replay's verdict.
        {
            "CREATE TABLE players (id {ID}, name TEXT NOT NULL UNIQUE, token_hash TEXT NOT NULL, "
            "created TEXT NOT NULL)",
            "CREATE TABLE runs (id {ID}, player_id BIGINT NOT NULL REFERENCES players (id), "
            "status TEXT NOT NULL, reason TEXT, station INTEGER, score INTEGER, outcome TEXT, run_date TEXT, "
            "submitted TEXT NOT NULL, finished TEXT, file {BLOB} NOT NULL, lease_owner TEXT, lease_until "
            "BIGINT, "
            "attempts INTEGER NOT NULL DEFAULT 0, verify_seconds DOUBLE PRECISION, game_seconds DOUBLE "
            "PRECISION)",
            "CREATE INDEX runs_queue ON runs (status, id)",
            "CREATE INDEX runs_board ON runs (station, status, score DESC, id)",
            "CREATE INDEX runs_player ON runs (player_id, station)",
        },
    };
    std::vector<std::vector<std::string>> out;
    for (const auto& v : versions) {
        std::vector<std::string> statements;
        for (const char* s : v) statements.push_back(Fill(s, t));
        out.push_back(std::move(statements));
    }
    return out;
}
