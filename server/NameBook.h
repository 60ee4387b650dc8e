#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

class SqliteRecordStore;

// For the SQLite table, which one server process owns: a table
// `names(key, shown)` in the same file. A new key is answered from memory at
// once and written by the records' writer in the transaction of the batch
// that stores its first row (WriteAlongWith), so a row and its key commit
// together and no submission waits for a write of its own. A file from
// before names had keys is read whole once, and rows sharing a key are
// merged then.
class SqliteNameBook : public NameBook {
public:
    explicit SqliteNameBook(std::string path) : path_(std::move(path)) {}
    ~SqliteNameBook() override;
    SqliteNameBook(const SqliteNameBook&) = delete;
    SqliteNameBook& operator=(const SqliteNameBook&) = delete;

    // Before either is opened; the book must outlive the store.
    void WriteAlongWith(SqliteRecordStore& store);
    bool Open(std::string* error) override;
    bool Shown(const std::string& key, const std::string& spelling, std::string* shown, std::string* error) override;

private:
    struct Reader {
        std::mutex mutex;
        sqlite3* db = nullptr;
        sqlite3_stmt* read = nullptr;
    };
    static constexpr std::size_t kReaders = 4;

    void Close();
    // On the records' writer thread, inside its transaction / after it.
    bool WritePending(sqlite3* db);
    void Written(bool committed);
    // The key's spelling in the file: 1 found, 0 not there, -1 on error.
    int Read(const std::string& key, std::string* shown, std::string* error);
    // Which keys the file may hold (a Bloom filter, read in at start and
    // kept up as keys are given): a new name, the most common kind, is
    // then answered without reading the file.
    void MayHold(const std::string& key);
    bool MightHold(const std::string& key) const;

    std::string path_;
    Reader readers_[kReaders];
    std::mutex mutex_;
    std::vector<std::uint64_t> filter_;
    // Keys given a spelling and not yet committed, and the last ones looked up.
    std::unordered_map<std::string, std::string> pending_;
    std::unordered_map<std::string, std::string> known_;
    // Commits of keys so far: a read of the file that one overtook is read
    // again.
    std::uint64_t writes_ = 0;
    // What the writer's transaction holds now (its thread only).
    std::vector<std::pair<std::string, std::string>> writing_;
};

}  // namespace records
