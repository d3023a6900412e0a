// Split and bad-tick checks of a quote series and the corrections they lead to, on real files.
#include "shared/quotes/Corrections.h"

#include "shared/quotes/tests/QuoteFixture.h"

#include <SQLiteCpp/Exception.h>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(OutlierDirectionTest, StrictBoundsOnBothSides) {
    struct Case {
        double ref, p, factor;
        int expected;
    } cases[] = {
        {100, 15, 5, 1},                                      // 100 > 67.5: a fall
        {90, 20, 5, 0},                                       // 90 is not above 0.9 * 5 * 20 = 90
        {89.9, 20, 5, 0},                                     // nor is anything below it
        {90.1, 20, 5, 1}, {100, 551, 5, -1},                  // 551 > 550: a rise
        {100, 549, 5, 0}, {100, 100, 5, 0},  {10, 1.8, 6, 1}, // intraday factor: 10 > 9.72
        {10, 1.9, 6, 0},  {10, 67, 6, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutlierDirection(c.ref, c.p, c.factor), c.expected)
            << c.ref << " " << c.p << " " << c.factor;
}

TEST(SplitRatioTest, BandsByPriceLevelWithStrictBounds) {
    struct Case {
        double older, newer;
        int expected;
    } cases[] = {
        {10, 5, 0},                    // at or below 10: never a split
        {10.5, 5, 2},                  // 2.1
        {40, 20, 2},                   // 2.0
        {30, 15.8, 0},                 // 1.899: below the low-price band of 1.9
        {60, 31.6, 2},                 // 1.899: inside the high-price band of 1.8
        {30, 12.5, 0},                 // exactly 2.4 is outside band 2, below band 3
        {20, 7.2, 3},                  // 2.78
        {20, 7.6, 0},                  // 2.63: below the low-price band of 2.7
        {60, 22.8, 3},                 // 2.63: inside the high-price band of 2.6
        {60, 23.5, 0},                 // 2.55: between the high-price bands
        {50, 12.5, 4},                 // 4.0, 50 still counts as a low price
        {50, 13.8, 0},                 // 3.62: below the low-price band of 3.7
        {51, 14.1, 4},                 // 3.617: inside the high-price band of 3.6
        {100, 20, 5},                  // 5.0
        {100, 18.8, 5},                // 5.32
        {100, 18.5, 0},                // 5.41: above every band
        {100, 100, 0},  {100, 200, 0}, // a rise
        {100, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitRatio(c.older, c.newer), c.expected) << c.older << " / " << c.newer;
}

// 2024-03-05 00:00 in a zone five hours behind UTC without daylight saving.
constexpr int32_t kMidnight = 1709614800;
constexpr int32_t kHour = 3600;

class LocalTime {
public:
    LocalTime() {
        setenv("TZ", "EST5", 1);
        tzset();
    }
    ~LocalTime() {
        unsetenv("TZ");
        tzset();
    }
};

TEST(IsSameDayTest, TwelveHoursApartOnTheSameLocalDay) {
    LocalTime zone;
    struct Case {
        int32_t t1, t2;
        int expected;
    } cases[] = {
        {kMidnight, kMidnight + 12 * kHour, 1},     // exactly 43200 s apart
        {kMidnight, kMidnight + 12 * kHour + 1, 0}, // one second more
        {kMidnight + 13 * kHour, kMidnight + kHour / 2, 0},
        {kMidnight - 1, kMidnight, 0}, // across local midnight
        {kMidnight + 23 * kHour, kMidnight + 14 * kHour, 1},
        {kMidnight + 5 * kHour, kMidnight - 5 * kHour, 0}, // the same UTC day, not the same local day
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameDay(c.t1, c.t2), c.expected) << c.t1 << " " << c.t2;
}

using DetectSplitTest = QuoteFixture;

TEST_F(DetectSplitTest, BadTicksAndSplitsOfDailySeries) {
    struct Case {
        std::vector<double> prices; // oldest first, at 1000, 2000, ...
        int expected;
        std::vector<double> values;
        std::vector<double> times;
    } cases[] = {
        {{20, 20, 40}, 0, {}, {}},  // a rise is no split
        {{40, 20}, 1, {2}, {1999}}, // the time of the 20 minus 1
        {{10, 5}, 0, {}, {}},       // too cheap for a split
        {{10.5, 5}, 1, {2}, {1999}},
        {{60, 30.5, 31}, 1, {2}, {1999}},
        {{100, 100, 10, 100}, 2, {10}, {3000}},
        {{100, 15}, 2, {15}, {2000}},                    // 100 > 4.5 * 15: a bad tick, not a split
        {{100, 20}, 2, {20}, {2000}},                    // a 1-to-5 split reads as a bad tick
        {{100, 10, 12, 100}, 2, {10, 12}, {2000, 3000}}, // the 12 is judged against the 100
        {{30, 60, 30, 15}, 1, {2}, {2999}},              // only the oldest split
        {{30, 10}, 1, {3}, {1999}},
        {{42}, 0, {}, {}},
    };
    int symbolId = 0;
    for (const Case& c : cases) {
        // A fresh security per case, in the stock table.
        Database().exec("INSERT INTO Securities (Name, DataType, MarketID) VALUES ('S', 2, 1)");
        symbolId = static_cast<int>(Database().getLastInsertRowid());
        AddPrices("StockQuote", symbolId, c.prices);
        CQuoteSeries series = Loaded(symbolId);
        DataSeries corrections;
        EXPECT_EQ(series.DetectSplit(corrections), c.expected) << ::testing::PrintToString(c.prices);
        EXPECT_EQ(Values(corrections), c.values) << ::testing::PrintToString(c.prices);
        EXPECT_EQ(Times(corrections), c.times) << ::testing::PrintToString(c.prices);
    }
}

TEST_F(DetectSplitTest, IntradaySeriesReportBadTicksButNoSplit) {
    AddIntraday(1, 1000, 40);
    AddIntraday(1, 2000, 20);
    AddIntraday(2, 1000, 100);
    AddIntraday(2, 2000, 15);
    DataSeries corrections;
    EXPECT_EQ(Loaded(1, 1).DetectSplit(corrections), 0);
    EXPECT_TRUE(corrections.empty());
    EXPECT_EQ(Loaded(2, 1).DetectSplit(corrections), 2);
    EXPECT_EQ(Values(corrections), std::vector<double>({15}));
}

class IntradayOutliersTest : public QuoteFixture {
protected:
    LocalTime zone;
};

TEST_F(IntradayOutliersTest, OutliersOfTheNewestDayAndTheCutAtAnEarlierDay) {
    struct Case {
        std::vector<std::pair<int32_t, double>> quotes; // time, Last
        int expected;
        int cutTime;
        std::vector<double> values;
    } cases[] = {
        // Newest 10 at 15:00; 70 and 1.8 are outliers by a factor of 6, 10.5 is not.
        {{{kMidnight + 15 * kHour, 10},
          {kMidnight + 12 * kHour, 10.5},
          {kMidnight + 11 * kHour, 70},
          {kMidnight + 9 * kHour, 1.8}},
         2,
         -1,
         {70, 1.8}},
        // The previous local day cuts, without any outlier.
        {{{kMidnight + 10 * kHour, 10}, {kMidnight - kHour, 10}, {kMidnight - 2 * kHour, 99}},
         1,
         kMidnight - kHour + 1,
         {}},
        // An outlier found before the cut stays in the list; older quotes are not looked at.
        {{{kMidnight + 10 * kHour, 10},
          {kMidnight + 9 * kHour, 100},
          {kMidnight - kHour, 10},
          {kMidnight - 2 * kHour, 1}},
         1,
         kMidnight - kHour + 1,
         {100}},
        {{{kMidnight + 10 * kHour, 10}, {kMidnight + 9 * kHour, 10}}, 0, -1, {}},
    };
    for (const Case& c : cases) {
        Database().exec("DELETE FROM RealTimeQuote");
        for (auto [time, last] : c.quotes)
            AddIntraday(1, time, last);
        CQuoteSeries series = Loaded(1, 1);
        int cutTime = 77;
        DataSeries outliers;
        EXPECT_EQ(series.FindIntradayOutliers(cutTime, outliers), c.expected);
        EXPECT_EQ(cutTime, c.cutTime);
        EXPECT_EQ(Values(outliers), c.values);
    }
}

TEST_F(IntradayOutliersTest, FewerThanTwoQuotesChangeNothing) {
    AddIntraday(1, kMidnight, 10);
    int cutTime = 77;
    DataSeries outliers;
    EXPECT_EQ(Loaded(1, 1).FindIntradayOutliers(cutTime, outliers), 0);
    EXPECT_EQ(cutTime, 77);
}

class SplitAdjustTest : public QuoteFixture {
protected:
    void SetUp() override {
        QuoteFixture::SetUp();
        AddQuote("StockQuote", 1, {40, 41, 38, 3000000000, 39, 2, 1000});
        AddQuote("StockQuote", 1, {41, 42, 39, 200, 40, 1, 2000});
        AddQuote("StockQuote", 1, {20, 21, 19, 300, 20.5, -21, 3000});
        AddQuote("StockQuote", 1, {21, 22, 20, 400, 20, 1, 4000});
        AddQuote("StockQuote", 1, {20.5, 21, 20, 500, 21, -0.5, 5000});
        AddQuote("StockQuote", 2, {40, 41, 38, 100, 39, 2, 1000});
    }

    std::vector<std::vector<double>> Unchanged() {
        return {{1, 1000, 40, 39, 41, 38, 2, 3000000000}, {1, 2000, 41, 40, 42, 39, 1, 200},
                {1, 3000, 20, 20.5, 21, 19, -21, 300},    {1, 4000, 21, 20, 22, 20, 1, 400},
                {1, 5000, 20.5, 21, 21, 20, -0.5, 500},   {2, 1000, 40, 39, 41, 38, 2, 100}};
    }
};

TEST_F(SplitAdjustTest, SplitTimeNearTheGivenDate) {
    struct Case {
        int32_t t;
        double ratio;
        int32_t expected;
    } cases[] = {
        {3500, 2, 2000},                  // 41 -> 20 among the three at or before
        {4500, 2, 2000},                  // the pair (slot 0, slot 1) is tried first
        {1500, 2, 2000},                  // one row before: the three at or after
        {2000, 2, 2000}, {5000, 3, 5000}, // nothing matches: t
        {3500, 0, 3500}, {100, 2, 2000},  {9000, 2, 9000},
    };
    CQuoteSeries series(GetDBAccess());
    for (const Case& c : cases)
        EXPECT_EQ(series.FindSplitTime(1, c.t, c.ratio), c.expected) << c.t << " " << c.ratio;
    CQuoteSeries unbound;
    EXPECT_EQ(unbound.FindSplitTime(1, 3500, 2), 3500);
}

TEST_F(SplitAdjustTest, SplitDividesThePricesAtOrBeforeTheTimeAndKeepsVolumes) {
    CQuoteSeries series = Loaded(1);
    DataSeries split;
    ASSERT_EQ(series.DetectSplit(split), 1);
    ASSERT_EQ(Values(split), std::vector<double>({2}));
    ASSERT_EQ(Times(split), std::vector<double>({2999}));
    EXPECT_EQ(series.ApplyCorrection(split, 1), 1);
    auto expected = Unchanged();
    expected[0] = {1, 1000, 20, 19.5, 20.5, 19, 1, 3000000000};
    expected[1] = {1, 2000, 20.5, 20, 21, 19.5, 0.5, 200};
    EXPECT_EQ(Rows("StockQuote"), expected);
}

TEST_F(SplitAdjustTest, RatioIsCutToAWholeNumberAndZeroOrLessIsRefused) {
    CQuoteSeries series = Loaded(1);
    EXPECT_EQ(series.ApplyCorrection({{0.9, 2999}}, 1), 0);
    EXPECT_EQ(series.AdjustForSplit(1, 2999, 0), 0);
    EXPECT_EQ(series.AdjustForSplit(1, 2999, -2), 0);
    EXPECT_EQ(Rows("StockQuote"), Unchanged());

    EXPECT_EQ(series.ApplyCorrection({{4.9, 1000}}, 1), 1);
    auto expected = Unchanged();
    expected[0] = {1, 1000, 10, 9.75, 10.25, 9.5, 0.5, 3000000000};
    EXPECT_EQ(Rows("StockQuote"), expected);
}

TEST_F(SplitAdjustTest, FailurePartWayLeavesEveryRowAsItWas) {
    Database().exec("CREATE TRIGGER Fail BEFORE UPDATE ON StockQuote WHEN OLD.TimeStamp = 2000 "
                    "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    CQuoteSeries series = Loaded(1);
    EXPECT_EQ(series.AdjustForSplit(1, 2999, 2), 0);
    EXPECT_EQ(Rows("StockQuote"), Unchanged());
    EXPECT_EQ(series.ApplyCorrection({{2, 2999}}, 1), 0);
    EXPECT_EQ(Rows("StockQuote"), Unchanged());
    // The transaction was closed: the next change goes through.
    EXPECT_EQ(series.AdjustForSplit(1, 1000, 2), 1);
}

TEST_F(SplitAdjustTest, BadTicksAreDeletedFromTheDailyTable) {
    CQuoteSeries series = Loaded(1);
    EXPECT_EQ(series.ApplyCorrection({}, 0), 0);
    EXPECT_EQ(series.ApplyCorrection({{41, 2000}}, 5), 1);
    EXPECT_EQ(Rows("StockQuote"), Unchanged());
    EXPECT_EQ(series.ApplyCorrection({{41, 2000}, {21, 4000.7}}, 0), 1);
    auto expected = Unchanged();
    expected.erase(expected.begin() + 3);
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(Rows("StockQuote"), expected);
}

TEST_F(SplitAdjustTest, AFailedBadTickDeletionReachesTheCallerAndDeletesNothing) {
    Database().exec("CREATE TRIGGER Fail BEFORE DELETE ON StockQuote WHEN OLD.TimeStamp = 4000 "
                    "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    CQuoteSeries series = Loaded(1);
    EXPECT_THROW(series.ApplyCorrection({{41, 2000}, {21, 4000}}, 0), SQLite::Exception);
    EXPECT_EQ(Rows("StockQuote"), Unchanged());
}

class IntradayCleanUpTest : public QuoteFixture {
protected:
    void SetUp() override {
        QuoteFixture::SetUp();
        for (int32_t time : {1000, 2000, 3000, 4000, 5000})
            AddIntraday(1, time, 10);
        AddIntraday(2, 1000, 10);
    }
};

TEST_F(IntradayCleanUpTest, CutTimeAndOutliersOfThisSecurityOnly) {
    CQuoteSeries series = Loaded(1, 1);
    EXPECT_EQ(series.DeleteRealTimeRows(2500, {{10, 4000}}), 1);
    EXPECT_EQ(IntradayTimes(1), std::vector<int32_t>({3000, 5000}));
    EXPECT_EQ(IntradayTimes(2), std::vector<int32_t>({1000}));
    EXPECT_EQ(series.DeleteRealTimeRows(-1, {{10, 3000}}), 1); // no cut
    EXPECT_EQ(IntradayTimes(1), std::vector<int32_t>({5000}));
}

TEST_F(IntradayCleanUpTest, BadTicksOfAnIntradaySeriesComeFromRealTimeQuote) {
    AddQuote("StockQuote", 1, {40, 41, 38, 100, 39, 2, 2000});
    CQuoteSeries series = Loaded(1, 1);
    EXPECT_EQ(series.ApplyCorrection({{10, 2000}}, 0), 1);
    EXPECT_EQ(IntradayTimes(1), std::vector<int32_t>({1000, 3000, 4000, 5000}));
    EXPECT_EQ(Rows("StockQuote").size(), 1u);
}

TEST_F(IntradayCleanUpTest, FailurePartWayDeletesNothing) {
    Database().exec("CREATE TRIGGER Fail BEFORE DELETE ON RealTimeQuote WHEN OLD.TimeStamp = 4000 "
                    "BEGIN SELECT RAISE(ABORT, 'injected'); END");
    CQuoteSeries series = Loaded(1, 1);
    EXPECT_EQ(series.DeleteRealTimeRows(2500, {{10, 4000}}), 0);
    EXPECT_EQ(IntradayTimes(1), std::vector<int32_t>({1000, 2000, 3000, 4000, 5000}));
}

} // namespace
