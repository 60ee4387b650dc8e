#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Reads the records table straight from the database, past the server and its
// store classes, to check what a request really left behind.
class StoredRecords {
public:
    using Rows = std::map<std::string, std::int64_t>;

    static std::optional<Rows> FromSqlite(const std::string& path, std::string* error);
    static std::optional<Rows> FromPostgres(const std::string& conninfo, std::string* error);
};
