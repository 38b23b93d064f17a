// The store's schema and its migrations, one list for both engines; the few type names that differ are
// filled in per engine.
#pragma once

#include <string>
#include <vector>

struct SchemaTypes {
    const char* id;    // an auto-numbered 64-bit primary key
    const char* blob;  // bytes
};

// The statements that take the schema from version i to i + 1, for i = 0, 1, ...; the current version is
// the list's length.
std::vector<std::vector<std::string>> SchemaMigrations(const SchemaTypes& types);
