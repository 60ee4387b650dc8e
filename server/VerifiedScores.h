#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace records {

// The best score a replay of each name's games has reached: what a server
// that verifies lets a claimed score go up to.
class VerifiedScores {
public:
    virtual ~VerifiedScores() = default;
    virtual bool Open(std::string* error) = 0;
    // 0 for a name no replay has verified.
    virtual bool Best(std::string_view name, std::int64_t* points, std::string* error) = 0;
    // Keeps points as the name's verified best when higher.
    virtual bool Raise(std::string_view name, std::int64_t points, std::string* error) = 0;
};

// Kept in a table of its own in the records' SQLite file, on a connection of
// its own (replays are few; their writes wait for the lock like any other).
class SqliteVerifiedScores : public VerifiedScores {
public:
    explicit SqliteVerifiedScores(std::string path);
    ~SqliteVerifiedScores() override;
    SqliteVerifiedScores(const SqliteVerifiedScores&) = delete;
    SqliteVerifiedScores& operator=(const SqliteVerifiedScores&) = delete;

    bool Open(std::string* error) override;
    bool Best(std::string_view name, std::int64_t* points, std::string* error) override;
    bool Raise(std::string_view name, std::int64_t points, std::string* error) override;

private:
    bool Fail(const std::string& what, std::string* error) const;

    std::string path_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace records
