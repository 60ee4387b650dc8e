#include "platform/native/SqliteStore.h"

#include <fcntl.h>
#include <unistd.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/PrintableBytes.h"

namespace {

using Values = std::map<std::string, StoredValue>;

constexpr int kSchemaVersion = 1;
// Another copy of the game writing the same file holds its lock for a few
// milliseconds, far longer on a loaded machine where each of its flushes waits
// for the disk; a frame that waits for it beats a set that is lost when the
// game quits before its next set.
constexpr int kBusyTimeoutMs = 1000;
// Opening may wait longer: copies of the game started together queue up for
// the file while one of them makes the store.
constexpr int kOpenBusyTimeoutMs = 2000;
constexpr int kRetryMs = 5;
constexpr int kMaxAsideAttempts = 1000;

// The type column holds the index of the value's alternative in StoredValue.
enum ValueType : int { kIntType = 0, kFloatType = 1, kTextType = 2 };
static_assert(std::is_same_v<std::variant_alternative_t<kIntType, StoredValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloatType, StoredValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kTextType, StoredValue>, std::string>);

// fvalue has no declared type on purpose: a REAL column stores a whole-number
// double as an integer on disk and reads it back as +0.0 for -0.0. Without an
// affinity the double is kept as it was bound. NaN cannot be stored as REAL
// (SQLite turns it into NULL), so a float row with a NULL fvalue is NaN.
constexpr const char* kCreateSchema =
    "CREATE TABLE settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type IN (0, 1, 2)),"
    " ivalue INTEGER,"
    " fvalue CHECK(fvalue IS NULL OR typeof(fvalue) = 'real'),"
    " tvalue TEXT);";
constexpr const char* kColumns = "key,type,ivalue,fvalue,tvalue";

// kNewer: a later version of the game made the file. It is read as far as this
// version understands it and never written, so that version finds it as it was.
enum class Verdict { kUsable, kDamaged, kUnavailable, kNewer };

struct Problem {
    Verdict verdict = Verdict::kUsable;
    std::string reason;
    bool ok() const { return verdict == Verdict::kUsable; }
};

// What a store's rows gave: the values, and why each row that could not be read
// was left out (its key, or a description where it has no text key).
struct Loaded {
    Values values;
    std::map<std::string, std::string> unreadable;
    int nameless = 0;
};

struct Attempt {
    Problem problem;
    sqlite3* db = nullptr;
    Loaded loaded;
};

enum class Schema { kNew, kCurrent, kNewer };

// Codes that say the bytes themselves are wrong; anything else (no permission,
// missing folder, I/O error, busy) says the file could not be used right now.
Verdict VerdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Verdict::kDamaged;
        default:
            return Verdict::kUnavailable;
    }
}

// SQLite's integrity report runs over several lines; the player gets one.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Whether the folder holding the store's file takes new files.
bool FolderTakesFiles(const char* file) {
    if (!file || !*file) return true;
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty()) folder = ".";
    return ::access(folder.c_str(), W_OK) == 0;
}

// SQLite's words ("disk I/O error", "unable to open database file") say what
// failed, not why; the player can do something about the why.
// `path` names the file where the connection could not tell it.
std::string Explained(sqlite3* db, int rc, const std::string& path = {}) {
    const std::string words = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = (db ? sqlite3_extended_errcode(db) : rc) & 0xff;
    const int system = db ? sqlite3_system_errno(db) : 0;
    const char* named = db ? sqlite3_db_filename(db, "main") : nullptr;
    const char* file = named && *named ? named : path.c_str();
    std::string cause;
    if (code == SQLITE_FULL || system == ENOSPC || system == EDQUOT)
        cause = "the disk is full";
    else if (system == EROFS)
        cause = "the disk is mounted read-only";
    else if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        cause = "another program holds the file locked";
    else if (system == EACCES || system == EPERM || code == SQLITE_READONLY ||
             (code == SQLITE_CANTOPEN && !FolderTakesFiles(file)))
        cause = FolderTakesFiles(file) ? "the file is read-only" : "the folder is read-only";
    return OneLine(cause.empty() ? words : cause + ": " + words);
}

Problem Failed(sqlite3* db, int rc) { return {VerdictFor(rc), Explained(db, rc)}; }
Problem Damaged(std::string reason) { return {Verdict::kDamaged, OneLine(std::move(reason))}; }

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Runs a parameterless query and hands back the first column of its first row.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            *out = ColumnText(statement, 0);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out->clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

bool IsNewerVersion(const std::string& version) {
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(version.c_str(), &end, 10);
    return errno == 0 && !version.empty() && *end == '\0' && number > kSchemaVersion;
}

// `*readable`: the settings table has the columns this version reads. A newer
// version may have changed it; this one's own version must have it.
Problem ReadSchemaState(sqlite3* db, Schema* schema, bool* readable) {
    std::string version;
    std::string objects;
    *readable = false;
    // The first read of the file: a file that is not a database fails here.
    if (int rc = QueryText(db, "PRAGMA user_version", &version)) return Failed(db, rc);
    if (int rc = QueryText(db, "SELECT count(*) FROM sqlite_master", &objects)) return Failed(db, rc);
    if (objects == "0" && version == "0") {
        *schema = Schema::kNew;
        return {};
    }
    if (version == std::to_string(kSchemaVersion)) {
        *schema = Schema::kCurrent;
    } else if (IsNewerVersion(version)) {
        *schema = Schema::kNewer;
    } else {
        return Damaged("unknown schema version " + version);
    }
    std::string columns;
    const char* sql = "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('settings') ORDER BY cid)";
    if (int rc = QueryText(db, sql, &columns)) return Failed(db, rc);
    *readable = columns == kColumns;
    if (!*readable && *schema == Schema::kCurrent) return Damaged("no settings table of the expected shape");
    return {};
}

Problem Newer() { return {Verdict::kNewer, "a newer version of the game"}; }

// The check asks whether the file's structure holds. A row breaking the table's
// CHECK rule is one unreadable setting, which the loading deals with, not a
// damaged file: the check leaves such rows alone while it runs.
Problem CheckIntegrity(sqlite3* db) {
    std::string verdict;
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
    int rc = QueryText(db, "PRAGMA quick_check(1)", &verdict);
    sqlite3_exec(db, "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr);
    if (rc) return Failed(db, rc);
    if (verdict != "ok") return Damaged(verdict);
    return {};
}

// One row's value, or why it cannot be one (empty when it can).
std::string ReadValue(sqlite3_stmt* row, StoredValue* value) {
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return "no type code";
    const sqlite3_int64 type = sqlite3_column_int64(row, 1);
    const int column = type == kIntType ? 2 : type == kFloatType ? 3 : type == kTextType ? 4 : -1;
    if (column < 0) return "unknown type code " + std::to_string(type);
    const int held = sqlite3_column_type(row, column);
    if (type == kIntType && held == SQLITE_INTEGER) {
        sqlite3_int64 number = sqlite3_column_int64(row, column);
        if (number < INT_MIN || number > INT_MAX) return "out of range";
        *value = static_cast<int>(number);
        return {};
    }
    if (type == kFloatType && (held == SQLITE_FLOAT || held == SQLITE_NULL)) {
        *value = held == SQLITE_NULL ? std::nanf("") : static_cast<float>(sqlite3_column_double(row, column));
        return {};
    }
    if (type == kTextType && held == SQLITE_TEXT) {
        *value = ColumnText(row, column);
        return {};
    }
    return held == SQLITE_NULL ? "no value" : "a value of another type";
}

// A row that cannot be read costs only its own key: the others still load.
Problem LoadValues(sqlite3* db, Loaded* loaded) {
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, ivalue, fvalue, tvalue FROM settings", -1, &rows, nullptr);
    while (rc == SQLITE_OK) {
        rc = sqlite3_step(rows);
        if (rc != SQLITE_ROW) break;
        rc = SQLITE_OK;
        if (sqlite3_column_type(rows, 0) != SQLITE_TEXT) {
            ++loaded->nameless;
            continue;
        }
        std::string key = ColumnText(rows, 0);
        StoredValue value;
        std::string why = ReadValue(rows, &value);
        if (why.empty()) {
            loaded->values.insert_or_assign(key, std::move(value));
        } else {
            loaded->unreadable.insert_or_assign(key, std::move(why));
        }
    }
    Problem problem = rc == SQLITE_DONE ? Problem{} : Failed(db, rc);
    sqlite3_finalize(rows);
    return problem;
}

void EndTransaction(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Decides whether the file holds a usable store and loads it. Nothing here
// writes. It all reads one snapshot: another copy of the game making the store
// at this moment is seen before or after, never with its table made and its
// version not yet set.
Problem Inspect(sqlite3* db, bool* isNew, Loaded* loaded) {
    if (int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr)) return Failed(db, rc);
    Schema schema = Schema::kNew;
    bool readable = false;
    Problem problem = ReadSchemaState(db, &schema, &readable);
    if (problem.ok()) problem = CheckIntegrity(db);
    if (problem.ok() && readable) problem = LoadValues(db, loaded);
    if (problem.ok() && schema == Schema::kNewer) problem = Newer();
    EndTransaction(db);
    *isNew = schema == Schema::kNew;
    return problem;
}

// Synchronous FULL: in WAL mode NORMAL already keeps a set that returned through
// a crash of the game (the WAL frame is handed to the OS before the commit ends),
// but the last sets can vanish if the OS dies or the battery runs out before the
// next checkpoint. Sets are rare (a menu change, a best score at the end of a
// run), so one fsync each is cheap, and "durable once it returns" then holds for
// power loss as well. Callers must not set a value every frame.
Problem Configure(sqlite3* db) {
    std::string mode;
    // A file system without shared memory support refuses WAL; the rollback
    // journal with FULL sync is just as durable, only slower, so go on with it.
    // The switch needs the file to itself and, unlike other statements, does not
    // wait for a copy of the game that is reading it at the same moment.
    int rc = QueryText(db, "PRAGMA journal_mode = WAL", &mode);
    for (int waited = 0; rc == SQLITE_BUSY && waited < kOpenBusyTimeoutMs; waited += kRetryMs) {
        sqlite3_sleep(kRetryMs);
        rc = QueryText(db, "PRAGMA journal_mode = WAL", &mode);
    }
    if (rc) return Failed(db, rc);
    if (int rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) return Failed(db, rc);
    return {};
}

// Another copy of the game may have made the store since it was inspected, so
// under the write lock it looks again and then creates it or loads it.
Problem CreateSchema(sqlite3* db, Loaded* loaded) {
    if (int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) return Failed(db, rc);
    Schema schema = Schema::kNew;
    bool readable = false;
    Problem problem = ReadSchemaState(db, &schema, &readable);
    const bool stillNew = schema == Schema::kNew;
    if (problem.ok() && readable) problem = LoadValues(db, loaded);
    if (problem.ok() && schema == Schema::kNewer) problem = Newer();
    if (problem.ok() && stillNew) {
        std::string sql = kCreateSchema + std::string("PRAGMA user_version = ") + std::to_string(kSchemaVersion);
        if (int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr)) problem = Failed(db, rc);
    }
    if (problem.ok()) {
        if (int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) problem = Failed(db, rc);
    }
    EndTransaction(db);
    return problem;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// How a file is opened: to use it, or only to read what it holds when it cannot
// be written. kSnapshot reads the main file alone, for a folder where SQLite
// cannot even create its shared-memory file.
enum class Access { kWrite, kRead, kSnapshot };

std::string SnapshotUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

int OpenConnection(const std::string& path, Access access, sqlite3** db) {
    switch (access) {
        case Access::kWrite:
            return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        case Access::kRead:
            return sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
        case Access::kSnapshot:
            return sqlite3_open_v2(SnapshotUri(path).c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    return SQLITE_MISUSE;
}

// Makes a usable store of a file that passed inspection.
Problem Prepare(sqlite3* db, bool isNew, Loaded* loaded) {
    // SQLite quietly falls back to reading when the file refuses writing.
    if (sqlite3_db_readonly(db, "main") == 1)
        return {Verdict::kUnavailable,
                FolderTakesFiles(sqlite3_db_filename(db, "main")) ? "the file is read-only" : "the folder is read-only"};
    Problem problem = Configure(db);
    if (problem.ok() && isNew) problem = CreateSchema(db, loaded);
    return problem;
}

Attempt OpenFile(const std::string& path, Access access) {
    Attempt attempt;
    if (IsFolder(path)) {
        attempt.problem = Damaged("it is a folder");
        return attempt;
    }
    if (int rc = OpenConnection(path, access, &attempt.db)) {
        attempt.problem = {Verdict::kUnavailable, Explained(attempt.db, rc, path)};
        return attempt;
    }
    // Closing must not fold a WAL into a file that turns out to be damaged: the
    // WAL is kept aside with it instead. Switched back on once the file is known good.
    sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(attempt.db, kOpenBusyTimeoutMs);
    bool isNew = false;
    attempt.problem = Inspect(attempt.db, &isNew, &attempt.loaded);
    if (attempt.problem.ok() && access == Access::kWrite) attempt.problem = Prepare(attempt.db, isNew, &attempt.loaded);
    if (attempt.problem.ok()) sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);
    return attempt;
}

// What an unwritable file holds, so the game at least starts with the player's
// settings; empty when it cannot be read either.
bool ReadWhatIsThere(const std::string& path, Values* values) {
    for (Access access : {Access::kRead, Access::kSnapshot}) {
        Attempt attempt = OpenFile(path, access);
        sqlite3_close(attempt.db);
        if (attempt.problem.ok() || attempt.problem.verdict == Verdict::kNewer) {
            *values = std::move(attempt.loaded.values);
            return true;
        }
    }
    return false;
}

void Close(Attempt* attempt) {
    sqlite3_close(attempt->db);
    attempt->db = nullptr;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames `from` to `to` unless something already exists at `to`; 0 or an errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The journal files belong to the damaged file: left behind, SQLite would replay
// them into the fresh store.
bool MoveCompanions(const std::string& path, const std::string& aside, std::string* error) {
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
        std::string from = path + suffix;
        if (!Exists(from)) continue;
        if (int failure = RenameNoReplace(from, aside + suffix)) {
            *error = "its " + std::string(suffix + 1) + " file could not be moved: " + ErrnoText(failure);
            return false;
        }
    }
    return true;
}

std::string AsideName(const std::string& base, int attempt) {
    return attempt == 1 ? base : base + "-" + std::to_string(attempt);
}

bool NameTaken(const std::string& name) {
    return Exists(name) || Exists(name + "-wal") || Exists(name + "-journal") || Exists(name + "-shm");
}

bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
    std::string base = path + ".damaged-" + Timestamp();
    for (int attempt = 1; attempt <= kMaxAsideAttempts; ++attempt) {
        std::string candidate = AsideName(base, attempt);
        if (NameTaken(candidate)) continue;
        int failure = RenameNoReplace(path, candidate);
        if (failure == EEXIST || failure == ENOTEMPTY) continue;
        if (failure != 0) {
            *error = ErrnoText(failure);
            return false;
        }
        *aside = candidate;
        return MoveCompanions(path, candidate, error);
    }
    *error = "every name for the kept copy is taken";
    return false;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

constexpr std::size_t kNamedRows = 5;
constexpr std::size_t kShownKeyBytes = 40;

std::string SettingsFile(const std::string& path) { return "Settings file " + Quoted(path); }

constexpr const char* kUnsaved = "Changes will not be saved this session.";
constexpr const char* kDefaultsUnsaved =
    "The game starts with default settings and changes will not be saved this session.";

// Puts the damaged file aside and opens a fresh store in its place.
Attempt ReplaceDamaged(const std::string& path, const std::string& reason, std::string* note) {
    const std::string what = SettingsFile(path) + " is not a valid settings store (" + reason + ")";
    std::string aside;
    std::string error;
    if (!MoveAside(path, &aside, &error)) {
        *note = what + " and could not be moved aside (" + error + "), so it was left as it is. " + kDefaultsUnsaved;
        return {{Verdict::kUnavailable, error}, nullptr, {}};
    }
    Attempt fresh = OpenFile(path, Access::kWrite);
    *note = what + "; it was kept as " + Quoted(aside);
    *note += fresh.problem.ok() ? std::string(" and the game starts with default settings.")
                                : ", but a new one could not be created (" + fresh.problem.reason + "). " + kDefaultsUnsaved;
    return fresh;
}

std::string NewerFileNote(const std::string& path, const Values& values) {
    return SettingsFile(path) + " was made by a newer version of the game; it is left as it is, " +
           (values.empty() ? "the game starts with default settings" : "the settings this version can read are used") +
           " and changes will not be saved this session.";
}

// Names the rows that could not be read, so the player knows which settings
// start from their defaults.
// A file with thousands of such rows still gets one short line: the first few
// keys, each cut to a sensible length, and how many more.
std::string UnreadableNote(const std::string& path, const Loaded& loaded) {
    std::string rows;
    std::size_t named = 0;
    for (const auto& [key, why] : loaded.unreadable) {
        if (named == kNamedRows) break;
        std::string shown = key.size() > kShownKeyBytes ? key.substr(0, kShownKeyBytes) + "..." : key;
        rows += (rows.empty() ? "" : ", ") + Quoted(PrintableBytes::Of(shown)) + " (" + why + ")";
        ++named;
    }
    if (loaded.unreadable.size() > named)
        rows += " and " + std::to_string(loaded.unreadable.size() - named) + " more";
    if (loaded.nameless > 0)
        rows += (rows.empty() ? "" : ", ") + std::to_string(loaded.nameless) + " row(s) without a text name";
    if (rows.empty()) return {};
    return OneLine(SettingsFile(path) + ": some settings could not be read: " + rows +
                   ". The game uses their defaults and the file keeps those rows as they are until they are set again.");
}

// Loads what a file that cannot be written holds, if anything.
std::string ReadUnwritable(const std::string& path, const std::string& reason, Values* values) {
    const bool existed = Exists(path);
    const bool kept = existed && ReadWhatIsThere(path, values);
    return SettingsFile(path) + (existed ? " cannot be written (" : " cannot be created (") + reason + "). " +
           (kept ? kUnsaved : kDefaultsUnsaved);
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string* message) {
    std::string ignored;
    std::string& note = message ? *message : ignored;
    note.clear();
    Attempt attempt = OpenFile(path, Access::kWrite);
    if (attempt.problem.verdict == Verdict::kDamaged) {
        Close(&attempt);
        attempt = ReplaceDamaged(path, attempt.problem.reason, &note);
        if (!attempt.problem.ok()) {
            Close(&attempt);
            return InMemory(path, {});
        }
    }
    if (attempt.problem.verdict == Verdict::kNewer) {
        // This connection wrote nothing: closing may fold in what that version left
        // in its WAL and tidy the WAL away, as that version's own close would.
        sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        Close(&attempt);
        note = NewerFileNote(path, attempt.loaded.values);
        return InMemory(path, std::move(attempt.loaded.values));
    }
    if (attempt.problem.verdict == Verdict::kUnavailable) {
        Close(&attempt);
        Values values;
        note = ReadUnwritable(path, attempt.problem.reason, &values);
        return InMemory(path, std::move(values));
    }
    std::string unreadable = UnreadableNote(path, attempt.loaded);
    auto store = WithFile(path, attempt.db, std::move(attempt.loaded.values), &note);
    for (const auto& row : attempt.loaded.unreadable) store->held_.insert(row.first);
    if (!unreadable.empty()) note += (note.empty() ? "" : " ") + unreadable;
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::InMemory(const std::string& path, std::map<std::string, StoredValue> values) {
    return std::unique_ptr<SqliteStore>(new SqliteStore(path, nullptr, std::move(values)));
}

std::unique_ptr<SqliteStore> SqliteStore::WithFile(const std::string& path, sqlite3* db,
                                                   std::map<std::string, StoredValue> values, std::string* note) {
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, db, std::move(values)));
    std::string error;
    if (store->PrepareStatements(&error)) return store;
    *note = SettingsFile(path) + " cannot be written (" + error + "). " + kUnsaved;
    return InMemory(path, std::move(store->values_));
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, std::map<std::string, StoredValue> values)
    : path_(std::move(path)), db_(db), values_(std::move(values)) {}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* statement : {upsert_, begin_, commit_, rollback_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool SqliteStore::PrepareStatements(std::string* error) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_, "INSERT OR REPLACE INTO settings(key, type, ivalue, fvalue, tvalue) VALUES(?1, ?2, ?3, ?4, ?5)"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) {
            *error = Explained(db_, sqlite3_errcode(db_));
            return false;
        }
    }
    return true;
}

template <typename T>
T SqliteStore::Read(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return T{};
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return T{};
}

bool SqliteStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }
int SqliteStore::GetInt(const std::string& key) const { return Read<int>(key); }
float SqliteStore::GetFloat(const std::string& key) const { return Read<float>(key); }
std::string SqliteStore::GetString(const std::string& key) const { return Read<std::string>(key); }
void SqliteStore::SetInt(const std::string& key, int value) { Store(key, value); }
void SqliteStore::SetFloat(const std::string& key, float value) { Store(key, value); }
void SqliteStore::SetString(const std::string& key, const std::string& value) { Store(key, value); }

void SqliteStore::WriteDefault(const std::string& key, const StoredValue& value) {
    if (held_.count(key) == 0) return KeyValueStore::WriteDefault(key, value);
    values_.insert_or_assign(key, value);
}

std::vector<std::pair<std::string, StoredValue>> SqliteStore::All() const {
    return {values_.begin(), values_.end()};
}

bool SqliteStore::SavesToFile() const { return db_ != nullptr; }
const std::string& SqliteStore::Path() const { return path_; }

bool SqliteStore::ExecuteForTest(const std::string& sql) {
    return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The running game always sees the new value; the file gets it now or, after a
// failure, together with the next set that succeeds.
void SqliteStore::Store(const std::string& key, StoredValue value) {
    values_.insert_or_assign(key, std::move(value));
    held_.erase(key);
    if (!db_) return;
    unsaved_.insert(key);
    std::string error;
    if (!SaveUnsaved(&error)) {
        ReportSaveFailure(error);
        return;
    }
    unsaved_.clear();
    failureReported_ = false;
}

bool SqliteStore::SaveUnsaved(std::string* error) {
    bool saved = Step(begin_, error);
    for (auto it = unsaved_.begin(); saved && it != unsaved_.end(); ++it) {
        saved = WriteRow(*it, values_.at(*it), error);
    }
    if (saved) saved = Step(commit_, error);
    if (!saved && !sqlite3_get_autocommit(db_)) Step(rollback_, nullptr);
    return saved;
}

bool SqliteStore::WriteRow(const std::string& key, const StoredValue& value, std::string* error) {
    sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        if (!std::isnan(*real)) sqlite3_bind_double(upsert_, 4, static_cast<double>(*real));
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
        sqlite3_bind_text64(upsert_, 5, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    bool written = Step(upsert_, error);
    sqlite3_clear_bindings(upsert_);
    return written;
}

bool SqliteStore::Step(sqlite3_stmt* statement, std::string* error) {
    int rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && error) *error = Explained(db_, rc);
    sqlite3_reset(statement);
    return ok;
}

void SqliteStore::ReportSaveFailure(const std::string& error) {
    if (failureReported_) return;
    failureReported_ = true;
    std::fprintf(stderr, "Emberkeep: settings cannot be saved to '%s' (%s); changes are kept until the game quits.\n",
                 path_.c_str(), error.c_str());
}
