// Web-data modules, the modules of a data source, and site logins kept encrypted at rest.
#include "platform/paths/Paths.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace {

using Names = std::vector<std::string>;

// Checks three things kept about web-data modules: their names and site names, the ordered list of
// modules for a data source, and the login of a module. The list tests replace a source's modules
// and read them back, also when the replacement fails half-way. The login tests look beneath the
// access calls, at the stored column, the database files and the key file, because a correct round
// trip alone would not show that the password is encrypted.
class WbdQueriesTest : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The WbdIDs are 1 to 3 in row order. Only module 2 has a site name; the others need one
        // made from WbdName.
        queries::testing::AddRows(Database(), "WbdDictionary", R"(
            WbdName          | SiteName    | UID
            fast.quotes.wbd  |             |
            slow.wbd         | Slow Site   |
            nodot            |             |
        )");
        // For source 5 the rows are added as 2, 1, 77 but WbdOrder ranks them 1, 2, 77, so a list
        // in row order would fail the tests.
        queries::testing::AddRows(Database(), "DataSourceConfiguration", R"(
            DataSourceID | WbdID | WbdOrder
            5            | 2     | 1
            5            | 1     | 0
            5            | 77    | 2
            6            | 3     | 0
        )");
    }
    CDBAccess& Access() { return *GetDBAccess(); }

    std::string FileBytes(const std::string& path) {
        // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty
        // string, so a search in an absent log finds nothing.
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(WbdQueriesTest, NamesAndSiteNamesOfModules) {
    CDBAccess& access = Access();
    EXPECT_EQ(access.GetWbdName(1), "fast.quotes.wbd");
    EXPECT_EQ(access.GetWbdSiteName(1), "fast"); // no site name: up to the first point
    EXPECT_EQ(access.GetWbdSiteName(2), "Slow Site");
    EXPECT_EQ(access.GetWbdSiteName(3), "nodot");
    // The match ignores case, but the result is cut from the caller's spelling: "FAST", not the
    // stored "fast".
    EXPECT_EQ(access.GetSiteNameByWbdName("FAST.quotes.wbd"), "FAST"); // the given name is cut
    EXPECT_EQ(access.GetSiteNameByWbdName("slow.wbd"), "Slow Site");
    EXPECT_EQ(access.GetWbdId("SLOW.WBD"), 2);
    EXPECT_EQ(access.GetWbdName(99), "");
    EXPECT_EQ(access.GetWbdSiteName(99), "");
    EXPECT_EQ(access.GetSiteNameByWbdName("none.wbd"), "");
    EXPECT_EQ(access.GetWbdId("none.wbd"), -1);
}

TEST_F(WbdQueriesTest, ModulesOfASourceComeInTheOrderTheyAreTried) {
    CDBAccess& access = Access();
    Names names = {"stale"};
    std::vector<int> ids = {42};
    access.ListSourceWbdNames(5, names);
    EXPECT_EQ(names, Names({"fast.quotes.wbd", "slow.wbd", ""})); // 77 has no WbdDictionary row
    access.ListSourceWbdIds(5, ids);
    EXPECT_EQ(ids, std::vector<int>({1, 2, 77}));

    // The new list replaces all three old rows and is numbered afresh from 0: module 3 gets 0 and
    // module 1 gets 1.
    access.SetSourceWbds(5, {3, 1});
    access.ListSourceWbdIds(5, ids);
    EXPECT_EQ(ids, std::vector<int>({3, 1}));
    EXPECT_EQ(Database()
                  .execAndGet("SELECT group_concat(WbdOrder) FROM DataSourceConfiguration "
                              "WHERE DataSourceID = 5 ORDER BY WbdOrder")
                  .getString(),
              "0,1");
    // An empty list is allowed and removes all modules of the source.
    access.SetSourceWbds(5, {});
    access.ListSourceWbdIds(5, ids);
    EXPECT_EQ(ids, std::vector<int>());
    access.ListSourceWbdIds(6, ids); // another source keeps its modules
    EXPECT_EQ(ids, std::vector<int>({3}));
}

TEST_F(WbdQueriesTest, AFailedReplacementLeavesTheModulesAsTheyWere) {
    // Any added row fails; the deletion before it must not stand.
    Database().exec("CREATE TRIGGER refuse BEFORE INSERT ON DataSourceConfiguration "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The call returns nothing, so only reading the list again shows the outcome. Without the
    // rollback, source 5 would have no modules left.
    Access().SetSourceWbds(5, {3});
    std::vector<int> ids;
    Access().ListSourceWbdIds(5, ids);
    EXPECT_EQ(ids, std::vector<int>({1, 2, 77}));
}

TEST_F(WbdQueriesTest, ThePasswordIsStoredEncryptedAndReadBackClear) {
    const std::string password = "Pa55-word-only-the-module-sees";
    CDBAccess& access = Access();
    ASSERT_EQ(access.SetWbdLogin(2, "alice", password), 0);
    std::string user, clear;
    ASSERT_EQ(access.GetWbdLogin(2, user, clear), 0);
    EXPECT_EQ(user, "alice");
    EXPECT_EQ(clear, password);

    // Neither the database file nor its write-ahead log holds the password.
    std::string stored = Database().execAndGet("SELECT PWD FROM WbdDictionary WHERE WbdID = 2").getString();
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(stored.rfind("sb1:", 0), 0u);
    // Recent changes may still sit in the write-ahead log. The checkpoint moves them into the main
    // file and empties the log, so the search below covers the row just written.
    Database().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(FileBytes(DatabasePath()).find(password), std::string::npos);
    EXPECT_EQ(FileBytes(DatabasePath() + "-wal").find(password), std::string::npos);
    // The user name is stored in clear. Finding it proves that the file searched does hold the
    // row, without which the missing password would mean nothing.
    EXPECT_NE(FileBytes(DatabasePath()).find("alice"), std::string::npos);

    struct stat key {};
    ASSERT_EQ(stat((platform::ConfigFolder() + "/secret.key").c_str(), &key), 0);
    // Only the owner may read or write the key file; group and others get no rights.
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    EXPECT_EQ(key.st_size, 32);

    // A second login seals anew with the same key.
    ASSERT_EQ(access.SetWbdLogin(2, "bob", ""), 0);
    ASSERT_EQ(access.GetWbdLogin(2, user, clear), 0);
    EXPECT_EQ(user, "bob");
    EXPECT_EQ(clear, "");
}

TEST_F(WbdQueriesTest, LoginsOfMissingOrUnreadableRows) {
    CDBAccess& access = Access();
    // Failing reads must leave both outputs alone, which the last two checks of this test confirm
    // after six failures.
    std::string user = "kept", password = "kept";
    EXPECT_EQ(access.SetWbdLogin(99, "alice", "secret"), -1);
    EXPECT_EQ(access.GetWbdLogin(99, user, password), -1);
    // A stored value that this key does not open (clear text, or sealed with another key).
    for (const char* stored : {"plain", "sb1:", "sb1:AAAA", "sb1:not base64!"}) {
        SQLite::Statement update(Database(),
                                 "UPDATE WbdDictionary SET UID = 'carol', PWD = ? WHERE WbdID = 1");
        // The first value lacks the sb1: prefix and the second has nothing behind it; both must
        // give -1, never the raw text as a password.
        update.bind(1, stored);
        update.exec();
        EXPECT_EQ(access.GetWbdLogin(1, user, password), -1) << stored;
    }
    ASSERT_EQ(access.SetWbdLogin(3, "dave", "secret"), 0);
    // The login was sealed properly a line earlier, so the failure that follows comes from the
    // lost key alone. Removing the key makes stored passwords unreadable.
    ASSERT_EQ(unlink((platform::ConfigFolder() + "/secret.key").c_str()), 0);
    EXPECT_EQ(access.GetWbdLogin(3, user, password), -1);
    EXPECT_EQ(user, "kept");
    EXPECT_EQ(password, "kept");
}

TEST_F(WbdQueriesTest, ADatabaseErrorGivesTheErrorResults) {
    Database().exec("DROP TABLE WbdDictionary");
    Database().exec("DROP TABLE DataSourceConfiguration");
    CDBAccess& access = Access();
    Names names = {"stale"};
    std::vector<int> ids = {42};
    std::string user, password;
    EXPECT_EQ(access.GetWbdName(1), "");
    EXPECT_EQ(access.GetWbdId("slow.wbd"), -1);
    EXPECT_EQ(access.SetWbdLogin(1, "a", "b"), -1);
    EXPECT_EQ(access.GetWbdLogin(1, user, password), -1);
    // The list calls have no result code: a failure shows only as emptied vectors.
    access.ListSourceWbdNames(5, names);
    access.ListSourceWbdIds(5, ids);
    EXPECT_EQ(names, Names());
    EXPECT_EQ(ids, std::vector<int>());
}

} // namespace
