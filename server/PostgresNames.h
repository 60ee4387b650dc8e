#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "NameBook.h"
#include "VerifiedScores.h"

namespace records {

class PostgresConnectionPool;

// The names of a table that several servers share, in the database itself:
// `names(key, shown)` says which spelling each key shows (the first one any
// server stored), `verified_names(key, points, owner)` the verified best and
// the owner's digest. Every decision is one statement, so two servers
// registering or claiming one name at once get one answer: the database's
// unique key decides which arrived first.
class PostgresNameBook : public NameBook {
public:
    explicit PostgresNameBook(std::string conninfo);
    ~PostgresNameBook() override;
    // Creates the table; on a database from before names had keys, also
    // merges the records' rows that share a key (as SqliteNameBook does).
    bool Open(std::string* error) override;
    // From memory when this server has seen the key (a key's spelling never
    // changes), else one round trip.
    bool Shown(const std::string& key, const std::string& spelling, std::string* shown, std::string* error) override;

private:
    std::string conninfo_;
    std::unique_ptr<PostgresConnectionPool> pool_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::string> known_;
};

class PostgresVerifiedScores : public VerifiedScores {
public:
    explicit PostgresVerifiedScores(std::string conninfo);
    ~PostgresVerifiedScores() override;
    bool Open(std::string* error) override;
    bool Best(std::string_view key, std::int64_t* points, std::string* error) override;
    bool Owner(std::string_view key, std::string* digest, std::string* error) override;
    bool Claim(std::string_view key, std::string_view digest, std::int64_t points, bool* taken,
               std::string* error) override;

private:
    std::string conninfo_;
    std::unique_ptr<PostgresConnectionPool> pool_;
};

}  // namespace records
