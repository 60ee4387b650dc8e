/*
 * Runs the same two-column query against SQLite or PostgreSQL and gathers the rows into a map from
 * name to points. An empty table gives an engaged, empty map, while a failed open or query gives
 * nullopt and, if error is not null, the library's reason. Handles are released on both paths.
 */
#include "StoredRecords.h"

#include <libpq-fe.h>
#include <sqlite3.h>

std::optional<StoredRecords::Rows> StoredRecords::FromSqlite(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    std::optional<Rows> rows;
    sqlite3_stmt* statement = nullptr;
    // Read-only mode makes a missing file an error instead of creating it. SQLite normally leaves
    // a handle even when opening fails, so sqlite3_errmsg can still explain it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT name, points FROM records", -1, &statement, nullptr) == SQLITE_OK) {
        rows.emplace();
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            (*rows)[std::string(name, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)))] =
                sqlite3_column_int64(statement, 1);
        }
    } else if (error) {
        *error = std::string("cannot read ") + path + ": " + sqlite3_errmsg(db);
    }
    // The statement must go before its connection, or sqlite3_close refuses as busy; finalizing
    // null does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

std::optional<StoredRecords::Rows> StoredRecords::FromPostgres(const std::string& conninfo, std::string* error) {
    PGconn* connection = PQconnectdb(conninfo.c_str());
    PGresult* result = PQexec(connection, "SELECT name, points FROM records");
    std::optional<Rows> rows;
    // A failed connection lands here too, since libpq reports a null result as a fatal error.
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        rows.emplace();
        for (int row = 0; row < PQntuples(result); ++row) {
            (*rows)[std::string(PQgetvalue(result, row, 0), static_cast<std::size_t>(PQgetlength(result, row, 0)))] =
                std::stoll(PQgetvalue(result, row, 1));
        }
    } else if (error) {
        *error = std::string("cannot read the records table: ") + PQerrorMessage(connection);
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}
