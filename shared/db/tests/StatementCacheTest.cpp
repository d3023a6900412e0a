/*
 * Pins down how CDBAccess::Prepare keeps and reuses statements. Prepare hands out a handle; once
 * the handle goes out of scope, the next use of the same text gets the same statement, reset and
 * unbound. The tests steer this by scope: inner blocks and temporaries mark where a use ends.
 * Identity is checked by comparing the statements' addresses, and Names reads the whole table to
 * show that the access still works.
 */
#include "shared/db/DBAccess.h"
#include "shared/db/testing/DbTestKit.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using db::testing::TempFolder;

constexpr const char* kNames = "SELECT \"Name\" FROM \"Item\" ORDER BY \"Name\"";
// MakeItems inserts in the order given into a new table, so rowids count from 1 and 2 is the
// second name.
constexpr const char* kNameOf = "SELECT \"Name\" FROM \"Item\" WHERE rowid = ?";
constexpr const char* kAdd = "INSERT INTO \"Item\" (\"Name\") VALUES (?)";

class StatementCacheTest : public ::testing::Test {
protected:
    // A database file with a table Item of unique names, holding the names given.
    std::string MakeItems(const char* file, std::initializer_list<const char*> names) {
        const std::string path = folder_.File(file);
        SQLite::Database database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // UNIQUE is what lets a test make an insert fail at its step.
        database.exec("CREATE TABLE \"Item\" (\"Name\" TEXT UNIQUE)");
        for (const char* name : names) {
            SQLite::Statement add(database, kAdd);
            add.bind(1, name);
            add.exec();
        }
        return path;
    }

    // The handle lives until the return, so each call is one complete use of the cached statement.
    static std::vector<std::string> Names(CDBAccess& access) {
        auto query = access.Prepare(kNames);
        std::vector<std::string> names;
        while (query->executeStep())
            names.push_back(query->getColumn(0).getString());
        return names;
    }

    TempFolder folder_;
};

TEST_F(StatementCacheTest, ASecondUseGetsTheSameStatementResetAndUnbound) {
    CDBAccess access;
    ASSERT_EQ(access.Open(MakeItems("a.db", {"alpha", "beta", "gamma"})), 1);
    SQLite::Statement* first = nullptr;
    {
        auto query = access.Prepare(kNames);
        // Kept for comparing addresses only; nothing is called through it after the handle is
        // gone.
        first = &*query;
        ASSERT_TRUE(query->executeStep()); // released in the middle of its rows
        EXPECT_EQ(query->getColumn(0).getString(), "alpha");
    }
    EXPECT_EQ(&*access.Prepare(kNames), first);
    // Starting at alpha shows the reset: without it the rows would go on from beta.
    EXPECT_EQ(Names(access), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(Names(access), (std::vector<std::string>{"alpha", "beta", "gamma"}));

    {
        auto query = access.Prepare(kNameOf);
        query->bind(1, 2);
        ASSERT_TRUE(query->executeStep());
        EXPECT_EQ(query->getColumn(0).getString(), "beta");
    }
    // The value bound by the last user is gone: rowid = NULL finds nothing.
    EXPECT_FALSE(access.Prepare(kNameOf)->executeStep());
}

TEST_F(StatementCacheTest, ANestedUseOfTheSameTextGetsAStatementOfItsOwn) {
    CDBAccess access;
    ASSERT_EQ(access.Open(MakeItems("a.db", {"alpha", "beta"})), 1);
    SQLite::Statement* cached = nullptr;
    std::vector<std::string> pairs;
    {
        auto outer = access.Prepare(kNames);
        cached = &*outer;
        while (outer->executeStep()) {
            const std::string name = outer->getColumn(0).getString();
            // If the two shared one statement, the inner loop would run the outer one's rows to
            // their end and the four pairs would not come out.
            auto inner = access.Prepare(kNames);
            EXPECT_NE(&*inner, cached);
            while (inner->executeStep())
                pairs.push_back(name + "/" + inner->getColumn(0).getString());
        }
    }
    EXPECT_EQ(pairs, (std::vector<std::string>{"alpha/alpha", "alpha/beta", "beta/alpha", "beta/beta"}));
    EXPECT_EQ(&*access.Prepare(kNames), cached); // back in the cache once the outer use ended
}

// A statement belongs to the connection it was prepared on. Both files get the same SQL, so one
// left over from the first would answer "in a" for b.
TEST_F(StatementCacheTest, EveryChangeOfConnectionDropsTheCachedStatements) {
    const std::string a = MakeItems("a.db", {"in a"});
    const std::string b = MakeItems("b.db", {"in b"});
    CDBAccess access;
    ASSERT_EQ(access.Open(a), 1);
    EXPECT_EQ(Names(access), std::vector<std::string>{"in a"});
    ASSERT_EQ(access.Open(b), 1);
    EXPECT_EQ(Names(access), std::vector<std::string>{"in b"});

    // After a failed Open, Prepare throws rather than answer from the file that was open before.
    ASSERT_EQ(access.Open(folder_.File("missing.db")), 0);
    EXPECT_THROW(access.Prepare(kNames), SQLite::Exception);
    ASSERT_EQ(access.Open(a), 1);
    EXPECT_EQ(Names(access), std::vector<std::string>{"in a"});
}

TEST_F(StatementCacheTest, AFailedStatementLeavesTheCacheUsable) {
    CDBAccess access;
    ASSERT_EQ(access.Open(MakeItems("a.db", {"alpha"})), 1);
    // SQL that does not prepare is not kept.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(access.Prepare("SELECT \"Name\" FROM \"NoSuchTable\""), SQLite::Exception);

    // A step that fails (a name already taken) leaves the statement ready for the next use.
    EXPECT_THROW(
        {
            auto add = access.Prepare(kAdd);
            add->bind(1, "alpha");
            add->exec();
        },
        SQLite::Exception);
    {
        // The failed insert's handle went during the unwinding, so the same text is free to use
        // again; exec returns the count of changed rows.
        auto add = access.Prepare(kAdd);
        add->bind(1, "beta");
        EXPECT_EQ(add->exec(), 1);
    }
    EXPECT_EQ(Names(access), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(StatementCacheTest, AReleasedStatementHoldsNoReadOpen) {
    const std::string path = MakeItems("a.db", {"alpha", "beta"});
    CDBAccess access;
    ASSERT_EQ(access.Open(path), 1);
    {
        auto query = access.Prepare(kNames);
        ASSERT_TRUE(query->executeStep()); // a read left in the middle keeps its snapshot
    }
    // Another program writes; a read still open would neither see the row nor let WAL reset.
    SQLite::Database other(path, SQLite::OPEN_READWRITE);
    SQLite::Statement add(other, kAdd);
    add.bind(1, "delta");
    add.exec();
    EXPECT_EQ(Names(access), (std::vector<std::string>{"alpha", "beta", "delta"}));
}

} // namespace
