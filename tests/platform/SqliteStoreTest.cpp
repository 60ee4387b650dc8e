/*
 * Runs the settings store against real SQLite files: what it returns while open and after
 * reopening, and how it copes with a file that is damaged, partly unreadable, newer, locked,
 * read-only or out of room. A typical test prepares settings.db, opens it, checks the message and
 * SavesToFile, then compares the whole content through ExpectHolds. Where values must come from
 * the file, the store is closed with reset before the path is opened again. Helpers prepare and
 * inspect the file behind the store's back, through sqlite3 or as plain bytes, and tables of cases
 * feed the parameterised tests.
 */
#include "platform/native/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>

#include "platform/StoreTestFolder.h"

namespace {

struct Entry {
    std::string key;
    StoredValue value;
};

// Floats compare by their bits: -0.0 must stay -0.0, NaN must stay NaN.
bool SameValue(const StoredValue& a, const StoredValue& b) {
    // Comes first because std::get<float>(b) below throws when b holds another type.
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        float y = std::get<float>(b);
        // With == a lost minus sign on zero would go unnoticed and NaN would differ from itself.
        // Two NaNs count as equal whatever their payload bits.
        return std::isnan(*x) ? std::isnan(y) : std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(y);
    }
    return a == b;
}

std::string Describe(const StoredValue& value) {
    // The cases follow the order of types in StoredValue. A float is shown by its bits, so -0.0f
    // reads 2147483648 and 0.0f reads 0, and a text by its length, which keeps the 100000-byte
    // entry out of the output.
    switch (value.index()) {
        case 0: return "int " + std::to_string(std::get<int>(value));
        case 1: return "float bits " + std::to_string(std::bit_cast<uint32_t>(std::get<float>(value)));
        default: return "text of " + std::to_string(std::get<std::string>(value).size()) + " bytes";
    }
}

// A value holds one type at a time, so one of the three branches runs and picks the setter for
// that type.
void Set(KeyValueStore& store, const std::string& key, const StoredValue& value) {
    if (const int* number = std::get_if<int>(&value)) store.SetInt(key, *number);
    if (const float* real = std::get_if<float>(&value)) store.SetFloat(key, *real);
    if (const std::string* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
}

// The store holds exactly `expected`, each value under its own type only.
void ExpectHolds(const KeyValueStore& store, std::vector<Entry> expected) {
    // The parameter is a copy, so callers may list entries in whatever order suits them. Comparing
    // std::string keys goes by unsigned bytes, the order All() has to follow.
    std::sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    auto all = store.All();
    // Guards the indexing below. It returns from this helper alone; the calling test goes on.
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const Entry& entry = expected[i];
        SCOPED_TRACE("key '" + entry.key + "'");
        EXPECT_EQ(all[i].first, entry.key);
        EXPECT_TRUE(SameValue(all[i].second, entry.value)) << Describe(all[i].second) << " vs " << Describe(entry.value);
        EXPECT_TRUE(store.HasKey(entry.key));
        const int* number = std::get_if<int>(&entry.value);
        const float* real = std::get_if<float>(&entry.value);
        const std::string* text = std::get_if<std::string>(&entry.value);
        // A getter of the wrong type must give its default: best_score, stored as the int 48210,
        // reads as 0.0f through GetFloat and as empty text through GetString.
        EXPECT_EQ(store.GetInt(entry.key), number ? *number : 0);
        if (real) {
            // EXPECT_EQ would fail on NaN, which is not equal to itself.
            EXPECT_TRUE(SameValue(store.GetFloat(entry.key), *real));
        } else {
            EXPECT_EQ(store.GetFloat(entry.key), 0.0f);
        }
        EXPECT_EQ(store.GetString(entry.key), text ? *text : "");
    }
}

const std::vector<Entry>& EveryKindOfValue() {
    // Edge values of each type. whole_float is 2^24, which must not come back as an int, and
    // SQLite turns a bound NaN into NULL, so not_a_number is easily lost. Strings with a zero byte
    // pass their length (6 + 1 + 5 = 12), since a plain literal would stop at that byte.
    static const std::vector<Entry> entries = {
        {"best_score", 48210},
        {"runs", 0},
        {"negative", -273},
        {"int_min", INT_MIN},
        {"int_max", INT_MAX},
        {"volume", 0.8f},
        {"tenth", 0.1f},
        {"whole_float", 16777216.0f},
        {"negative_zero", -0.0f},
        {"negative_float", -12.375f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", FLT_MAX},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minus_infinity", -std::numeric_limits<float>::infinity()},
        {"not_a_number", std::numeric_limits<float>::quiet_NaN()},
        {"name", std::string("Ash")},
        {"empty_text", std::string()},
        {"utf8", std::string("Zoë Ærøskøbing — 火竜 🐉")},
        {"invalid_utf8", std::string("\xff\xfe\x80 bytes")},
        {"embedded_nul", std::string("before\0after", 12)},
        {"sql_text", std::string("'); DROP TABLE settings; --")},
        {"long_text", std::string(100000, 'e')},
        {"it's", std::string("quote in the key")},
        {"\"double\" quoted", 7},
        {"'; DELETE FROM settings; --", 1.5f},
        {"", std::string("empty key")},
        {"ключ", std::string("Cyrillic key")},
        {std::string("nul\0key", 7), 99},
    };
    return entries;
}

class SqliteStoreTest : public testing::Test {
protected:
    // Opens the store and expects no complaint about the file.
    std::unique_ptr<SqliteStore> OpenClean() {
        // Starts out non-empty, so the check below shows that Open itself clears the message when
        // there is nothing to report.
        std::string message = "untouched";
        auto store = SqliteStore::Open(path_, &message);
        EXPECT_EQ(message, "");
        EXPECT_TRUE(store->SavesToFile());
        return store;
    }

    // Must stay above path_, which is initialised from it; members are built in the order they are
    // declared.
    StoreTestFolder folder_;
    const std::string path_ = folder_.Path("settings.db");
};

TEST_F(SqliteStoreTest, ReopenKeepsEveryValueWithItsType) {
    auto store = OpenClean();
    ExpectHolds(*store, {});
    for (const Entry& entry : EveryKindOfValue()) Set(*store, entry.key, entry.value);
    ExpectHolds(*store, EveryKindOfValue());

    // Without this the assignment would open the file a second time while the first store still
    // had it open, and the values might not have been through a close.
    store.reset();
    store = OpenClean();
    ExpectHolds(*store, EveryKindOfValue());
}

TEST_F(SqliteStoreTest, EachSetReachesTheFileBeforeItReturns) {
    auto writer = OpenClean();
    writer->SetInt("best_score", 900);
    writer->SetString("name", "Cinder");

    // The writer is still open, so what the reader finds cannot be owed to a save on closing.
    auto reader = OpenClean();
    ExpectHolds(*reader, {{"best_score", 900}, {"name", std::string("Cinder")}});
}

TEST_F(SqliteStoreTest, OverwriteKeepsOnlyTheLastValueAndType) {
    // Neighbours in the list differ in type, and the file lives on between rounds, so each value
    // replaces one of another type. Empty text and 0.0f are there because they equal the getters'
    // defaults.
    const std::vector<StoredValue> sequence = {5, 2.5f, std::string("three"), -4, std::string(""), 0.0f, 6};
    for (const StoredValue& value : sequence) {
        SCOPED_TRACE(Describe(value));
        auto store = OpenClean();
        Set(*store, "difficulty", value);
        store->SetInt("untouched", 1);
        ExpectHolds(*store, {{"difficulty", value}, {"untouched", 1}});
        store.reset();
        ExpectHolds(*OpenClean(), {{"difficulty", value}, {"untouched", 1}});
    }
}

TEST_F(SqliteStoreTest, AllIsSortedByKey) {
    // By bytes these sort as the empty key, 10, 9, Zoom, _, a, a b, ab, zoom, é. Numeric,
    // case-blind or signed-byte ordering would each give another list.
    const std::vector<std::string> keys = {"zoom", "Zoom", "10", "9", "", "é", "a", "a b", "ab", "_"};
    auto store = OpenClean();
    for (const std::string& key : keys) store->SetInt(key, static_cast<int>(key.size()));

    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "while open" : "after reopening");
        std::vector<std::string> listed;
        for (const auto& [key, value] : store->All()) listed.push_back(key);
        EXPECT_EQ(listed, sorted);
        store.reset();
        store = OpenClean();
    }
}

TEST_F(SqliteStoreTest, AbsentKeysReadAsDefaults) {
    auto store = OpenClean();
    store->SetInt("present", 3);
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetFloat("absent"), 0.0f);
    EXPECT_EQ(store->GetString("absent"), "");
}

// ---- Damaged files ----

// A valid store with enough values to fill several pages, closed cleanly.
void MakeFullStore(const std::string& path) {
    std::string message;
    auto store = SqliteStore::Open(path, &message);
    // 400 values of 200 bytes are 80000 bytes, about twenty pages of 4096. The store closes at the
    // end of the function, before a caller edits the file.
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

void Truncate(const std::string& path, std::uintmax_t size) { std::filesystem::resize_file(path, size); }

void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// SQLite numbers pages from 1 and keeps its schema table on page 1, so an index has its root
// further on. 0 stands for no index found and fails the check below.
size_t IndexRootPage(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &query, nullptr);
    size_t page = sqlite3_step(query) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int(query, 0)) : 0;
    sqlite3_finalize(query);
    sqlite3_close(db);
    EXPECT_GT(page, 1u);
    return page;
}

// A fixed seed gives the same bytes in each run, since the standard defines what mt19937 yields.
// Different seeds let a test tell one damaged file from another.
std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

struct DamageCase {
    // Becomes part of the test's name, so it is limited to letters, digits and underscores.
    const char* name;
    std::function<void(const std::string& path)> damage;
};

// Each case starts from an unused path and leaves something there that has to be set aside as a
// whole. header_only passes its length, 20, because the literal contains zero bytes.
const DamageCase kDamages[] = {
    {"garbage", [](const std::string& path) { StoreTestFolder::Write(path, Garbage(5000, 1)); }},
    {"text_file", [](const std::string& path) { StoreTestFolder::Write(path, "volume=0.8\nname=Ash\n"); }},
    {"header_only",
     [](const std::string& path) { StoreTestFolder::Write(path, std::string("SQLite format 3\0\x10\0\x02\x02", 20)); }},
    {"truncated_to_one_page",
     [](const std::string& path) {
         MakeFullStore(path);
         // Leaves the first page alone, with the schema but without the pages it points to.
         Truncate(path, 4096);
     }},
    {"truncated_to_half",
     [](const std::string& path) {
         MakeFullStore(path);
         // Half the file, rounded down to whole pages: 25 pages are 102400 bytes, 102400 / 8192 =
         // 12, and 12 * 4096 = 49152 remain.
         Truncate(path, std::filesystem::file_size(path) / 8192 * 4096);
     }},
    {"garbage_over_the_middle",
     [](const std::string& path) {
         MakeFullStore(path);
         std::string bytes = StoreTestFolder::Read(path);
         // Takes out as many bytes as it puts in, so the file keeps its length and the damage
         // shows in the content alone.
         bytes.replace(bytes.size() / 2, 3000, Garbage(3000, 2));
         StoreTestFolder::Write(path, bytes);
     }},
    {"another_database", [](const std::string& path) { RunSql(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"settings_of_another_shape",
     [](const std::string& path) { RunSql(path, "CREATE TABLE settings(key TEXT, value TEXT); PRAGMA user_version = 1"); }},
    {"schema_version_below_zero",
     [](const std::string& path) {
         MakeFullStore(path);
         RunSql(path, "PRAGMA user_version = -1");
     }},
    {"tables_without_a_schema_version",
     [](const std::string& path) {
         MakeFullStore(path);
         // 0 is also the version of a database that has never set one, so a file with tables must
         // be told from a new, empty one by more than this number.
         RunSql(path, "PRAGMA user_version = 0");
     }},
    // Reading every setting never touches the key index; the next write would.
    {"garbage_in_the_key_index",
     [](const std::string& path) {
         MakeFullStore(path);
         std::string bytes = StoreTestFolder::Read(path);
         // Page n begins at byte (n - 1) * 4096: an index at page 3 would fill bytes 8192 to
         // 12287. This relies on pages of 4096 bytes.
         bytes.replace((IndexRootPage(path) - 1) * 4096, 4096, Garbage(4096, 6));
         StoreTestFolder::Write(path, bytes);
     }},
    {"folder",
     [](const std::string& path) {
         std::filesystem::create_directory(path);
         // A file inside lets the test see that the folder was moved with its content.
         StoreTestFolder::Write(path + "/inside.txt", "kept");
     }},
    {"garbage_with_its_wal",
     [](const std::string& path) {
         StoreTestFolder::Write(path, Garbage(4096, 3));
         // The -wal companion belongs to the damaged file and has to move with it, or SQLite would
         // find it beside the fresh one.
         StoreTestFolder::Write(path + "-wal", Garbage(1000, 4));
     }},
};

// Everything at `path`, a file's bytes or a folder's files, to compare copies.
std::string Contents(const std::string& path) {
    if (!std::filesystem::is_directory(path)) return StoreTestFolder::Read(path);
    std::string all;
    // The iteration order is unspecified, which does no harm while the folder compared holds a
    // single file.
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        all += entry.path().filename().string() + "=" + StoreTestFolder::Read(entry.path());
    }
    return all;
}

std::vector<std::string> KeptAside(const StoreTestFolder& folder) {
    std::vector<std::string> names;
    for (const std::string& name : folder.Names()) {
        // Companions are left out, so a damaged file kept together with its -wal counts as one.
        bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with("settings.db.damaged-") && !companion) names.push_back(name);
    }
    return names;
}

// gtest finds this by argument type and prints the name where it would otherwise dump the struct's
// bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

class SqliteStoreDamageTest : public SqliteStoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteStoreDamageTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    GetParam().damage(path_);
    // Taken before Open, which moves the damaged file and puts a new one at the same path.
    const std::string damaged = Contents(path_);
    const bool hadWal = std::filesystem::exists(path_ + "-wal");
    const std::string wal = hadWal ? StoreTestFolder::Read(path_ + "-wal") : "";

    std::string message;
    auto store = SqliteStore::Open(path_, &message);

    auto aside = KeptAside(folder_);
    ASSERT_EQ(aside.size(), 1u) << message;
    const std::string kept = folder_.Path(aside[0]);
    EXPECT_EQ(Contents(kept), damaged);
    EXPECT_EQ(hadWal ? StoreTestFolder::Read(kept + "-wal") : "", wal);
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find(kept), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;

    ASSERT_TRUE(store->SavesToFile()) << message;
    ExpectHolds(*store, {});
    store->SetInt("best_score", 12);
    store.reset();
    // OpenClean also demands an empty message, so the report must not come back once the fresh
    // file is in place.
    ExpectHolds(*OpenClean(), {{"best_score", 12}});
    EXPECT_EQ(KeptAside(folder_).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteStoreDamageTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// ---- Rows that cannot be read, files of a newer version ----

// One row as SQLite holds it (each column quoted with its type), "" when absent.
std::string RawRow(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    sqlite3_open(path.c_str(), &db);
    // quote() renders each value as an SQL literal, so 1, '1' and X'31' look different. It turns
    // NULL into the word NULL; joined without it, one NULL column would make the whole result
    // NULL.
    sqlite3_prepare_v2(db,
                       "SELECT quote(type) || ' ' || quote(ivalue) || ' ' || quote(fvalue) || ' ' || quote(tvalue)"
                       " FROM settings WHERE key = ?1",
                       -1, &query, nullptr);
    sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string row;
    // Copied at once, because the text SQLite returns is gone after sqlite3_finalize.
    if (sqlite3_step(query) == SQLITE_ROW) row = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return row;
}

std::vector<Entry> Without(std::vector<Entry> entries, const std::string& key) {
    std::erase_if(entries, [&](const Entry& e) { return e.key == key; });
    return entries;
}

const std::vector<Entry>& APlayersSettings() {
    // Holds ints, a text and a float, so that kBadRows can spoil a row of each type. The keys
    // named there must exist here.
    static const std::vector<Entry> entries = {{"best_score", 48210}, {"nombre", std::string("Ash")},
                                               {"dragon_acido", 1},   {"volumen", 1},
                                               {"ambiente", 0.4f}};
    return entries;
}

void SavePlayersSettings(const std::string& path) {
    // Open takes a null message when the caller has no use for it. The store closes on return,
    // which leaves the file free for RunSql.
    auto store = SqliteStore::Open(path, nullptr);
    for (const Entry& e : APlayersSettings()) Set(*store, e.key, e.value);
}

struct BadRow {
    const char* name;
    const char* key;
    const char* sql;  // makes the key's row unreadable
    // The default handed to WriteDefault, in the type the key normally has.
    StoredValue fallback;
};

// CHECK constraints keep these out of the table; a damaged or hand-edited file need not.
#define UNCHECKED "PRAGMA ignore_check_constraints = 1; "
// Several numbers would pass if they were merely cut to 32 bits: 2^40 would read as 0 and
// -2147483649 as 2147483647. Likewise SQLite's own conversion to int would make 1 of 1.5 and 0 of
// 'ember', so the stored type has to be checked, not only the result.
const BadRow kBadRows[] = {
    {"text_in_an_integer_row", "volumen", "UPDATE settings SET ivalue = 'ember' WHERE key = 'volumen'", 1},
    {"two_to_the_40", "best_score", "UPDATE settings SET ivalue = 1099511627776 WHERE key = 'best_score'", 0},
    {"largest_64_bit_integer", "best_score", "UPDATE settings SET ivalue = 9223372036854775807 WHERE key = 'best_score'",
     0},
    {"below_the_smallest_int", "best_score", "UPDATE settings SET ivalue = -2147483649 WHERE key = 'best_score'", 0},
    {"blob_in_an_integer_row", "dragon_acido", "UPDATE settings SET ivalue = x'00ff' WHERE key = 'dragon_acido'", 0},
    {"null_in_an_integer_row", "volumen", "UPDATE settings SET ivalue = NULL WHERE key = 'volumen'", 1},
    {"real_in_an_integer_row", "volumen", "UPDATE settings SET ivalue = 1.5 WHERE key = 'volumen'", 1},
    {"unknown_type_code", "volumen", UNCHECKED "UPDATE settings SET type = 7 WHERE key = 'volumen'", 1},
    {"type_code_past_64_bits", "volumen", UNCHECKED "UPDATE settings SET type = 9223372036854775807 WHERE key = 'volumen'", 1},
    {"type_code_as_text", "volumen", UNCHECKED "UPDATE settings SET type = 'int' WHERE key = 'volumen'", 1},
    {"blob_in_a_text_row", "nombre", "UPDATE settings SET tvalue = x'4142' WHERE key = 'nombre'", std::string()},
    {"null_in_a_text_row", "nombre", "UPDATE settings SET tvalue = NULL WHERE key = 'nombre'", std::string()},
    {"text_in_a_float_row", "ambiente", UNCHECKED "UPDATE settings SET fvalue = 'loud' WHERE key = 'ambiente'", 0.1f},
};
#undef UNCHECKED

void PrintTo(const BadRow& row, std::ostream* out) { *out << row.name; }

class SqliteStoreBadRowTest : public SqliteStoreTest, public testing::WithParamInterface<BadRow> {};

TEST_P(SqliteStoreBadRowTest, OnlyThatKeyStartsFromItsDefaultAndItsRowIsKeptUntilSet) {
    const BadRow& bad = GetParam();
    SavePlayersSettings(path_);
    RunSql(path_, bad.sql);
    // The row as it stands before the store sees the file, to compare with after the store has
    // closed.
    const std::string row = RawRow(path_, bad.key);
    const std::vector<Entry> good = Without(APlayersSettings(), bad.key);

    std::string message;
    auto store = SqliteStore::Open(path_, &message);
    ASSERT_TRUE(store->SavesToFile()) << message;
    // One bad row must not condemn the file: it stays in place and stays writable.
    EXPECT_TRUE(KeptAside(folder_).empty()) << message;
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("'" + std::string(bad.key) + "'"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    ExpectHolds(*store, good);

    // The game gives the key its default; the file keeps the row while other keys change.
    store->WriteDefault(bad.key, bad.fallback);
    std::vector<Entry> used = good;
    used.push_back({bad.key, bad.fallback});
    // In memory the default now counts like a set value, although the file still holds the
    // unreadable row.
    ExpectHolds(*store, used);
    store->SetInt("dragon_sonico", 1);
    store.reset();
    // dragon_sonico was saved in the meantime, so saving another key neither repairs nor removes
    // this row.
    EXPECT_EQ(RawRow(path_, bad.key), row);

    // Until the key is set again: then its row holds the new value.
    message.clear();
    store = SqliteStore::Open(path_, &message);
    EXPECT_NE(message.find("'" + std::string(bad.key) + "'"), std::string::npos) << "still unread: " << message;
    std::vector<Entry> after = good;
    after.push_back({"dragon_sonico", 1});
    ExpectHolds(*store, after);
    // The result is dereferenced unchecked, so a key in kBadRows has to be one of
    // APlayersSettings.
    const Entry& saved = *std::find_if(APlayersSettings().begin(), APlayersSettings().end(),
                                       [&](const Entry& e) { return e.key == bad.key; });
    Set(*store, bad.key, saved.value);
    store.reset();
    after.push_back(saved);
    // The complaint is gone as well: OpenClean accepts no message.
    ExpectHolds(*OpenClean(), after);
}

INSTANTIATE_TEST_SUITE_P(Rows, SqliteStoreBadRowTest, testing::ValuesIn(kBadRows),
                         [](const testing::TestParamInfo<BadRow>& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, ThousandsOfUnreadableRowsGiveOneShortLineNamingAFew) {
    SavePlayersSettings(path_);
    // Makes 20001 unreadable rows. The 'aaa' key sorts before the 'unknown_' ones, so it is among
    // the few that are named, and its 5000 k's show whether a long key is shortened.
    RunSql(path_,
           "PRAGMA ignore_check_constraints = 1;"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
           " INSERT INTO settings(key, type, ivalue) SELECT printf('unknown_%05d', i), 7, i FROM n;"
           // A key a hostile file could carry: long, with a terminal's escape in it.
           "INSERT INTO settings(key, type, ivalue) VALUES('aaa' || char(27) || ']0;owned' || char(7) ||"
           " printf('%.*c', 5000, 'k'), 9, 1);");
    std::string message;
    auto store = SqliteStore::Open(path_, &message);
    ASSERT_TRUE(store->SavesToFile()) << message;
    EXPECT_LT(message.size(), 1000u) << message.substr(0, 2000);
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << "raw escape on the terminal";
    EXPECT_EQ(message.find('\x07'), std::string::npos) << "raw bell on the terminal";
    // 20001 bad rows less the five named leave 19996. The five are the 'aaa' key and unknown_00001
    // to unknown_00004, which is why 00005 must be absent.
    EXPECT_NE(message.find("and 19996 more"), std::string::npos) << message;
    // Control bytes appear as visible escapes, a backslash and hex digits, and the key is cut
    // somewhere after its first k's.
    EXPECT_NE(message.find("'aaa\\x1B]0;owned\\x07kkk"), std::string::npos) << message;
    EXPECT_NE(message.find("'unknown_00001'"), std::string::npos) << message;
    EXPECT_EQ(message.find("'unknown_00005'"), std::string::npos) << "more than five keys named: " << message;
    ExpectHolds(*store, APlayersSettings());
}

TEST_F(SqliteStoreTest, AFileLockedByAnotherProgramIsSaidToBeLocked) {
    auto store = OpenClean();
    store->SetInt("best_score", 10);
    // Another program holds the write lock for longer than a set waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    testing::internal::CaptureStderr();
    store->SetInt("best_score", 20);
    const std::string printed = testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(printed.find("another program holds the file locked"), std::string::npos) << printed;
    // The value that could not be saved still counts for the running game.
    EXPECT_EQ(store->GetInt("best_score"), 20);
    // Setting another key once the lock is gone must also save the 20 left over from before, as
    // the reopened file shows.
    store->SetInt("dragon_sonico", 1);
    store.reset();
    ExpectHolds(*OpenClean(), {{"best_score", 20}, {"dragon_sonico", 1}});
}

TEST_F(SqliteStoreTest, ARowWithoutATextNameIsSkippedAndKept) {
    SavePlayersSettings(path_);
    // The key is a blob, which no string key can match, so this row can be neither read nor
    // replaced through the store.
    RunSql(path_, "INSERT INTO settings(key, type, ivalue) VALUES(x'00ff', 0, 5)");
    std::string message;
    auto store = SqliteStore::Open(path_, &message);
    ASSERT_TRUE(store->SavesToFile()) << message;
    EXPECT_TRUE(KeptAside(folder_).empty()) << message;
    EXPECT_NE(message.find("without a text name"), std::string::npos) << message;
    ExpectHolds(*store, APlayersSettings());
    store->SetInt("best_score", 50000);
    store.reset();
    std::vector<Entry> after = Without(APlayersSettings(), "best_score");
    after.push_back({"best_score", 50000});
    // Not OpenClean, because the nameless row is still there and would be reported again.
    ExpectHolds(*SqliteStore::Open(path_, nullptr), after);
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM settings WHERE typeof(key) = 'blob'", -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 1) << "the row stays in the file";
    sqlite3_finalize(query);
    sqlite3_close(db);
}

struct NewerFile {
    const char* name;
    const char* sql;
    bool readable;  // the settings table still has the columns this version reads
};

// The two kinds of change differ in what they cost. An added column leaves the expected settings
// empty, while a row of an unknown type loses itself alone: 'replay' is missing from the content
// the test expects.
const NewerFile kNewerFiles[] = {
    {"next_version", "PRAGMA user_version = 2", true},
    {"far_version", "PRAGMA user_version = 2147483647", true},
    {"next_version_with_a_new_column", "ALTER TABLE settings ADD COLUMN added TEXT; PRAGMA user_version = 2", false},
    {"next_version_with_a_new_type",
     "PRAGMA ignore_check_constraints = 1; INSERT INTO settings(key, type, ivalue) VALUES('replay', 3, 7);"
     " PRAGMA user_version = 2",
     true},
};

void PrintTo(const NewerFile& file, std::ostream* out) { *out << file.name; }

class SqliteStoreNewerFileTest : public SqliteStoreTest, public testing::WithParamInterface<NewerFile> {};

TEST_P(SqliteStoreNewerFileTest, IsReadAsFarAsUnderstoodAndNeverWritten) {
    SavePlayersSettings(path_);
    RunSql(path_, GetParam().sql);
    // Both taken after the version was raised and before the store opens, so a later difference is
    // the store's doing.
    const std::string bytes = StoreTestFolder::Read(path_);
    const std::vector<std::string> names = folder_.Names();

    std::string message;
    auto store = SqliteStore::Open(path_, &message);
    EXPECT_NE(message.find("newer version"), std::string::npos) << message;
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_FALSE(store->SavesToFile());
    ExpectHolds(*store, GetParam().readable ? APlayersSettings() : std::vector<Entry>{});
    store->SetInt("best_score", 60000);
    store->WriteDefault("vibracion", 1);
    // Changes work in memory for this run although the file is not to be touched.
    EXPECT_EQ(store->GetInt("best_score"), 60000);
    store.reset();

    // Compared inside EXPECT_TRUE so that a failure does not print two whole database files.
    EXPECT_TRUE(StoreTestFolder::Read(path_) == bytes) << "the file was written";
    // Catches a -wal, -journal or set-aside file left in the folder, which the bytes of
    // settings.db would not reveal.
    EXPECT_EQ(folder_.Names(), names);
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteStoreNewerFileTest, testing::ValuesIn(kNewerFiles),
                         [](const testing::TestParamInfo<NewerFile>& info) { return std::string(info.param.name); });

// Has to build the name just as the store does, in local time to the second; otherwise the
// placeholders would not stand in its way.
std::string AsideNameAt(const std::string& path, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return path + ".damaged-" + text;
}

TEST_F(SqliteStoreTest, KeptAsideFilesAreNeverOverwritten) {
    // Whatever second the store opens in, the plain name for it is already taken.
    std::vector<std::pair<std::string, std::string>> taken;
    const std::time_t now = std::time(nullptr);
    // Seven names, from a second ago to five seconds ahead. The three openings below must fall
    // within that span to meet a taken name.
    for (std::time_t second = now - 1; second <= now + 5; ++second) {
        taken.emplace_back(AsideNameAt(path_, second), "placeholder " + std::to_string(second));
        StoreTestFolder::Write(taken.back().first, taken.back().second);
    }

    std::vector<std::string> damages;
    for (unsigned round = 0; round < 3; ++round) {
        damages.push_back(Garbage(2000, 10 + round));
        StoreTestFolder::Write(path_, damages.back());
        std::string message;
        // The returned store is dropped at once, which closes it. The fresh file it made is
        // overwritten in the next round.
        SqliteStore::Open(path_, &message);
        EXPECT_NE(message, "");
    }

    for (const auto& [name, bytes] : taken) EXPECT_EQ(StoreTestFolder::Read(name), bytes) << name;
    std::vector<std::string> contents;
    for (const std::string& name : KeptAside(folder_)) contents.push_back(StoreTestFolder::Read(folder_.Path(name)));
    // The placeholders match the pattern too, so 7 of them and 3 damaged files make 10.
    ASSERT_EQ(contents.size(), taken.size() + damages.size());
    for (const std::string& bytes : damages) {
        EXPECT_EQ(std::count(contents.begin(), contents.end(), bytes), 1) << "each damaged file kept once";
    }
}

// ---- Places where no file can be used ----

TEST_F(SqliteStoreTest, UnusableLocationGivesAStoreInMemory) {
    StoreTestFolder::Write(folder_.Path("plain_file"), "not a folder");
    // The first path lacks its folder; the second treats a plain file as a folder.
    for (const std::string& path : {folder_.Path("missing/settings.db"), folder_.Path("plain_file/settings.db")}) {
        SCOPED_TRACE(path);
        std::string message;
        auto store = SqliteStore::Open(path, &message);
        EXPECT_FALSE(store->SavesToFile());
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("will not be saved"), std::string::npos) << message;

        store->SetFloat("volume", 0.25f);
        ExpectHolds(*store, {{"volume", 0.25f}});
    }
    // The missing folder must not be created on the way.
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"plain_file"});
}

// Tests run as root, so a folder or file is made unwritable with the immutable
// attribute; where that is not allowed the test cannot show anything.
#define REQUIRE_IMMUTABLE(path)                                                                \
    if (!folder_.SetImmutable(path, true)) {                                                   \
        GTEST_SKIP() << "cannot set the immutable attribute here (needs CAP_LINUX_IMMUTABLE)"; \
    }

TEST_F(SqliteStoreTest, ReadOnlyFileIsReadButNotWritten) {
    for (bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
        // A folder for each round, since the first is already locked against changes when the
        // second begins.
        StoreTestFolder folder;
        const std::string path = folder.Path("settings.db");
        // The temporary store closes at the end of this statement, so the bytes read next are the
        // finished file.
        SqliteStore::Open(path, nullptr)->SetInt("best_score", 321);
        const std::string before = StoreTestFolder::Read(path);
        // Path("") names the folder itself. With the folder immutable the file keeps its own
        // attributes, but SQLite cannot create companions beside it, hence the different cause
        // expected below.
        if (!folder.SetImmutable(wholeFolder ? folder.Path("") : path, true)) {
            GTEST_SKIP() << "cannot set the immutable attribute here (needs CAP_LINUX_IMMUTABLE)";
        }

        std::string message;
        auto store = SqliteStore::Open(path, &message);
        EXPECT_FALSE(store->SavesToFile());
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("cannot be written"), std::string::npos) << message;
        const std::string cause = wholeFolder ? "the folder is read-only" : "the file is read-only";
        EXPECT_NE(message.find(cause), std::string::npos) << message;
        ExpectHolds(*store, {{"best_score", 321}});
        store->SetInt("best_score", 400);
        ExpectHolds(*store, {{"best_score", 400}});
        store.reset();
        EXPECT_EQ(StoreTestFolder::Read(path), before);
    }
}

TEST_F(SqliteStoreTest, DamagedFileInAReadOnlyFolderIsLeftAlone) {
    const std::string garbage = Garbage(3000, 5);
    StoreTestFolder::Write(path_, garbage);
    // Has to follow the write above, which needs the folder still open to new files.
    REQUIRE_IMMUTABLE(folder_.Path(""));

    std::string message;
    auto store = SqliteStore::Open(path_, &message);

    EXPECT_FALSE(store->SavesToFile());
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("could not be moved"), std::string::npos) << message;
    ExpectHolds(*store, {});
    store->SetInt("best_score", 5);
    EXPECT_EQ(store->GetInt("best_score"), 5);
    // The damaged bytes could not be set aside, so the store must neither replace them nor write
    // over them.
    EXPECT_EQ(StoreTestFolder::Read(path_), garbage);
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"settings.db"});
}

TEST_F(SqliteStoreTest, ReadOnlyEmptyFolderGivesAStoreInMemory) {
    REQUIRE_IMMUTABLE(folder_.Path(""));
    std::string message;
    auto store = SqliteStore::Open(path_, &message);
    EXPECT_FALSE(store->SavesToFile());
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("the folder is read-only"), std::string::npos) << message;
    store->SetString("name", "Ash");
    ExpectHolds(*store, {{"name", std::string("Ash")}});
    EXPECT_TRUE(folder_.Names().empty());
}

// ---- Writes that start failing while the game runs ----

struct WriteFailure {
    const char* name;
    const char* start;  // makes the store's connection refuse writes
    // Undoes start on the same connection.
    const char* end;
    // A piece of the printed warning that tells this cause from the other.
    const char* sqliteError;
};

void PrintTo(const WriteFailure& failure, std::ostream* out) { *out << failure.name; }

class SqliteStoreWriteFailureTest : public SqliteStoreTest, public testing::WithParamInterface<WriteFailure> {
protected:
    // Large values: a full disk still takes a change that fits in a page already there.
    const std::string bigName_ = std::string(20000, 'n');
    const std::string replay_ = std::string(30000, 'r');
    // music stays first in both lists, because a test changes expected[0] by position.
    const std::vector<Entry> saved_ = {{"music", 0.5f}, {"name", std::string("Ash")}, {"best_score", 100}};
    const std::vector<Entry> changed_ = {{"music", 0.5f}, {"name", bigName_}, {"best_score", 100}, {"replay", replay_}};

    // Stores the saved values, makes writing fail and changes some of them;
    // returns what was printed on stderr meanwhile.
    std::string ChangeWhileFailing(SqliteStore& store) {
        for (const Entry& entry : saved_) Set(store, entry.key, entry.value);
        EXPECT_TRUE(store.ExecuteForTest(GetParam().start));
        testing::internal::CaptureStderr();
        // name is set twice during the failure; the 25000-byte value must be forgotten in favour
        // of the later bigName_.
        store.SetString("name", std::string(25000, 'x'));
        store.SetString("replay", replay_);
        store.SetString("name", bigName_);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_P(SqliteStoreWriteFailureTest, FailedWritesStayInMemoryAndLoseNothingStored) {
    auto store = OpenClean();
    const std::string printed = ChangeWhileFailing(*store);

    // Three failing sets give a single line, so a full disk does not flood the terminal.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("cannot be saved"), std::string::npos) << printed;
    EXPECT_NE(printed.find(path_), std::string::npos) << printed;
    EXPECT_NE(printed.find(GetParam().sqliteError), std::string::npos) << printed;
    ExpectHolds(*store, changed_);

    store.reset();
    // The store was closed while writing still failed, so the file must hold the earlier values
    // whole, with name still "Ash" and no replay.
    ExpectHolds(*OpenClean(), saved_);
}

TEST_P(SqliteStoreWriteFailureTest, FailedWritesAreSavedOnceWritingWorksAgain) {
    auto store = OpenClean();
    ChangeWhileFailing(*store);
    ASSERT_TRUE(store->ExecuteForTest(GetParam().end));

    testing::internal::CaptureStderr();
    // Sets one key, yet the reopened file must also hold name and replay, which were waiting in
    // memory.
    store->SetFloat("music", 0.25f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    std::vector<Entry> expected = changed_;
    expected[0].value = 0.25f;
    store.reset();
    ExpectHolds(*OpenClean(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SqliteStoreWriteFailureTest,
    testing::Values(WriteFailure{"read_only", "PRAGMA query_only = 1", "PRAGMA query_only = 0", "read-only"},
                    // SQLite will not shrink the limit below the file's size: 1 means "as it is now".
                    WriteFailure{"disk_full", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1000000",
                                 "the disk is full"}),
    [](const testing::TestParamInfo<WriteFailure>& info) { return std::string(info.param.name); });

}  // namespace
