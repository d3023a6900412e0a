// Daily value series of securities and portfolios, their returns, value at risk and Sharpe-style
// ratio.
#include "shared/db/DBAccess.h"
#include "shared/portfolio/PortfolioManager.h"
#include "shared/portfolio/ValueAtRisk.h"
#include "shared/portfolio/tests/PortfolioFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace portfolio::testing;

constexpr int32_t kFriday = kMonday + 4 * kDay;
constexpr int32_t kSaturday = kMonday + 5 * kDay;
constexpr int32_t kEvening = 20 * kHour;

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "value " << i;
}

// Security 1 closes at 16:00 on Monday 10, Tuesday 11, Thursday 12.5 and Saturday 13; Wednesday's
// row has no price.
class ValueSeriesTest : public PortfolioTest {
protected:
    void SetUp() override {
        PortfolioTest::SetUp();
        AddRows("StockQuote", R"(
            SymbolID | TimeStamp  | Last
            1        | 1704729600 | 10.0
            1        | 1704816000 | 11.0
            1        | 1704902400 | 0
            1        | 1704988800 | 12.5
            1        | 1705161600 | 13.0
        )");
        access = GetDBAccess();
    }

    CDBAccess* access = nullptr;
    PortfolioManager& manager = GetPortfolioManager();
};

TEST_F(ValueSeriesTest, ASecurityHasTheLastOfEachDayFromItsFirstQuoteOn) {
    struct Case {
        int32_t until;
        std::vector<double> values;
    };
    const Case cases[] = {
        {kSaturday + kEvening, {10, 11, 11, 12.5, 12.5, 13}},
        {kThursday + 15 * kHour, {10, 11, 11}},
        // The newest price repeats up to the end.
        {kSaturday + 3 * kDay + kEvening, {10, 11, 11, 12.5, 12.5, 13, 13, 13, 13}},
        {kMonday + kHour, {}},
        // No end time: up to now + 1 day, Saturday noon.
        {0, {10, 11, 11, 12.5, 12.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.until);
        std::vector<double> values{99};
        EXPECT_EQ(access->BuildValueSeries(1, values, c.until, false), 1);
        ExpectValues(values, c.values);
    }
    std::vector<double> values{99};
    EXPECT_EQ(access->BuildValueSeries(2, values, kSaturday, false), 0); // no quotes
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(access->BuildValueSeries(3, values, kSaturday, false), 0); // its market's table not made yet
}

TEST_F(ValueSeriesTest, DaysAreCalendarDaysWhenTheClocksGoBack) {
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1); // New York; summer time ends 3 November 2024
    tzset();
    // 16:00 local from Friday 1 November to Monday 4 November: the Sunday is 25 hours long.
    AddRows("StockQuote", R"(
        SymbolID | TimeStamp  | Last
        2        | 1730491200 | 10.0
        2        | 1730577600 | 11.0
        2        | 1730667600 | 12.0
        2        | 1730754000 | 13.0
    )");
    std::vector<double> values;
    EXPECT_EQ(access->BuildValueSeries(2, values, 1730754000, false), 1);
    ExpectValues(values, {10, 11, 12, 13});
}

TEST_F(ValueSeriesTest, ReturnsAreOverTheNewerValue) {
    std::vector<double> returns{99};
    EXPECT_EQ(access->BuildReturnSeries(1, returns, kSaturday + kEvening, false), 1);
    ExpectValues(returns, {0, 1.0 / 11, 0, 0.12, 0, 0.5 / 13});
    EXPECT_EQ(access->BuildReturnSeries(2, returns, kSaturday, false), 0);
    EXPECT_TRUE(returns.empty());
}

TEST_F(ValueSeriesTest, ValueAtRiskOverSeveralHorizons) {
    // Returns 0, 1/11, 0, 0.12, 0, 0.5/13: a normal quantile fitted with the population deviation
    // at p = 1 - confidence, over the returns or over sums of successive returns that leave out
    // the newest return.
    const int32_t until = kSaturday + kEvening;
    struct Case {
        int days;
        double confidence;
        double risk;
    };
    const Case cases[] = {
        {1, 0.95, -0.037510558819675167},
        {1, 0.99, -0.070097943461725931},
        {2, 0.95, 0.08145454545454546}, // sums 1/11, 1/11, 0.12, 0.12
        {5, 0.95, 1.0 / 11 + 0.12},     // one sum, of the five oldest
        {6, 0.95, 0.0},
        {7, 0.95, 0.0},
        {0, 0.95, 0.0},
        {-3, 0.95, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << " days at " << c.confidence);
        EXPECT_NEAR(access->ValueAtRisk(1, c.confidence, c.days, until, false), c.risk, 1e-9);
    }
    EXPECT_NEAR(access->ValueAtRiskOneDay(1, 0.95, until, false), -0.037510558819675167, 1e-9);
    EXPECT_EQ(access->ValueAtRiskOneDay(2, 0.95, until, false), 0.0);
    EXPECT_EQ(access->ValueAtRisk(2, 0.95, 2, until, false), 0.0);
}

TEST_F(ValueSeriesTest, TheReportsValueAtRiskRunsUpToNowAt95Percent) {
    // Up to Saturday noon: returns 0, 1/11, 0, 0.12, 0.
    EXPECT_NEAR(SecurityValueAtRisk(1, 1), -0.044401321054409554, 1e-9);
    EXPECT_NEAR(SecurityValueAtRisk(1, 2), 0.077978643608091092, 1e-9);
    int p = manager.NewPortfolio("Solo", kMonday - kDay, 1000, "", "$");
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 50, 0, kMonday, ""), 1); // 5 shares
    EXPECT_NEAR(PortfolioValueAtRisk(p, 1), -0.044401321054409554, 1e-9);
    EXPECT_NEAR(PortfolioValueAtRisk(p, 2), 0.077978643608091092, 1e-9);
}

TEST_F(ValueSeriesTest, SharpeRatioOfTheValueSeries) {
    // Differences 1, 0, 1.5, 0, 0.5 over six values: mean 0.5, deviation sqrt(1.75 / 6).
    EXPECT_NEAR(access->SharpeRatio(1, kSaturday + kEvening, false), 0.5 / std::sqrt(1.75 / 6) * 16, 1e-9);
    EXPECT_NEAR(access->SharpeRatio(1, kSaturday + kEvening, false), 14.813121596360823, 1e-9);
    // Equal values have no deviation; a security without quotes has no series.
    AddRows("StockQuote", "SymbolID | TimeStamp | Last\n2 | 1704729600 | 5\n");
    std::vector<double> values;
    ASSERT_EQ(access->BuildValueSeries(2, values, kFriday, false), 1);
    ExpectValues(values, {5, 5, 5, 5});
    EXPECT_EQ(access->SharpeRatio(2, kFriday, false), 0.0);
    EXPECT_EQ(access->SharpeRatio(3, kFriday, false), 0.0);
}

TEST_F(ValueSeriesTest, APortfolioIsItsHoldingsOfNowAtEachDaysPricesWithoutCash) {
    // Security 2 closes at 16:00 on Tuesday 20, Wednesday 21 and Thursday 19.
    AddRows("StockQuote", R"(
        SymbolID | TimeStamp  | Last
        2        | 1704816000 | 20.0
        2        | 1704902400 | 21.0
        2        | 1704988800 | 19.0
    )");
    int p = manager.NewPortfolio("Mixed", kMonday - kDay, 1000, "", "$");
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 1, kMonday + 12 * kHour, ""), 1); // 30 shares
    ASSERT_EQ(manager.Buy(p, 2, 20.0, 200, 1, kMonday + 12 * kHour, ""), 1); // 10 shares
    // Position 200 * 25 / 20 - 100 = 150 at 25: 6 shares from now on, and for the whole series.
    ASSERT_EQ(manager.Sell(p, 2, 25.0, 100, 1, kWednesday + 12 * kHour, ""), 1);
    ASSERT_EQ(manager.AddCash(p, -500, kTuesday, ""), 1);

    std::vector<double> values;
    EXPECT_EQ(access->BuildValueSeries(p, values, kThursday + kEvening, true), 1);
    // From Tuesday, the first day that both have a quote.
    ExpectValues(values, {30 * 11 + 6 * 20, 30 * 11 + 6 * 21, 30 * 12.5 + 6 * 19});

    // A portfolio with only cash has no values; one that does not exist has no series.
    int cashOnly = manager.NewPortfolio("Cash", kMonday, 1000, "", "$");
    ASSERT_EQ(manager.AddCash(cashOnly, -10, kMonday, ""), 1);
    EXPECT_EQ(access->BuildValueSeries(cashOnly, values, kFriday, true), 1);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(access->BuildValueSeries(99, values, kFriday, true), 0);
    // A holding without quotes, even one sold out, leaves the portfolio without a series.
    ASSERT_EQ(manager.Buy(p, 3, 10.0, 100, 0, kMonday, ""), 1);
    ASSERT_EQ(manager.Sell(p, 3, 10.0, 100, 0, kTuesday, ""), 1);
    EXPECT_EQ(access->BuildValueSeries(p, values, kFriday, true), 0);
}

TEST_F(ValueSeriesTest, DaysValuedZeroAreLeftOutOfTheReturns) {
    // A long and a short position of one share each (stored by an older version), worth 100, 0
    // and 110 on Monday to Wednesday.
    AddRows("Securities", "Name | Symbol | DataType\nDelta | DEL | 2\nEpsilon | EPS | 2\n");
    AddRows("StockQuote", R"(
        SymbolID | TimeStamp  | Last
        4        | 1704729600 | 200
        4        | 1704816000 | 150
        4        | 1704902400 | 310
        5        | 1704729600 | 100
        5        | 1704816000 | 150
        5        | 1704902400 | 200
    )");
    int p = manager.NewPortfolio("Hedged", kMonday - kDay, 0, "", "$");
    AddRows("Transactions", R"(
        PortfolioID | TimeStamp  | SymbolID | Price | TotalPrice | CurrentValue
        1           | 1704672000 | 4        | 100   | 100        | 100
        1           | 1704672000 | 5        | 100   | -100       | -100
    )");
    ASSERT_EQ(p, 1);
    std::vector<double> values;
    EXPECT_EQ(access->BuildValueSeries(p, values, kWednesday + kEvening, true), 1);
    ExpectValues(values, {100, 0, 110});
    std::vector<double> returns;
    EXPECT_EQ(access->BuildReturnSeries(p, returns, kWednesday + kEvening, true), 1);
    ExpectValues(returns, {0, (110.0 - 100) / 110});
}

} // namespace
