#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;

namespace records {

// What replays have proved under each name: the best score a replay of its
// games reached (what a server that verifies lets a claimed score go up
// to), and the install that owns it. Names are given by their key
// (names::Key), so names that look alike share both; owners by the digest
// of their key (owner::Digest), never the key itself.
class VerifiedScores {
public:
    virtual ~VerifiedScores() = default;
    virtual bool Open(std::string* error) = 0;
    // 0 for a name no replay has verified.
    virtual bool Best(std::string_view key, std::int64_t* points, std::string* error) = 0;
    // The digest of the owner's key; empty for a name nobody owns.
    virtual bool Owner(std::string_view key, std::string* digest, std::string* error) = 0;
    // In one step: a name nobody owns becomes digest's, and the name's
    // verified best rises to points when higher; a name another digest owns
    // is left as it is and *taken set. Two claims at once cannot both win.
    virtual bool Claim(std::string_view key, std::string_view digest, std::int64_t points, bool* taken,
                       std::string* error) = 0;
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
    bool Best(std::string_view key, std::int64_t* points, std::string* error) override;
    bool Owner(std::string_view key, std::string* digest, std::string* error) override;
    bool Claim(std::string_view key, std::string_view digest, std::int64_t points, bool* taken,
               std::string* error) override;

private:
    bool Fail(const std::string& what, std::string* error) const;
    // The verified bests of a file from before keys, by name, moved over.
    bool MoveOldTable(std::string* error);

    std::string path_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace records
