#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RecordStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace records {

// Read-only work on the SQLite table, on connections of their own. In WAL
// mode a reader sees the last committed table and never waits for the
// writer, so reading the ranking goes on while a write waits for the lock
// (another process holding it) or commits. Connections are opened as
// needed, one per thread reading at the same moment, and kept.
class SqliteReaderPool {
public:
    explicit SqliteReaderPool(std::string path);
    ~SqliteReaderPool();
    SqliteReaderPool(const SqliteReaderPool&) = delete;
    SqliteReaderPool& operator=(const SqliteReaderPool&) = delete;

    // The best `limit` rows, best first: a read of the whole table.
    bool Best(std::size_t limit, std::vector<RankedEntry>* out, std::string* error);
    // Whether name's stored best is already at least points, so that a
    // submission of it changes nothing (false for a new name). Nothing on a
    // read error.
    std::optional<bool> StoredAtLeast(std::string_view name, std::int64_t points, std::string* error);
    // Calls each with every stored row (name, points, reached), in no
    // particular order.
    using RowVisitor = std::function<void(std::string_view, std::int64_t, std::int64_t)>;
    bool ReadAll(const RowVisitor& each, std::string* error);
    // One cheap read of the table: whether it is there and readable.
    bool Check(std::string* error);

    // Steps a "best" statement (name, points columns) into out.
    static bool ReadRanking(sqlite3_stmt* statement, std::size_t limit, std::vector<RankedEntry>* out);

private:
    struct Reader;
    class Lease;

    std::unique_ptr<Reader> Acquire(std::string* error);
    void Release(std::unique_ptr<Reader> reader);

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Reader>> idle_;
};

}  // namespace records
