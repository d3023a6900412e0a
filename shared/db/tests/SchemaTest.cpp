/*
 * Exercises db::CreateDatabase and db::TableExists on real files, with a TempFolder of its own for
 * each test. A test creates or plants a file, calls CreateDatabase, then opens the file again by
 * itself and reads it back, so what is judged is the state on disk. The creation cases run from a
 * fresh file through an incomplete one to a file that is no database.
 */
#include "shared/db/Schema.h"

#include "shared/db/Sql.h"
#include "shared/db/testing/DbTestKit.h"

#include <SQLiteCpp/Statement.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using db::testing::TempFolder;

// Leaves out SQLite's own tables, such as the sqlite_sequence that an AUTOINCREMENT key brings, so
// the count covers the schema's tables alone.
int TableCount(SQLite::Database& database) {
    return database
        .execAndGet("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'")
        .getInt();
}

TEST(SchemaTest, ANewDatabaseAppearsCompleteAndAlone) {
    TempFolder folder;
    const std::string path = folder.File("Kelp.db");
    ASSERT_TRUE(db::CreateDatabase(path));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Kelp.db"}); // no temporary file, no log left
    SQLite::Database database(path, SQLite::OPEN_READONLY);
    EXPECT_EQ(TableCount(database), 20);
    EXPECT_EQ(database.execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(database.execAndGet("PRAGMA integrity_check").getString(), "ok");
}

TEST(SchemaTest, AnExistingDatabaseGainsWhatItLacksAndKeepsItsRows) {
    TempFolder folder;
    const std::string path = folder.File("Kelp.db");
    {
        // The block closes this connection before CreateDatabase opens the same file.
        SQLite::Database older(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db::CreateFixedTables(older);
        older.exec("DROP TABLE \"Schedule\"");
        older.exec("INSERT INTO \"Securities\" (\"Name\") VALUES ('Kept')");
    }
    ASSERT_TRUE(db::CreateDatabase(path));
    // The second call meets a file that lacks nothing and must succeed too.
    ASSERT_TRUE(db::CreateDatabase(path));
    SQLite::Database database(path, SQLite::OPEN_READONLY);
    EXPECT_EQ(TableCount(database), 20);
    EXPECT_TRUE(db::TableExists(database, "Schedule"));
    EXPECT_EQ(database.execAndGet("SELECT \"Name\" FROM \"Securities\"").getString(), "Kept");
}

TEST(SchemaTest, WhatIsNoDatabaseIsLeftAlone) {
    TempFolder folder;
    const std::string text = "just a text file that happens to sit where the database should be\n";
    { std::ofstream(folder.File("Kelp.db")) << text; }
    EXPECT_FALSE(db::CreateDatabase(folder.File("Kelp.db")));
    std::ifstream in(folder.File("Kelp.db"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    EXPECT_FALSE(db::CreateDatabase(folder.File("missing/Kelp.db")));
    EXPECT_FALSE(fs::exists(folder.File("missing")));
}

TEST(SchemaTest, TableExistsComparesNamesExactly) {
    TempFolder folder;
    ASSERT_TRUE(db::CreateDatabase(folder.File("Kelp.db")));
    SQLite::Database database(folder.File("Kelp.db"), SQLite::OPEN_READWRITE);
    EXPECT_TRUE(db::TableExists(database, "StockQuote"));
    EXPECT_FALSE(db::TableExists(database, "stockquote"));
    EXPECT_FALSE(db::TableExists(database, "StockQuote_BySymbolTime")); // an index, not a table
    // Spliced into quotes in the SQL, this text would make the condition true for every row; taken
    // as a value it names no table.
    EXPECT_FALSE(db::TableExists(database, "' OR 1=1 --"));
}

} // namespace
