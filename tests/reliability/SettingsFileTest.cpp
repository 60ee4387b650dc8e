// The game executable with a settings file it cannot read all of: one bad row,
// or a file a newer version of the game wrote. The player keeps everything else.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/RunGame.h"

namespace {

// Each call opens and closes its own connection, so the game process started next finds the file
// released. The statements in one string run in order and stop at the first error, which is
// reported as a non-fatal failure. An UPDATE that matches no row is not an error for SQLite, so a
// misspelt key passes unnoticed here.
void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

// quote() turns the value into SQL text, so an integer wider than 32 bits is compared digit for
// digit, and a NULL column reads "NULL", distinct from "absent" for a missing row.
std::string IntegerRow(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_prepare_v2(db, ("SELECT quote(ivalue) FROM settings WHERE key = '" + key + "'").c_str(), -1, &query,
                       nullptr);
    // The text belongs to the statement, so it is copied into a std::string before
    // sqlite3_finalize frees it.
    std::string value = sqlite3_step(query) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(query, 0))
                                                          : "absent";
    sqlite3_finalize(query);
    sqlite3_close(db);
    return value;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// Counts lines, not occurrences: a line with the word twice adds one.
int LinesWith(const std::string& text, const std::string& word) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) count += line.find(word) != std::string::npos;
    return count;
}

class SettingsFileTest : public testing::Test {
protected:
    // The first run must come before the SQL, since the UPDATEs only change rows the game has
    // already created.
    void SetUp() override {
        // A player's file: made by the game, then a name, a best score and a skin.
        ASSERT_EQ(RunGame("--headless --data-dir " + dir_ + " --seconds 0.1").status, 0);
        RunSql(file_,
               "UPDATE settings SET tvalue = 'Ash' WHERE key = 'nombre';"
               "UPDATE settings SET ivalue = 48210 WHERE key = 'best_score';"
               "UPDATE settings SET ivalue = 1 WHERE key = 'dragon_acido';"
               "UPDATE settings SET ivalue = 0 WHERE key = 'MostrarAlInicio';");
    }
    RunResult Run() { return RunGame("--headless --data-dir " + dir_ + " --script " + script_ + " --seconds 1"); }
    // Exactly one output line is required, so a run that dumped nothing or twice fails whatever
    // the field.
    static bool Shows(const RunResult& r, const std::string& field) {
        return r.lines.size() == 1 && r.lines[0].find(field) != std::string::npos;
    }

    void TearDown() override { std::filesystem::remove_all(root_); }

    // Members initialise in this order and the later ones build on root_. The script sits beside
    // the data directory, not in it, so Names(dir_) lists only what the game put there.
    const std::string root_ = TempDir("settings");
    const std::string dir_ = root_ + "/data";
    const std::string file_ = dir_ + "/settings.db";
    const std::string script_ = WriteFile(root_, "dump.txt", "0.5 dump\n");
};

TEST_F(SettingsFileTest, ABadRowCostsOnlyItsKeyAndStaysInTheFileUntilSet) {
    // 1099511627776 is 2^40: valid as an SQLite integer but too large for a 32-bit int.
    RunSql(file_, "UPDATE settings SET ivalue = 1099511627776 WHERE key = 'volumen'");
    RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LinesWith(r.err, "'volumen'"), 1) << r.err;
    EXPECT_TRUE(Shows(r, "\"volumen\":1,")) << "its default";
    EXPECT_TRUE(Shows(r, "\"nombre\":\"Ash\"")) << r.lines.size();
    EXPECT_TRUE(Shows(r, "\"best_score\":48210"));
    EXPECT_TRUE(Shows(r, "\"dragon_acido\":1"));
    EXPECT_EQ(IntegerRow(file_, "volumen"), "1099511627776") << "the game's default reached the file";
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"records.db", "settings.db"})) << "nothing moved aside";

    // The sound switch sets the key: from then on the file holds a good row.
    WriteFile(root_, "dump.txt", "11 click BtSonido\n11.5 dump\n");
    // The click comes at 11 s, beyond the single second Run() allows, so the command is spelled
    // out with 12.
    r = RunGame("--headless --data-dir " + dir_ + " --script " + script_ + " --seconds 12");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(IntegerRow(file_, "volumen"), "0");
    WriteFile(root_, "dump.txt", "0.5 dump\n");
    r = Run();
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Shows(r, "\"volumen\":0,"));
}

TEST_F(SettingsFileTest, AFileOfANewerVersionIsReadAndLeftAsItIs) {
    RunSql(file_, "PRAGMA user_version = 2");
    const std::string bytes = Bytes(file_);
    const std::set<std::string> names = Names(dir_);
    RunResult r = Run();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LinesWith(r.err, "newer version"), 1) << r.err;
    EXPECT_TRUE(Shows(r, "\"nombre\":\"Ash\""));
    EXPECT_TRUE(Shows(r, "\"best_score\":48210"));
    EXPECT_TRUE(Bytes(file_) == bytes) << "the file was written";
    EXPECT_EQ(Names(dir_), names);
}

}  // namespace
