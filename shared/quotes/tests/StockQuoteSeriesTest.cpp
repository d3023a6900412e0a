// A stock's quotes with its details, and the hours the quote monitor treats as trading hours.
#include "shared/quotes/StockQuoteSeries.h"

#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// The two securities cover opposite gaps: the first has details but no quotes, the second a quote
// but no details. This shows that neither half is needed for a successful load.
class StockQuoteSeriesTest : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        queries::testing::AddRows(Database(), "Securities", R"(
            Name   | Symbol | DataType | MarketID
            Acme   | ACM    | 2        | 9
            Bare   | BAR    | 2        | 9
        )");
        queries::testing::AddRows(Database(), "StockDetail", R"(
            SymbolID | P/E  | Earn/Shr | MktCap(M) | Div/Shr | 52WkHigh | 52WkLow | DivDate | Ex-Div | AveVol     | Yield
            1        | 15.5 | 2.25     | 1200.5    | 0.8     | 44.5     | 30.25   | 1000    | 900    | 5000000000 | 1.75
        )");
        queries::testing::AddRows(Database(), "StockQuote", "SymbolID | TimeStamp | Last\n2 | 100 | 7.5\n");
    }
};

TEST_F(StockQuoteSeriesTest, DetailsComeFromTheRowOr0WithoutOne) {
    CStockQuoteSeries acme(GetDBAccess());
    // Before a load the details hold -1, after a load without a detail row 0, so the two states
    // can be told apart.
    EXPECT_EQ(acme.PE, -1.0);
    EXPECT_EQ(acme.AveVol, -1);
    EXPECT_EQ(acme.DivDate, -1);
    ASSERT_EQ(acme.LoadWithDetail(1, 0), 1);
    EXPECT_EQ(acme.GetCount(), 0); // no quotes, but the details
    EXPECT_EQ(acme.Security().Symbol, "ACM");
    EXPECT_EQ(acme.High52Wk, 44.5);
    EXPECT_EQ(acme.Low52Wk, 30.25);
    EXPECT_EQ(acme.PE, 15.5);
    EXPECT_EQ(acme.MktCapM, 1200.5);
    EXPECT_EQ(acme.EarnShr, 2.25);
    EXPECT_EQ(acme.DivShr, 0.8);
    EXPECT_EQ(acme.DivDate, 1000);
    EXPECT_EQ(acme.ExDiv, 900);
    EXPECT_EQ(acme.Yield, 1.75);
    // Above the 32-bit range, so the field and the read both need 64 bits.
    EXPECT_EQ(acme.AveVol, 5000000000);

    CStockQuoteSeries bare(GetDBAccess());
    ASSERT_EQ(bare.LoadWithDetail(2, 0), 1);
    EXPECT_EQ(bare.GetCount(), 1);
    for (double value :
         {bare.High52Wk, bare.Low52Wk, bare.PE, bare.MktCapM, bare.EarnShr, bare.DivShr, bare.Yield})
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(bare.DivDate, 0);
    EXPECT_EQ(bare.ExDiv, 0);
    EXPECT_EQ(bare.AveVol, 0);

    // The quotes of security 2 are still there, yet the whole call reports 0 when the details
    // cannot be read.
    Database().exec("DROP TABLE StockDetail");
    EXPECT_EQ(bare.LoadWithDetail(2, 0), 0);
    CStockQuoteSeries none(nullptr);
    EXPECT_EQ(none.LoadWithDetail(2, 0), 0);
}

TEST(StockQuoteSeriesHours, TradingHoursLeaveOut23To0059LocalTime) {
    setenv("TZ", "America/New_York", 1);
    tzset();
    auto at = [](int hour, int minute) {
        struct tm local {};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 2; // 8 March 2026: the clocks go forward at 02:00
        local.tm_mday = 8;
        local.tm_hour = hour;
        local.tm_min = minute;
        // With -1 mktime itself works out whether daylight saving applies. On this day 00:30 is
        // five hours behind UTC and 23:00 only four. A check with a fixed offset of five hours
        // would read 23:00 as 22:00 and wrongly return 1.
        local.tm_isdst = -1;
        return static_cast<int32_t>(mktime(&local));
    };
    struct Case {
        int hour, minute, expected;
    } cases[] = {{22, 59, 1}, {23, 0, 0}, {23, 59, 0}, {0, 30, 0}, {0, 59, 0}, {1, 0, 1}, {12, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CStockQuoteSeries::IsTradingHour(at(c.hour, c.minute)), c.expected)
            << c.hour << ":" << c.minute;
    // Time 0 is 19:00 in New York, an hour that would otherwise count as trading time. The 0
    // therefore comes from refusing times of zero or less, not from the hour.
    EXPECT_EQ(CStockQuoteSeries::IsTradingHour(0), 0);
    EXPECT_EQ(CStockQuoteSeries::IsTradingHour(-100), 0);
    // The zone belongs to the whole process, so it is cleared for the tests that run afterwards;
    // tzset makes the change take effect.
    unsetenv("TZ");
    tzset();
}

} // namespace
