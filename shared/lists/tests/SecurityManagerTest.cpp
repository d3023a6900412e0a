// The securities-list manager on a real database file.
#include "shared/lists/SecurityManager.h"

#include "shared/db/Schema.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using queries::testing::AddRows;

// Reduces a list to its keys, so one comparison checks both which securities came back and in what
// order.
std::vector<int32_t> Ids(const std::vector<SecurityInfo>& list) {
    std::vector<int32_t> ids;
    for (const SecurityInfo& info : list)
        ids.push_back(info.SymbolID);
    return ids;
}

std::vector<std::string> Names(const std::vector<SecurityInfo>& list) {
    std::vector<std::string> names;
    for (const SecurityInfo& info : list)
        names.push_back(info.Name);
    return names;
}

// Reads the first column of the first row, so the statement has to yield a single number.
int64_t Count(SQLite::Database& database, const std::string& sql) {
    return database.execAndGet(sql).getInt64();
}

// Gives each test five securities whose SymbolIDs follow the order of insertion: Acme 1, O'Neil 2,
// Beta Fund 3, Zeta 4, Alpha 5. The tests name securities by these numbers, so a new row belongs
// at the end.
class SecurityManagerTest : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Alpha's category is written "tech" in lower case to show that categories compare without
        // regard to case, and the apostrophe in O'Neil shows that names reach the SQL as bound
        // values.
        AddRows(Database(), "Securities", R"(
            Name       | Symbol | Category | DataType | MarketID | SubID | Url           | LastLoadTime
            Acme Corp  | ACM    | Tech     | 2        | 1        | 0     | http://a.test | 555
            O'Neil     | ONL    | Tech     | 2        | 1        | 0     |               | 0
            Beta Fund  | BF     | Tech     | 1        | 2        | 0     |               | 0
            Zeta Corp  | ZET    | Energy   | 2        | 1        | 0     |               | 0
            Alpha Corp | ALP    | tech     | 2        | 1        | 0     |               | 0
        )");
        // Market 1's quote source names its own table, NyseQuote, in the definition tree.
        AddRows(Database(), "DataSourceDictionary", R"(
            SecurityType | InformationType | MarketID | SubID | CategoryName
            2            | 0               | 1        | 0     | NYSE
        )");
        ASSERT_TRUE(db::CreateQuoteTable(Database(), "NyseQuote"));
        // Security 1 has two quotes, of which the one at 2000 must win. Its volume of 3000000000
        // does not fit into 32 bits. Securities 4 and 5 have no quotes.
        AddRows(Database(), "NyseQuote", R"(
            SymbolID | TimeStamp | Last | Change | Vol
            1        | 1000      | 10   | 0.5    | 100
            1        | 2000      | 11   | 1      | 3000000000
            2        | 1500      | 30   | 0      | 0
        )");
        // A decoy: this quote is newer than those in NyseQuote, so a Last of 77 in a result would
        // mean the wrong table was read.
        AddRows(Database(), "StockQuote", "SymbolID | TimeStamp | Last\n1 | 9000 | 77\n");
        AddRows(Database(), "FundQuote",
                "SymbolID | TimeStamp | Last | Change | Vol\n3 | 500 | 20 | 2 | 7\n");
        // Security 3 is a fund, and its row here must not show up in fund lists. Security 2 has no
        // row, so its details stay 0.
        AddRows(Database(), "StockDetail", R"(
            SymbolID | P/E  | MktCap(M)
            1        | 12.5 | 300
            4        | 8    | 50
            3        | 99   | 99
        )");
    }

    // Initialised when the fixture is constructed, before SetUp runs; the manager only stores the
    // pointer at that point.
    CSecurityManager manager{GetDBAccess()};
};

TEST_F(SecurityManagerTest, ListsByTypeCategoryAndName) {
    std::vector<SecurityInfo> list;
    EXPECT_EQ(manager.ListSecurities(list, -1), 1);
    EXPECT_EQ(Ids(list), std::vector<int32_t>({1, 2, 3, 4, 5}));
    list.clear();
    EXPECT_EQ(manager.ListSecurities(list, 2), 1);
    EXPECT_EQ(Ids(list), std::vector<int32_t>({1, 2, 4, 5}));

    list.clear();
    // "TECH" finds both "Tech" and "tech". Beta Fund has the same category but is a fund, so it is
    // left out.
    EXPECT_EQ(manager.ListByCategory(list, 2, "TECH"), 1);
    EXPECT_EQ(Names(list), std::vector<std::string>({"Acme Corp", "Alpha Corp", "O'Neil"}));

    std::vector<std::string> categories;
    // "Tech" and "tech" count as one category, shown here in the spelling of the first.
    EXPECT_EQ(manager.ListCategories(categories, 2), 1);
    EXPECT_EQ(categories, std::vector<std::string>({"Energy", "Tech"}));

    SecurityInfo info;
    EXPECT_EQ(manager.GetSecurity(1, info), 1);
    EXPECT_EQ(info.Name, "Acme Corp");
    EXPECT_EQ(info.Symbol, "ACM");
    EXPECT_EQ(info.Category, "Tech");
    EXPECT_EQ(info.MarketID, 1);
    EXPECT_EQ(info.Url, "http://a.test");
    EXPECT_EQ(info.SymbolID, 1);
    EXPECT_EQ(info.DataType, 2);
    EXPECT_EQ(info.LastLoadTime, 555);
    // An unknown SymbolID still gives 1; that info keeps Acme's values is the only sign that
    // nothing was found.
    EXPECT_EQ(manager.GetSecurity(99, info), 1);
    EXPECT_EQ(info.Name, "Acme Corp"); // kept
}

TEST_F(SecurityManagerTest, FindsByNameAndSymbolInAMarket) {
    struct Case {
        bool byName;
        std::string text;
        int marketId;
        int expected;
    } cases[] = {
        {true, "O'Neil", 1, 2}, {true, "acme corp", 1, 1}, {true, "Acme Corp", 2, -1},
        {false, "acm", 1, 1},   {false, "ACM", 2, -1},     {false, "' OR 1=1 --", 1, -1},
    };
    // The last text would close the quotes and match a row if it were pasted into the SQL. As a
    // bound value it is only a symbol that nobody has.
    for (const Case& c : cases)
        EXPECT_EQ(c.byName ? manager.FindByName(c.text, c.marketId)
                           : manager.FindBySymbol(c.text, c.marketId),
                  c.expected)
            << c.text;
}

TEST_F(SecurityManagerTest, CategoriesAreRenamedWithinTheirTypeAndSetPerSecurity) {
    // Covers Alpha's "tech" as well, so the stocks are left with a single "Technology", while the
    // fund keeps its "Tech".
    EXPECT_EQ(manager.RenameCategory(2, "Tech", "Technology"), 1);
    std::vector<std::string> stocks, funds;
    manager.ListCategories(stocks, 2);
    manager.ListCategories(funds, 1);
    EXPECT_EQ(stocks, std::vector<std::string>({"Energy", "Technology"}));
    EXPECT_EQ(funds, std::vector<std::string>({"Tech"}));

    EXPECT_EQ(manager.SetCategory(4, "O'il"), 1);
    std::vector<SecurityInfo> list;
    manager.ListByCategory(list, 2, "O'il");
    EXPECT_EQ(Ids(list), std::vector<int32_t>({4}));
}

// The cases run in order on one database and build on each other: the second is refused only
// because the first stored "Acme Corp(ACX)". Refused adds insert nothing and use up no key, so New
// Co gets 7 right after 6. The second "Nameless" has an empty symbol to join, which gives
// "Nameless()".
TEST_F(SecurityManagerTest, AddingKeepsNamesAndSymbolsUniqueInAMarket) {
    struct Case {
        std::string name, symbol;
        int marketId;
        int expected;
        std::string storedName;
        int symbolId; // the new key, never reused
    } cases[] = {
        {"Acme Corp", "ACX", 1, 1, "Acme Corp(ACX)", 6}, // name taken: the symbol joins it
        {"Acme Corp", "ACX", 1, 0, "Acme Corp(ACX)", 0}, // that name taken too
        {"Other", "ACM", 1, 0, "Other", 0},              // symbol taken in the market
        {"New Co", "ACM", 2, 1, "New Co", 7},            // the symbol of another market
        {"O'Neil", "ONL", 2, 1, "O'Neil", 8},
        {"Nameless", "", 1, 1, "Nameless", 9},
        {"Nameless", "", 1, 1, "Nameless()", 10},
    };
    for (const Case& c : cases) {
        SecurityInfo info;
        info.Name = c.name;
        info.Symbol = c.symbol;
        info.MarketID = c.marketId;
        info.Category = "New";
        info.Url = "http://n.test";
        info.SubID = 3;
        info.DataType = 2;
        // Set to a value that must not be stored: the new security has to read back with
        // LastLoadTime 0.
        info.LastLoadTime = 555;
        EXPECT_EQ(manager.AddSecurity(info), c.expected) << c.name;
        // Checked before refused cases are skipped, because the longer name is written into info
        // even when the add is refused.
        EXPECT_EQ(info.Name, c.storedName);
        if (c.expected != 1)
            continue;
        EXPECT_EQ(info.SymbolID, c.symbolId);
        SecurityInfo stored;
        ASSERT_EQ(manager.GetSecurity(c.symbolId, stored), 1);
        EXPECT_EQ(stored.Name, c.storedName);
        EXPECT_EQ(stored.Symbol, c.symbol);
        EXPECT_EQ(stored.Category, "New");
        EXPECT_EQ(stored.Url, "http://n.test");
        EXPECT_EQ(stored.MarketID, c.marketId);
        EXPECT_EQ(stored.SubID, 3);
        EXPECT_EQ(stored.DataType, 2);
        EXPECT_EQ(stored.LastLoadTime, 0);
    }
    // Five securities from the fixture and the five accepted adds.
    EXPECT_EQ(Count(Database(), "SELECT COUNT(*) FROM Securities"), 10);
}

// Gives security 1 rows in further tables that refer to it, next to rows of other securities that
// have to survive its deletion.
class DeleteSecurityTest : public SecurityManagerTest {
protected:
    void SetUp() override {
        SecurityManagerTest::SetUp();
        AddRows(Database(), "Doom", "SecID | name\n1 | a\n1 | b\n2 | c\n");
        AddRows(Database(), "Notification", "SecurityID | NotificationType\n1 | 1\n1 | 2\n2 | 1\n");
        AddRows(Database(), "FundDetail", "SymbolID\n1\n3\n");
        AddRows(Database(), "RealTimeQuote", "SymbolID | TimeStamp | Last\n1 | 100 | 5\n");
    }

    // Rows of security 1, then of the others, per table.
    std::vector<int64_t> Counts() {
        // The first eight counts belong to security 1 and the last six to the others. StockQuote
        // and RealTimeQuote come seventh and eighth because their rows are expected to stay.
        std::vector<int64_t> counts;
        for (const char* sql : {"SELECT COUNT(*) FROM Doom WHERE SecID = 1",
                                "SELECT COUNT(*) FROM Notification WHERE SecurityID = 1",
                                "SELECT COUNT(*) FROM NyseQuote WHERE SymbolID = 1",
                                "SELECT COUNT(*) FROM FundDetail WHERE SymbolID = 1",
                                "SELECT COUNT(*) FROM StockDetail WHERE SymbolID = 1",
                                "SELECT COUNT(*) FROM Securities WHERE SymbolID = 1",
                                "SELECT COUNT(*) FROM StockQuote WHERE SymbolID = 1",
                                "SELECT COUNT(*) FROM RealTimeQuote WHERE SymbolID = 1",
                                "SELECT COUNT(*) FROM Doom WHERE SecID <> 1",
                                "SELECT COUNT(*) FROM Notification WHERE SecurityID <> 1",
                                "SELECT COUNT(*) FROM NyseQuote WHERE SymbolID <> 1",
                                "SELECT COUNT(*) FROM FundDetail WHERE SymbolID <> 1",
                                "SELECT COUNT(*) FROM StockDetail WHERE SymbolID <> 1",
                                "SELECT COUNT(*) FROM Securities WHERE SymbolID <> 1"})
            counts.push_back(Count(Database(), sql));
        return counts;
    }
};

TEST_F(DeleteSecurityTest, EverythingOfTheSecurityGoesExceptItsIntradayQuotes) {
    // Expected are six zeros, then 1 and 1 for the two tables that keep their rows, then the
    // unchanged counts of the others, such as 2 in StockDetail for securities 3 and 4.
    EXPECT_EQ(manager.DeleteSecurity(1), 1);
    // Its daily quotes are those of its market's table; StockQuote is not its table.
    EXPECT_EQ(Counts(), std::vector<int64_t>({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 4}));
}

TEST_F(DeleteSecurityTest, ASecurityWhoseMarketTableIsNotMadeYetIsDeleted) {
    // A DELETE on a missing table is an SQL error, which would undo the whole deletion, so this
    // passes only if the table is looked for first.
    Database().exec("DROP TABLE NyseQuote");
    EXPECT_EQ(manager.DeleteSecurity(1), 1);
    EXPECT_EQ(Count(Database(), "SELECT COUNT(*) FROM Securities WHERE SymbolID = 1"), 0);
    EXPECT_EQ(Count(Database(), "SELECT COUNT(*) FROM Doom WHERE SecID = 1"), 0);
    EXPECT_EQ(Count(Database(), "SELECT COUNT(*) FROM FundDetail WHERE SymbolID = 1"), 0);
}

TEST_F(DeleteSecurityTest, AFailureAtTheLastStatementLeavesEverything) {
    // The trigger fails the delete from Securities, which runs last. RAISE(ABORT) takes back only
    // its own statement, so the earlier deletes are undone by the transaction alone.
    Database().exec(
        "CREATE TRIGGER Fail BEFORE DELETE ON Securities BEGIN SELECT RAISE(ABORT, 'injected'); END");
    const auto before = Counts();
    EXPECT_EQ(before, std::vector<int64_t>({2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4}));
    EXPECT_EQ(manager.DeleteSecurity(1), 0);
    EXPECT_EQ(Counts(), before);
}

TEST_F(SecurityManagerTest, QuoteRowsHoldTheNewestQuoteOfTheMarketsTableAndStockDetails) {
    std::vector<SecurityInfo> stocks;
    // Not in SymbolID order, so the test sees that rows follow the given list and that details are
    // matched by SymbolID, not by position.
    for (int id : {1, 4, 2}) {
        SecurityInfo info;
        manager.GetSecurity(id, info);
        stocks.push_back(info);
    }
    // Starts with seven old rows to show that they are replaced and not added to.
    std::vector<QuoteRow> rows(7);
    ASSERT_EQ(manager.BuildQuoteRows(stocks, 2, rows), 1);
    ASSERT_EQ(rows.size(), 3u);
    const QuoteRow& acme = rows[0];
    EXPECT_EQ(acme.Symbol, "ACM");
    EXPECT_EQ(acme.Name, "Acme Corp");
    EXPECT_EQ(acme.SymbolID, 1);
    EXPECT_EQ(acme.TimeStamp, 2000);
    EXPECT_EQ(acme.Last, 11);
    EXPECT_EQ(acme.Change, 1);
    // The previous close is 11 - 1 = 10, and 1 of 10 is 10 percent.
    EXPECT_NEAR(acme.ChangePercent, 10, 1e-9);
    EXPECT_EQ(acme.Vol, 3000000000);
    EXPECT_EQ(acme.PE, 12.5);
    EXPECT_EQ(acme.MktCapM, 300);
    // Zeta has details but no quotes.
    EXPECT_EQ(rows[1].SymbolID, 4);
    EXPECT_EQ(rows[1].TimeStamp, 0);
    EXPECT_EQ(rows[1].Last, 0);
    EXPECT_EQ(rows[1].PE, 8);
    EXPECT_EQ(rows[1].MktCapM, 50);
    // O'Neil has a quote but no details.
    EXPECT_EQ(rows[2].Last, 30);
    EXPECT_EQ(rows[2].PE, 0);
    EXPECT_EQ(rows[2].MktCapM, 0);

    EXPECT_EQ(CSecurityManager::FindQuoteRow(rows, 4), 1);
    EXPECT_EQ(CSecurityManager::FindQuoteRow(rows, 3), -1);
}

TEST_F(SecurityManagerTest, FundRowsGetNoStockDetails) {
    SecurityInfo fund;
    manager.GetSecurity(3, fund);
    std::vector<QuoteRow> rows;
    // Market 2 has no row in DataSourceDictionary here, yet the fund's quote is found in
    // FundQuote.
    ASSERT_EQ(manager.BuildQuoteRows({fund}, 1, rows), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Last, 20);
    EXPECT_EQ(rows[0].Vol, 7);
    // The previous close is 20 - 2 = 18, so the change is about 11.11 percent.
    EXPECT_NEAR(rows[0].ChangePercent, 2.0 / 18 * 100, 1e-9);
    EXPECT_EQ(rows[0].PE, 0); // StockDetail has a row for it, which is not read
    EXPECT_EQ(rows[0].MktCapM, 0);
}

TEST_F(SecurityManagerTest, AMarketTableNotMadeYetMeansNoQuotesForItsRowsOnly) {
    // Until the first load of market 1 stores quotes, the table its source names does not exist.
    Database().exec("DROP TABLE NyseQuote");
    SecurityInfo acme, fund;
    manager.GetSecurity(1, acme);
    manager.GetSecurity(3, fund);
    std::vector<QuoteRow> rows;
    // Both securities go into one call, so a missing table for the first must not stop the second
    // from being read.
    ASSERT_EQ(manager.BuildQuoteRows({acme, fund}, 1, rows), 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].TimeStamp, 0);
    EXPECT_EQ(rows[0].Last, 0);
    EXPECT_EQ(rows[1].TimeStamp, 500);
    EXPECT_EQ(rows[1].Last, 20);
    // Spoils the value on purpose: only a real reread brings back 20.
    rows[1].Last = 0;
    EXPECT_EQ(manager.RefreshQuoteRows({1, 3}, 1, rows), 1);
    EXPECT_EQ(rows[0].Last, 0);
    EXPECT_EQ(rows[1].Last, 20);
}

// The previous closes are 10, 10, 0, -1 and 10. The third and fourth are not positive, so their
// percentage is 0; the last is 0 because nothing changed.
TEST_F(SecurityManagerTest, ChangePercentAgainstThePreviousClose) {
    struct Case {
        double last, change, expected;
    } cases[] = {{11, 1, 10}, {9, -1, -10}, {5, 5, 0}, {4, 5, 0}, {10, 0, 0}};
    SecurityInfo acme;
    manager.GetSecurity(1, acme);
    for (const Case& c : cases) {
        // The fixture's quote at 2000 is newer than the one added here at 100 and would be read in
        // its place.
        Database().exec("DELETE FROM NyseQuote");
        AddRows(Database(), "NyseQuote",
                "SymbolID | TimeStamp | Last | Change\n1 | 100 | " + std::to_string(c.last) + " | " +
                    std::to_string(c.change) + "\n");
        std::vector<QuoteRow> rows;
        ASSERT_EQ(manager.BuildQuoteRows({acme}, 2, rows), 1);
        EXPECT_NEAR(rows[0].ChangePercent, c.expected, 1e-9) << c.last << " " << c.change;
    }
}

TEST_F(SecurityManagerTest, AnEmptyListRunsNoQuery) {
    // A manager without a database object fails on any access, so a result of 1 shows that none
    // was made.
    CSecurityManager unbound(nullptr);
    std::vector<QuoteRow> rows(3);
    EXPECT_EQ(unbound.BuildQuoteRows({}, 2, rows), 1);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(unbound.RefreshQuoteRows({}, 2, rows), 1);
    SecurityInfo one;
    one.SymbolID = 1;
    EXPECT_EQ(unbound.BuildQuoteRows({one}, 2, rows), 0); // a query is needed and fails
    // The row exists although the call failed, because rows is sized before the database is used.
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(SecurityManagerTest, RefreshRereadsOnlyTheGivenRows) {
    std::vector<SecurityInfo> stocks(2);
    manager.GetSecurity(1, stocks[0]);
    manager.GetSecurity(2, stocks[1]);
    std::vector<QuoteRow> rows;
    ASSERT_EQ(manager.BuildQuoteRows(stocks, 2, rows), 1);
    // Both securities get a newer quote, but only 2 is asked for. The first row must stay at 11
    // although 12 is now stored, and 99, which has no row, is passed over.
    AddRows(Database(), "NyseQuote",
            "SymbolID | TimeStamp | Last | Change | Vol\n1 | 3000 | 12 | 1 | 5\n2 | 3000 | 33 | 3 | 9\n");
    EXPECT_EQ(manager.RefreshQuoteRows({2, 99}, 2, rows), 1);
    EXPECT_EQ(rows[0].Last, 11);
    EXPECT_EQ(rows[0].PE, 12.5);
    EXPECT_EQ(rows[1].Last, 33);
    EXPECT_EQ(rows[1].TimeStamp, 3000);
    EXPECT_EQ(rows[1].Vol, 9);
    // The previous close is 33 - 3 = 30, and 3 of 30 is 10 percent.
    EXPECT_NEAR(rows[1].ChangePercent, 10, 1e-9);
}

TEST_F(SecurityManagerTest, MarketListsByCategoryAndName) {
    ASSERT_TRUE(db::CreateListTable(Database(), "NyseList"));
    // Bravo differs only in SubID and Charlie only in MarketID from the rows asked for, so either
    // in a result would show a missing filter.
    AddRows(Database(), "NyseList", R"(
        MarketID | SubID | Name    | Symbol | Url      | Category
        1        | 0     | Zulu    | ZU     | http://z | Tech
        1        | 0     | Alpha   | AL     | http://a | Tech
        1        | 0     | Mike    | MI     | http://m | Banks
        1        | 1     | Bravo   | BR     | http://b | Tech
        2        | 0     | Charlie | CH     | http://c | Tech
    )");
    std::vector<SecurityInfo> list;
    EXPECT_EQ(manager.ListFromListTable(list, "NyseList", 1, 0, "Tech"), 1);
    EXPECT_EQ(Names(list), std::vector<std::string>({"Alpha", "Zulu"}));
    EXPECT_EQ(list[0].Symbol, "AL");
    EXPECT_EQ(list[0].Url, "http://a");
    EXPECT_EQ(list[0].Category, "Tech");
    EXPECT_EQ(list[0].MarketID, 1);
    EXPECT_EQ(list[0].SubID, 0);
    EXPECT_EQ(list[0].SymbolID, -1);
    list.clear();
    EXPECT_EQ(manager.ListFromListTable(list, "NyseList", 1, 0, ""), 1);
    EXPECT_EQ(Names(list), std::vector<std::string>({"Alpha", "Mike", "Zulu"}));

    std::vector<std::string> categories;
    EXPECT_EQ(manager.ListListCategories(categories, 1, 0, "NyseList"), 1);
    EXPECT_EQ(categories, std::vector<std::string>({"Banks", "Tech"}));

    // The first two names are no plain identifiers and are refused before a query runs.
    // "NoSuchList" is a proper name, but its query fails because the table does not exist; all
    // three give 0.
    EXPECT_EQ(manager.ListFromListTable(list, "NyseList; DROP TABLE Securities", 1, 0, ""), 0);
    EXPECT_EQ(manager.ListListCategories(categories, 1, 0, "Nyse List"), 0);
    EXPECT_EQ(manager.ListFromListTable(list, "NoSuchList", 1, 0, ""), 0);
}

} // namespace
