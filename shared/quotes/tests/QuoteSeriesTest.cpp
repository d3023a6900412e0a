// Loading a security's quotes from its daily table or from RealTimeQuote, and reading them.
#include "shared/quotes/QuoteSeries.h"

#include "shared/db/Schema.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using queries::testing::AddRows;

// With no quotes GetQuotes returns null, but the count is then 0 and the loop never touches it.
std::vector<int32_t> Times(const CQuoteSeries& series) {
    std::vector<int32_t> times;
    for (int i = 0; i < series.GetCount(); ++i)
        times.push_back(series.GetQuotes()[i].TimeStamp);
    return times;
}

class QuoteSeriesTest : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Security 1 trades on NYSE, whose quote source names the table NyseQuote.
        AddRows(Database(), "Securities", R"(
            Name       | Symbol | Category | DataType | MarketID | SubID | Url          | LastLoadTime | RealTime | Notified
            Acme Corp  | ACM    | Tech     | 2        | 1        | 0     | http://a.test | 555         | 1        | 4
            Intraday   | INT    |          | 2        | 9        | 0     |               | 0           | 1        | 0
        )");
        // This row matches security 1 by type 2, market 1 and sub id 0. Security 2 has market 9,
        // finds no source here and falls back to the table of its DataType, StockQuote.
        AddRows(Database(), "DataSourceDictionary", R"(
            SecurityType | InformationType | MarketID | SubID | CategoryName
            2            | 0               | 1        | 0     | NYSE
        )");
        // The table must exist before the rows go in, and its name has to fit the CategoryName
        // above, or the load of security 1 would look elsewhere.
        ASSERT_TRUE(db::CreateQuoteTable(Database(), "NyseQuote"));
        // Five rows of security 1 are usable. The rows at 4000 and 5000 fail on a price of zero or
        // less, and the 13.0 fails on its time of 0. The 3000 stands before the 2000, so the
        // expected order can come only from sorting.
        AddRows(Database(), "NyseQuote", R"(
            SymbolID | TimeStamp | Last  | Open | High | Low  | Change | Vol
            1        | 1000      | 10.0  | 9.5  | 10.5 | 9.0  | 0.5    | 3000000000
            1        | 3000      | 12.0  | 11   | 12.5 | 11.5 | 1.0    | 200
            1        | 2000      | 11.0  | 10   | 11.5 | 10.5 | 1.0    | 100
            1        | 4000      | 0     | 0    | 0    | 0    | 0      | 0
            1        | 5000      | -1    | 0    | 0    | 0    | 0      | 0
            1        | 0         | 13.0  | 0    | 0    | 0    | 0      | 0
            1        | 6000      | 14.0  | 13   | 14.5 | 13.5 | 2.0    | 50
            1        | 7000      | 15.0  | 14   | 15.5 | 14.5 | 1.0    | 60
            2        | 9000      | 99.0  | 0    | 0    | 0    | 0      | 0
        )");
        // Security 1 is also in the stock table, which its market's source overrides.
        AddRows(Database(), "StockQuote", "SymbolID | TimeStamp | Last\n1 | 8000 | 77\n");
        // The row at 200 has a price of 0 and drops out of an intraday load as well.
        AddRows(Database(), "RealTimeQuote", R"(
            SymbolID | TimeStamp | Last | High | Low | Change | Vol | AskPrice
            2        | 100       | 5.0  | 5.5  | 4.5 | 0.1    | 10  | 5.1
            2        | 300       | 5.2  | 5.5  | 4.5 | 0.3    | 30  | 5.3
            2        | 200       | 0    | 5.5  | 4.5 | 0.2    | 20  | 5.2
        )");
    }
};

TEST_F(QuoteSeriesTest, DailyQuotesComeNewestFirstFromTheSourcesTableWithTheBadRowsLeftOut) {
    CQuoteSeries series;
    ASSERT_EQ(series.Load(GetDBAccess(), 1, 0, 0), 1);
    EXPECT_EQ(Times(series), std::vector<int32_t>({7000, 6000, 3000, 2000, 1000}));
    // Index 4 is the last of the five quotes, and the oldest because the order is newest first.
    const Quote& oldest = series.GetQuotes()[4];
    EXPECT_EQ(oldest.Last, 10.0);
    EXPECT_EQ(oldest.Open, 9.5);
    EXPECT_EQ(oldest.High, 10.5);
    EXPECT_EQ(oldest.Low, 9.0);
    EXPECT_EQ(oldest.Change, 0.5);
    EXPECT_EQ(oldest.Vol, 3000000000); // past 2^31 through a DOUBLE column
    EXPECT_EQ(series.IsRealTimeLoad(), 0);

    const SecurityInfo& security = series.Security();
    EXPECT_EQ(security.Name, "Acme Corp");
    EXPECT_EQ(security.Symbol, "ACM");
    EXPECT_EQ(security.Category, "Tech");
    EXPECT_EQ(security.Url, "http://a.test");
    EXPECT_EQ(security.MarketID, 1);
    EXPECT_EQ(security.SymbolID, 1);
    EXPECT_EQ(security.DataType, 2);
    EXPECT_EQ(security.LastLoadTime, 555);
    // RealTime is the column stored with the security, while IsRealTimeLoad tells which kind of
    // load was asked for. Here they differ: 1 against 0.
    EXPECT_EQ(series.RealTime(), 1);
    EXPECT_EQ(series.Notified(), 4);
}

// The bad rows at 5000 and 4000 lie between the good ones at 6000 and 3000. If the limit were
// applied before filtering, a maxCount of 3 would yield just 7000 and 6000. A negative limit means
// no limit, as does the 0 used in the other tests.
TEST_F(QuoteSeriesTest, MaxCountCountsOnlyTheRowsThatEnter) {
    struct Case {
        int maxCount;
        std::vector<int32_t> times;
    } cases[] = {
        {3, {7000, 6000, 3000}},
        {1, {7000}},
        {5, {7000, 6000, 3000, 2000, 1000}},
        {9, {7000, 6000, 3000, 2000, 1000}},
        {-1, {7000, 6000, 3000, 2000, 1000}},
    };
    for (const Case& c : cases) {
        CQuoteSeries series;
        ASSERT_EQ(series.Load(GetDBAccess(), 1, c.maxCount, 0), 1);
        EXPECT_EQ(Times(series), c.times) << "maxCount " << c.maxCount;
    }
}

TEST_F(QuoteSeriesTest, IntradayQuotesComeFromRealTimeQuoteWithoutOpen) {
    CQuoteSeries series;
    ASSERT_EQ(series.Load(GetDBAccess(), 2, 0, 1), 1);
    EXPECT_EQ(Times(series), std::vector<int32_t>({300, 100}));
    EXPECT_EQ(series.GetQuotes()[0].Last, 5.2);
    EXPECT_EQ(series.GetQuotes()[0].Vol, 30);
    EXPECT_EQ(series.GetQuotes()[0].Open, 0.0);
    EXPECT_EQ(series.IsRealTimeLoad(), 1);
    // Its daily table (StockQuote: its market has no source) holds nothing of it.
    ASSERT_EQ(series.Load(GetDBAccess(), 2, 0, 0), 1);
    EXPECT_EQ(series.GetCount(), 0);
    EXPECT_EQ(series.GetQuotes(), nullptr);
}

// The steps build on each other: each load starts from the state the previous one left in the same
// object, so their order matters.
TEST_F(QuoteSeriesTest, FailuresOfALoad) {
    CQuoteSeries series;
    EXPECT_EQ(series.LoadQuotes(1, 0, 0), 0); // no database object yet
    ASSERT_EQ(series.Load(GetDBAccess(), 1, 0, 0), 1);

    EXPECT_EQ(series.Load(nullptr, 1, 0, 1), 0); // the old quotes stay
    EXPECT_EQ(series.GetCount(), 5);
    // The kind of load is taken from the latest request even when that fails; the five quotes
    // still held are the daily ones.
    EXPECT_EQ(series.IsRealTimeLoad(), 1);

    EXPECT_EQ(series.Load(GetDBAccess(), 42, 0, 0), 0); // unknown security
    EXPECT_EQ(series.GetCount(), 0);
    // The id is set before the lookup succeeds. After a return of 0 the id and the name can
    // therefore belong to different securities, and a caller has to check the result first.
    EXPECT_EQ(series.Security().SymbolID, 42);
    EXPECT_EQ(series.Security().Name, "Acme Corp"); // the rest stays as it was

    Database().exec("DROP TABLE NyseQuote");
    EXPECT_EQ(series.Load(GetDBAccess(), 1, 0, 0), 0); // the quote read fails

    // A failed read of the quotes is turned into 0, but a failed read of the security itself comes
    // out as an exception. Callers have to be ready for both.
    Database().exec("DROP TABLE Securities");
    EXPECT_THROW(series.Load(GetDBAccess(), 1, 0, 0), SQLite::Exception);
}

TEST_F(QuoteSeriesTest, ReadingQuotesAtTimes) {
    CQuoteSeries empty;
    EXPECT_EQ(empty.PriceAt(0), 0.0);
    EXPECT_EQ(empty.NewestTime(), -1);
    EXPECT_EQ(empty.QuoteBefore(5000), nullptr);
    EXPECT_EQ(empty.QuoteAfter(5000), nullptr);

    CQuoteSeries series;
    ASSERT_EQ(series.Load(GetDBAccess(), 1, 0, 0), 1); // 7000 6000 3000 2000 1000
    EXPECT_EQ(series.NewestTime(), 7000);
    // PriceAt takes the newest quote at or before the time: 2500 gives the 11.0 of 2000, and 999
    // gives 0.0 as nothing is that old. Time 0 stands for the newest price. QuoteBefore and
    // QuoteAfter are strict, so 3000 gives 2000 and 6000. Past either end they fall back to the
    // outermost quote: before 1000 is 1000 itself, after 7000 is 7000. For times of 0 or less both
    // return null.
    struct Case {
        int32_t time;
        double priceAt;
        int32_t before; // -1: none
        int32_t after;
    } cases[] = {
        {0, 15.0, -1, -1},        {2500, 11.0, 2000, 3000}, {3000, 12.0, 2000, 6000}, {999, 0.0, 1000, 1000},
        {1000, 10.0, 1000, 2000}, {9000, 15.0, 7000, 7000}, {7000, 15.0, 6000, 7000}, {-5, 0.0, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(series.PriceAt(c.time), c.priceAt) << c.time;
        // Both pointers may be null, so the comparison maps null to -1, a time that no loaded
        // quote has.
        const Quote* before = series.QuoteBefore(c.time);
        const Quote* after = series.QuoteAfter(c.time);
        EXPECT_EQ(before ? before->TimeStamp : -1, c.before) << c.time;
        EXPECT_EQ(after ? after->TimeStamp : -1, c.after) << c.time;
    }
}

} // namespace
