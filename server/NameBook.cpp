#include "NameBook.h"

#include <sqlite3.h>

#include <vector>

#include "NameKey.h"

namespace records {
namespace {

struct Row {
    std::string name;
    std::int64_t points;
    std::int64_t reached;
};

struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db) sqlite3_close(db);
    }
};

bool Fail(sqlite3* db, const std::string& what, std::string* error) {
    if (error) *error = what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    return false;
}

bool Run(sqlite3* db, const char* sql, std::string* error) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ||
           Fail(db, "cannot merge names that look alike", error);
}

// Rows of one key become one: under the spelling that reached its score
// first, in its normal form, with the group's best score and when that was
// reached. Written in one transaction, so a stop halfway changes nothing.
bool Merge(sqlite3* db, const std::vector<std::vector<Row>>& groups, std::string* error) {
    if (groups.empty()) return true;
    if (!Run(db, "BEGIN IMMEDIATE", error)) return false;
    Statement remove, insert;
    if (sqlite3_prepare_v2(db, "DELETE FROM records WHERE name = ?1", -1, &remove.handle, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO records(name, points, reached) VALUES(?1, ?2, ?3)", -1, &insert.handle,
                           nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Fail(db, "cannot merge names that look alike", error);
    }
    for (const auto& group : groups) {
        const Row* best = &group.front();
        for (const Row& row : group) {
            if (row.points > best->points) best = &row;
            sqlite3_bind_text(remove.handle, 1, row.name.data(), static_cast<int>(row.name.size()), SQLITE_STATIC);
            const int removed = sqlite3_step(remove.handle);
            sqlite3_reset(remove.handle);
            if (removed != SQLITE_DONE) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return Fail(db, "cannot merge names that look alike", error);
            }
        }
        const std::string shown = names::Normal(group.front().name);
        sqlite3_bind_text(insert.handle, 1, shown.data(), static_cast<int>(shown.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert.handle, 2, best->points);
        sqlite3_bind_int64(insert.handle, 3, best->reached);
        const int inserted = sqlite3_step(insert.handle);
        sqlite3_reset(insert.handle);
        if (inserted != SQLITE_DONE) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Fail(db, "cannot merge names that look alike", error);
        }
    }
    return Run(db, "COMMIT", error);
}

}  // namespace

bool SqliteNameBook::Open(std::string* error) {
    Connection c;
    if (sqlite3_open_v2(path_.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return Fail(c.db, "cannot open records database '" + path_ + "'", error);
    sqlite3_busy_timeout(c.db, 5000);
    Statement all;
    // A new file has no table yet: nothing to read.
    if (sqlite3_prepare_v2(c.db, "SELECT name, points, reached FROM records ORDER BY reached", -1, &all.handle,
                           nullptr) != SQLITE_OK)
        return std::string(sqlite3_errmsg(c.db)).find("no such table") != std::string::npos ||
               Fail(c.db, "cannot read the names of '" + path_ + "'", error);
    // Each key's first row, and the rows of keys that need merging.
    std::unordered_map<std::string, Row> first;
    std::unordered_map<std::string, std::size_t> groupOf;
    std::vector<std::vector<Row>> groups;
    int step;
    while ((step = sqlite3_step(all.handle)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.handle, 0));
        Row row{std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(all.handle, 0))),
                sqlite3_column_int64(all.handle, 1), sqlite3_column_int64(all.handle, 2)};
        const std::string normal = names::Normal(row.name);
        const std::string key = names::Skeleton(normal);
        // A row no submission could make today keeps its own spelling.
        if (key.empty()) continue;
        const auto [at, added] = first.try_emplace(key, row);
        // A spelling from before names were normalised is shown in its
        // normal form (José decomposed becomes José composed).
        if (added && normal == row.name) continue;
        const auto [group, grouped] = groupOf.try_emplace(key, groups.size());
        if (grouped) groups.push_back({at->second});
        if (!added) groups[group->second].push_back(std::move(row));
    }
    if (step != SQLITE_DONE) return Fail(c.db, "cannot read the names of '" + path_ + "'", error);
    std::unordered_map<std::string, std::string> shown;
    shown.reserve(first.size());
    for (auto& [key, row] : first) shown.emplace(key, names::Normal(row.name));
    first.clear();
    sqlite3_finalize(all.handle);
    all.handle = nullptr;
    if (!Merge(c.db, groups, error)) return false;
    std::lock_guard lock(mutex_);
    shown_ = std::move(shown);
    return true;
}

bool SqliteNameBook::Shown(const std::string& key, const std::string& spelling, std::string* shown,
                           std::string*) {
    std::lock_guard lock(mutex_);
    *shown = shown_.try_emplace(key, spelling).first->second;
    return true;
}

std::size_t SqliteNameBook::Names() const {
    std::lock_guard lock(mutex_);
    return shown_.size();
}

}  // namespace records
