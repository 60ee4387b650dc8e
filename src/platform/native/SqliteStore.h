#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The settings and best score of this device, kept in one SQLite file. Reads are
// served from a copy loaded at open so a frame never waits on the disk; every set
// goes to that copy and to the file before it returns. When the file stops taking
// writes (full disk, read-only folder) the game keeps the new values, stderr says
// so once, and the values not yet saved go to the file with the next set that works.
class SqliteStore : public KeyValueStore {
public:
    // Opens the store at `path`, creating it if absent. A file that is not a valid
    // store is renamed aside (never deleted, never overwriting another file) and a
    // fresh store takes its place. A row that cannot be read (a value of another
    // type, out of range, an unknown type) leaves out only its key: the row stays
    // in the file as it is until the key is set. A file made by a newer version
    // of the game is read as far as this version can and never written. When no
    // file can be used at all the store keeps values in memory only. In all these
    // cases `*message` gets one line for the player (the caller prints it); it is
    // left empty when all went well.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string* message);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void WriteDefault(const std::string& key, const StoredValue& value) override;
    std::vector<std::pair<std::string, StoredValue>> All() const override;

    // False when values live only in memory because no file could be used.
    bool SavesToFile() const;
    const std::string& Path() const;

    // Runs one SQL statement on the store's own connection. Tests use it to make the
    // file refuse writes the way a read-only folder or a full disk would.
    bool ExecuteForTest(const std::string& sql);

private:
    SqliteStore(std::string path, sqlite3* db, std::map<std::string, StoredValue> values);
    static std::unique_ptr<SqliteStore> InMemory(const std::string& path, std::map<std::string, StoredValue> values);
    static std::unique_ptr<SqliteStore> WithFile(const std::string& path, sqlite3* db,
                                                 std::map<std::string, StoredValue> values, std::string* note);

    bool PrepareStatements(std::string* error);
    template <typename T>
    T Read(const std::string& key) const;
    void Store(const std::string& key, StoredValue value);
    bool SaveUnsaved(std::string* error);
    bool WriteRow(const std::string& key, const StoredValue& value, std::string* error);
    bool Step(sqlite3_stmt* statement, std::string* error);
    void ReportSaveFailure(const std::string& error);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::map<std::string, StoredValue> values_;
    // Keys whose latest value is not in the file yet (the last write failed).
    std::set<std::string> unsaved_;
    // Keys whose row in the file could not be read: the row stays as it is, and
    // the default the game gives them lives in memory, until the key is set.
    std::set<std::string> held_;
    bool failureReported_ = false;
};
