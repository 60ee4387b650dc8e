#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace records {

// Which spelling the table shows for each name key (names::Key): the first
// spelling stored under it. "Ѕoak" with a Cyrillic S arriving after "Soak"
// is entered as "Soak"; the shown spelling of a key never changes once
// given, so a copy of it may be kept anywhere without going stale.
class NameBook {
public:
    virtual ~NameBook() = default;
    virtual bool Open(std::string* error) = 0;
    // The spelling shown for key; spelling (in its normal form) becomes it
    // when the key is new.
    virtual bool Shown(const std::string& key, const std::string& spelling, std::string* shown,
                       std::string* error) = 0;
};

// For the SQLite table, which one server process owns: each row carries its
// name's key (SqliteRecordStore writes it with the row), and the book keeps
// every key's spelling in memory, read from the rows at open. A file from
// before keys has its rows given theirs once, and rows sharing a key merged.
class SqliteNameBook : public NameBook {
public:
    explicit SqliteNameBook(std::string path) : path_(std::move(path)) {}
    bool Open(std::string* error) override;
    bool Shown(const std::string& key, const std::string& spelling, std::string* shown, std::string* error) override;

private:
    // Sharded by key, so that the server's threads seldom wait for each other.
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, std::string> shown;
    };
    static constexpr std::size_t kShards = 64;
    Shard& ShardOf(const std::string& key);

    std::string path_;
    std::array<Shard, kShards> shards_;
};

}  // namespace records
