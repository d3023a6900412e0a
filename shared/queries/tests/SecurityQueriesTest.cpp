// Single facts of a security and its data sources and quote table, on a database made by the
// fixture kit and the definition tree of shared/engine/tests/kelpbed.inf.
#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using queries::testing::AddRows;

// Checks the lookups that start from a SymbolID: plain columns of Securities, the data sources of
// the security's market and sub-market, and the name of its quote table. SetUp fills both tables
// with rows chosen so that each step of the lookup can succeed or fail on its own. The tests then
// compare found rows with the fallback results for a missing row, a missing table and an object
// without a database. Expected numbers are row keys, so the order of the rows in SetUp matters.
class SecurityQueriesTest : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the rows below go into the database it
        // provides.
        DatabaseTest::SetUp();
        // The SymbolIDs follow the row order: Acme Index is 1, Growth Fund 4, Unknown Market 10.
        // Insert new rows at the end, or the ids used in the tests shift. The apostrophes in the
        // first category test quoting.
        AddRows(Database(), "Securities", R"(
            Name            | Symbol | DataType | MarketID | SubID | Category          | Url              | RealTime
            Acme Index      | ACM    | 0        | 1        | 0     | Rock'n'Roll Funds | http://acme.test | 1
            Techno Inc      | TNO    | 2        | 1        | 1     | Tech              |                  | 0
            First Bank      | FBK    | 2        | 1        | 2     | Banks             |                  | 0
            Growth Fund     | GRF    | 1        | 2        | 0     |                   |                  | 0
            Dow Average     | DJI    | 0        | 3        | 0     |                   |                  | 0
            Lone Stock      | LON    | 2        | 4        | 0     |                   |                  | 0
            Nowhere Fund    | NWF    | 1        | 7        | 0     |                   |                  | 0
            Nowhere Index   | NWI    | 0        | 7        | 0     |                   |                  | 0
            Nowhere Stock   | NWS    | 9        | 7        | 0     |                   |                  | 0
            Unknown Market  | UNK    | 2        | 5        | 0     |                   |                  | 0
        )");
        // These keys also count from 1 in row order: NYSE quotes is 1, NYSE history 8, Second news
        // 11. Market 7 has no row here on purpose, and market 5 has one whose category the
        // definition tree lacks.
        AddRows(Database(), "DataSourceDictionary", R"(
            SecurityType | InformationType | SubInformationType | SubInformationName | MarketID | SubID | CategoryName | SubCategoryName
            2            | 0               | 0                  | NYSE quotes        | 1        | 0     | NYSE         |
            2            | 0               | 0                  | Tech quotes        | 1        | 1     | NYSE         | Tech
            2            | 0               | 0                  | Bank quotes        | 1        | 2     | NYSE         | Banks
            1            | 0               | 0                  | Fund quotes        | 2        | 0     | Funds        |
            0            | 0               | 0                  | Index quotes       | 3        | 0     | Indexes      |
            2            | 0               | 0                  | Solo quotes        | 4        | 0     | Solo         | Solo
            2            | 0               | 0                  | Lost quotes        | 5        | 0     | Elsewhere    |
            2            | 3               | 0                  | NYSE history       | 1        | 0     | NYSE         |
            2            | 4               | 1                  | NYSE news          | 1        | 0     | NYSE         |
            2            | 4               | 2                  | NYSE ranks         | 1        | 0     | NYSE         |
            2            | 4               | 1                  | Second news        | 1        | 0     | NYSE         |
        )");
    }
    CDBAccess& Access() { return *GetDBAccess(); }
};

TEST_F(SecurityQueriesTest, SingleFactsOfASecurityAndTheirResultsWithoutARow) {
    CDBAccess& access = Access();
    EXPECT_EQ(access.GetSymbol(1), "ACM");
    EXPECT_EQ(access.GetName(1), "Acme Index");
    EXPECT_EQ(access.GetUrl(1), "http://acme.test");
    EXPECT_EQ(access.GetDataType(4), 1);
    EXPECT_EQ(access.IsRealTime(1), 1);
    // -7 is no value in the table, so it shows whether the outputs were written: a found row sets
    // them, a missing one leaves them alone.
    int market = -7, sub = -7;
    EXPECT_EQ(access.GetMarketSub(3, market, sub), 1);
    EXPECT_EQ(market, 1);
    EXPECT_EQ(sub, 2);

    EXPECT_EQ(access.GetSymbol(99), "");
    EXPECT_EQ(access.GetName(99), "");
    EXPECT_EQ(access.GetUrl(99), "");
    // A missing security counts as DataType 2, not as 0, which would be an index.
    EXPECT_EQ(access.GetDataType(99), 2);
    EXPECT_EQ(access.IsRealTime(99), 0);
    market = sub = -7;
    EXPECT_EQ(access.GetMarketSub(99, market, sub), 0);
    EXPECT_EQ(market, -7);
    EXPECT_EQ(sub, -7);
}

TEST_F(SecurityQueriesTest, SetRealTimeChangesOnlyAnExistingPositiveId) {
    CDBAccess& access = Access();
    access.SetRealTime(2, 1);
    EXPECT_EQ(access.IsRealTime(2), 1);
    access.SetRealTime(2, 0);
    EXPECT_EQ(access.IsRealTime(2), 0);
    // A SymbolID below 1 is never a security: nothing is asked or changed.
    Database().exec("UPDATE Securities SET SymbolID = 0 WHERE SymbolID = 1");
    // Row 1 now has SymbolID 0 and RealTime 1. The flag is read by raw SQL because IsRealTime(0)
    // answers 0 whatever the row holds; the 1 proves that SetRealTime left the row alone.
    access.SetRealTime(0, 0);
    EXPECT_EQ(Database().execAndGet("SELECT RealTime FROM Securities WHERE SymbolID = 0").getInt(), 1);
    EXPECT_EQ(access.IsRealTime(0), 0);
}

TEST_F(SecurityQueriesTest, FindDataSourceComparesTheSubTypeOnlyForNotificationsAndInformation) {
    CDBAccess& access = Access();
    // The expected value is the key of the DataSourceDictionary row, or -1 when none fits.
    struct Case {
        int market, sub, type, subType, expected;
    } cases[] = {
        {1, 0, 0, 0, 1},  {1, 0, 0, 5, 1},  // quotes: the sub-type is not compared
        {1, 0, 3, 9, 8},  {1, 0, 4, 1, 9},  // history; news
        {1, 0, 4, 2, 10}, {1, 0, 4, 3, -1}, // rank change; no such notification
        {1, 0, 5, 0, -1}, {8, 0, 0, 0, -1}, // no information source; no market
    };
    // For example, 1/0 with type 0 and sub-type 5 still finds row 1, although that row has
    // sub-type 0, while type 4 with sub-type 3 finds nothing because there the sub-type must
    // match.
    for (const Case& c : cases)
        EXPECT_EQ(access.FindDataSource(c.market, c.sub, c.type, c.subType), c.expected)
            << c.market << "/" << c.sub << " type " << c.type << "/" << c.subType;
    // SymbolID 2 lies in market 1, sub-market 1, whose quote source is row 2. SymbolID 7 exists
    // but its market 7 has no source, and 99 does not exist; both give -1.
    EXPECT_EQ(access.GetQuoteDataSource(2), 2);
    EXPECT_EQ(access.GetQuoteDataSource(7), -1);
    EXPECT_EQ(access.GetQuoteDataSource(99), -1);
}

TEST_F(SecurityQueriesTest, QuoteTableComesFromTheSourceEntryElseFromTheDataType) {
    CDBAccess& access = Access();
    // The lookup goes from the security to its market and sub-market, from there to the quote
    // source, and by the source's category names to an entry of the definition tree. Each case
    // stops or succeeds at a different step.
    struct Case {
        int symbolId;
        const char* table;
    } cases[] = {
        {1, "NyseQuote"},   // the market's source names it, though the security is an index
        {2, "TechQuote"},   // the sub-category's own table
        {3, "NyseQuote"},   // a sub-category without one inherits the market's
        {4, "FundQuote"},   // a fund source whose entry names none: the default of its type
        {5, "IndexQuote"},  // "Bad Name" is no identifier: never used as a table
        {6, "SoloQuote"},   // a table without children is its own entry
        {10, "StockQuote"}, // the source's category is not in the tree
        {7, "FundQuote"},   {8, "IndexQuote"}, {9, "StockQuote"}, // no source: by DataType
        {99, "StockQuote"},                                       // no such security
    };
    // SymbolID 3 shows the inheritance: market 1/2 leads to source 3 with NYSE and Banks, Banks
    // names no table, so NyseQuote of the market is used. SymbolID 9 has the odd DataType 9 and no
    // source, and ends at StockQuote like a stock.
    for (const Case& c : cases)
        EXPECT_EQ(access.GetQuoteTableName(c.symbolId), c.table) << "SymbolID " << c.symbolId;
}

TEST_F(SecurityQueriesTest, HistoryNewsAndRankSourcesOfTheSecuritysMarket) {
    CDBAccess& access = Access();
    EXPECT_EQ(access.HasHistorySource(1), 1);
    // Market 2 has only a quote source, so the fund there has no history.
    EXPECT_EQ(access.HasHistorySource(4), 0);
    EXPECT_EQ(access.HasHistorySource(99), 0);
    EXPECT_EQ(access.HasHistorySource(0), 0);
    EXPECT_EQ(access.GetNewsSourceName(1), "NYSE news"); // the first of two
    EXPECT_EQ(access.GetRankSourceName(1), "NYSE ranks");
    // Techno Inc is in sub-market 1, while the news rows belong to sub-market 0. News sources are
    // not inherited from the market, unlike quote tables.
    EXPECT_EQ(access.GetNewsSourceName(2), ""); // its sub-market has none
    EXPECT_EQ(access.GetNewsSourceName(4), "");
    EXPECT_EQ(access.GetNewsSourceName(99), "");
}

TEST_F(SecurityQueriesTest, ADatabaseErrorGivesTheErrorResults) {
    // With both tables gone, each query fails in the database itself and not just for want of a
    // row. The results must equal those for a missing row.
    Database().exec("DROP TABLE Securities");
    Database().exec("DROP TABLE DataSourceDictionary");
    CDBAccess& access = Access();
    int market = -7, sub = -7;
    EXPECT_EQ(access.GetSymbol(1), "");
    EXPECT_EQ(access.GetDataType(1), 2);
    EXPECT_EQ(access.GetMarketSub(1, market, sub), 0);
    // The failed query must not have touched the output either.
    EXPECT_EQ(market, -7);
    EXPECT_EQ(access.IsRealTime(1), 0);
    // There is no result to check: the call passes by not throwing.
    access.SetRealTime(1, 1);
    EXPECT_EQ(access.FindDataSource(1, 0, 0, 0), -1);
    EXPECT_EQ(access.GetQuoteTableName(1), "StockQuote");
    EXPECT_EQ(access.HasHistorySource(1), 0);
    EXPECT_EQ(access.GetNewsSourceName(1), "");
}

TEST(SecurityQueriesWithoutDatabase, AClosedObjectAnswersAsOnError) {
    // This object is never opened, and the test uses TEST without the fixture, so there is no
    // database behind it at all.
    CDBAccess closed;
    int market = -7, sub = -7;
    EXPECT_EQ(closed.GetName(1), "");
    EXPECT_EQ(closed.GetMarketSub(1, market, sub), 0);
    EXPECT_EQ(closed.GetQuoteTableName(1), "StockQuote");
    // HasAlerts throws here too instead of giving a fallback value.
    EXPECT_THROW(closed.HasAlerts(1), SQLite::Exception);
}

} // namespace
