/*
 * Tests how CDBAccess opens, switches and refuses database files, and how GetDBAccess picks the
 * process's one database from the settings. Each test runs in a fresh IsolatedEnvironment, so no
 * setting or database exists until the test makes it. MakeDatabase creates a file and UseDatabase
 * names one in the settings; they are separate calls so that a test can name a file that does not
 * exist yet.
 */
#include "shared/db/DBAccess.h"

#include "platform/paths/Paths.h"
#include "shared/db/Schema.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/settings/Settings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using db::testing::IsolatedEnvironment;
using db::testing::MakeDatabase;
using db::testing::UseDatabase;

// Looks for the -wal and -shm files too, since SQLite keeps them beside a database in WAL mode and
// a failed open could leave them behind.
bool NothingAt(const std::string& path) {
    return !fs::exists(path) && !fs::exists(path + "-wal") && !fs::exists(path + "-shm");
}

class DBAccessTest : public ::testing::Test {
protected:
    IsolatedEnvironment environment_;
    std::string File(const char* name) const { return environment_.Root().File(name); }
};

TEST_F(DBAccessTest, OpenTwiceWithTheSamePathKeepsTheOpenDatabase) {
    ASSERT_TRUE(MakeDatabase(File("a.db")));
    CDBAccess access;
    EXPECT_EQ(access.Path(), "");
    EXPECT_FALSE(access.IsOpen());
    ASSERT_EQ(access.Open(File("a.db")), 1);
    SQLite::Database* first = access.Database();
    EXPECT_EQ(access.Open(File("a.db")), 1);
    EXPECT_EQ(access.Database(), first);
    EXPECT_EQ(access.Path(), File("a.db"));
}

TEST_F(DBAccessTest, ANewPathClosesTheOldDatabase) {
    ASSERT_TRUE(MakeDatabase(File("a.db")));
    ASSERT_TRUE(MakeDatabase(File("b.db")));
    CDBAccess access;
    ASSERT_EQ(access.Open(File("a.db")), 1);
    ASSERT_EQ(access.Open(File("b.db")), 1);
    EXPECT_EQ(access.Path(), File("b.db"));
    EXPECT_EQ(access.Database()->getFilename(), File("b.db"));
}

TEST_F(DBAccessTest, AFailedOpenLeavesNoneOpenAndCreatesNothing) {
    ASSERT_TRUE(MakeDatabase(File("a.db")));
    {
        std::ofstream(File("text.db"))
            << "not a database, just some text that is long enough to have a header";
    }
    for (const std::string& bad :
         {File("missing.db"), File("text.db"), File("no/such/folder/x.db"), std::string()}) {
        // Each bad path is tried on an object that already has a.db open, so the checks below show
        // that the old database is closed even though the new one fails to open.
        CDBAccess access;
        ASSERT_EQ(access.Open(File("a.db")), 1);
        EXPECT_EQ(access.Open(bad), 0) << bad;
        EXPECT_FALSE(access.IsOpen());
        EXPECT_EQ(access.Database(), nullptr);
        EXPECT_EQ(access.Path(), bad); // the path asked for stays stored
        EXPECT_EQ(access.HasScheduleTable(), 0);
    }
    EXPECT_TRUE(NothingAt(File("missing.db")));
    EXPECT_TRUE(NothingAt(File("text.db") + "-journal"));
}

TEST_F(DBAccessTest, TheStoredPathOpensOnceTheFileAppears) {
    CDBAccess access;
    EXPECT_EQ(access.Open(File("late.db")), 0);
    ASSERT_TRUE(MakeDatabase(File("late.db")));
    // The failed Open has already stored this path, so an equal path alone must not count as an
    // open database.
    EXPECT_EQ(access.Open(File("late.db")), 1);
    EXPECT_EQ(access.HasScheduleTable(), 1);
}

TEST_F(DBAccessTest, ConnectionFollowsTheStorageConventions) {
    ASSERT_TRUE(MakeDatabase(File("a.db")));
    CDBAccess access;
    ASSERT_EQ(access.Open(File("a.db")), 1);
    SQLite::Database& database = *access.Database();
    EXPECT_EQ(database.execAndGet("PRAGMA journal_mode").getString(), "wal");
    // In milliseconds. The timeout and the foreign key setting belong to one connection, whereas
    // WAL mode is stored in the database file.
    EXPECT_EQ(database.execAndGet("PRAGMA busy_timeout").getInt(), 5000);
    EXPECT_EQ(database.execAndGet("PRAGMA foreign_keys").getInt(), 0);
}

TEST_F(DBAccessTest, ADatabaseWithoutScheduleFailsTheCheck) {
    {
        SQLite::Database older(File("old.db"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        older.exec("CREATE TABLE \"Securities\" (\"SymbolID\" INTEGER)");
        // Apart from case, the name is Schedule with one more letter, so a check by prefix would
        // accept this database.
        older.exec("CREATE TABLE \"schedules\" (\"x\" INTEGER)");
    }
    CDBAccess access;
    ASSERT_EQ(access.Open(File("old.db")), 1);
    EXPECT_EQ(access.HasScheduleTable(), 0);
}

TEST_F(DBAccessTest, GetDBAccessNeverCreatesTheDatabaseThatTheSettingNames) {
    const std::string path = File("named.db");
    ASSERT_TRUE(UseDatabase(path));
    EXPECT_EQ(GetDBAccess(), nullptr);
    EXPECT_EQ(GetDBAccess(), nullptr); // tries again, still nothing
    EXPECT_TRUE(NothingAt(path));
    EXPECT_TRUE(NothingAt(platform::DataFolder() + "/resources/Kelp.db"));

    ASSERT_TRUE(MakeDatabase(path));
    // The earlier failures are not remembered: with the file in place the same call succeeds, and
    // from here on its object is kept.
    CDBAccess* access = GetDBAccess();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->Path(), path);
    EXPECT_EQ(access->HasScheduleTable(), 1);
    EXPECT_EQ(GetDBAccess(), access); // one object per process

    // A changed setting takes effect at the next start only.
    ASSERT_TRUE(UseDatabase(File("other.db")));
    EXPECT_EQ(GetDBAccess(), access);
    EXPECT_EQ(access->Path(), path);
}

TEST_F(DBAccessTest, FirstStartCreatesTheDefaultDatabaseAndLaterStartsKeepIt) {
    const std::string path = platform::DataFolder() + "/resources/Kelp.db";
    ASSERT_TRUE(NothingAt(path));
    // No setting names a database here, which is the case where GetDBAccess creates the file
    // itself; a named but missing file is left alone.
    CDBAccess* access = GetDBAccess();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->Path(), path);
    EXPECT_EQ(access->HasScheduleTable(), 1);
    // The row marks this file: a later start that made the database anew would not find it.
    access->Database()->exec("INSERT INTO \"Securities\" (\"Name\") VALUES ('Kept')");

    db::testing::ResetDBAccess(); // the next start of a program
    access = GetDBAccess();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->Database()->execAndGet("SELECT \"Name\" FROM \"Securities\"").getString(), "Kept");
}

} // namespace
