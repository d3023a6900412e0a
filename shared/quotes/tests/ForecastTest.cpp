// Autoregressive forecast of a price history.
#include "shared/quotes/Forecast.h"

#include "shared/quotes/tests/QuoteFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kDay = 86400;

// Point i is stamped kDay * (i + 1), so the first lies at 86400 and the last of n points at n *
// kDay. The expected times below count on this: five values end at 5 * kDay.
DataSeries Daily(const std::vector<double>& values) {
    DataSeries series;
    for (size_t i = 0; i < values.size(); ++i)
        series.push_back({values[i], static_cast<double>(kDay * static_cast<int>(i + 1))});
    return series;
}

// The span is divided by the count of points, not by the count of gaps: 2 * 86400 / 3 = 57600. The
// result is a whole number, so 9 / 2 comes out as 4, and an empty series or a single point gives
// 0.
TEST(AverageIntervalTest, SpanOverTheNumberOfPoints) {
    EXPECT_EQ(AverageInterval({}), 0);
    EXPECT_EQ(AverageInterval(Daily({1, 2, 3})), 57600);  // two days over three points
    EXPECT_EQ(AverageInterval({{1, 1.9}, {1, 10.9}}), 4); // (10 - 1) / 2
    EXPECT_EQ(AverageInterval({{1, 500}}), 0);
}

TEST(ARForecastTest, OrderZeroUsesEveryPointAndTheForecastJoinsTheHistory) {
    // The stale point checks that the output is replaced, not appended to. An interval of -1 asks
    // for the average spacing, 4 * 86400 / 5 = 69120, which is also written back to the caller.
    // Three steps give four points, because the first repeats the last historical one.
    DataSeries forecast{{99, 99}};
    double meanSquare = -1;
    int interval = -1;
    ASSERT_EQ(ARForecast(0, 3, 0, Daily({10, 10, 10, 10, 10}), forecast, meanSquare, interval), 0);
    EXPECT_EQ(interval, 4 * kDay / 5);
    EXPECT_EQ(Values(forecast), std::vector<double>({10, 10, 10, 10}));
    EXPECT_EQ(Times(forecast),
              std::vector<double>({5 * kDay, 5 * kDay + 69120, 5 * kDay + 2 * 69120, 5 * kDay + 3 * 69120}));
    EXPECT_NEAR(meanSquare, 0, 1e-9);
}

TEST(ARForecastTest, EachStepRefitsOnTheHistoryExtendedByThePredictions) {
    DataSeries forecast;
    double meanSquare = 0;
    int interval = kDay;
    ASSERT_EQ(ARForecast(1, 2, 0, Daily({1, 2, 4, 8, 16}), forecast, meanSquare, interval), 0);
    // Order 1 on 1..16: 2 * 170 / 425 = 0.8, so 12.8 follows. On the six values the coefficient
    // becomes 2 * 374.8 / 844.84, and the mean square (504.84 / 6) * (1 - c^2).
    const double c = 2 * 374.8 / 844.84;
    ASSERT_EQ(forecast.size(), 3u);
    EXPECT_EQ(forecast[0].value, 16);
    EXPECT_NEAR(forecast[1].value, 12.8, 1e-9);
    EXPECT_NEAR(forecast[2].value, c * 12.8, 1e-9);
    EXPECT_NEAR(meanSquare, 504.84 / 6 * (1 - c * c), 1e-9);
    EXPECT_EQ(interval, kDay);
    EXPECT_EQ(Times(forecast), std::vector<double>({5 * kDay, 6 * kDay, 7 * kDay}));
}

TEST(ARForecastTest, ShiftLeavesTheNewestPointsOut) {
    DataSeries forecast;
    double meanSquare = 0;
    int interval = kDay;
    // Shift -1 drops the 1000 of day 6 before fitting, so that outlier touches neither the
    // coefficient nor the starting point. The prediction then takes the time of the dropped point,
    // 6 * kDay.
    ASSERT_EQ(ARForecast(1, 1, -1, Daily({1, -1, 1, -1, 1, 1000}), forecast, meanSquare, interval), 0);
    // Order 1 on the alternating values gives -1: the last real point is the fifth.
    EXPECT_EQ(Values(forecast), std::vector<double>({1, -1}));
    EXPECT_EQ(Times(forecast), std::vector<double>({5 * kDay, 6 * kDay}));
}

// Five points are the least that is accepted, counted after the shift: six points with shift -2
// leave four. In the case of equal times the average spacing is 0 / 5 = 0, which is refused.
// Failure is reported as -1 with no points added.
TEST(ARForecastTest, Failures) {
    struct Case {
        int order, steps, shift;
        DataSeries series;
        int interval;
    } cases[] = {
        {0, 3, -2, Daily({1, 2, 3, 4, 5, 6}), kDay}, // N = 4
        {0, 3, 0, Daily({1, 2, 3, 4}), kDay},
        {-1, 3, 0, Daily({1, 2, 3, 4, 5}), kDay},
        {0, 3, 0, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}, -1}, // no spacing to work out
        {0, 3, 1, Daily({1, 2, 3, 4, 5}), kDay},                 // a shift never adds points
        {0, -1, 0, Daily({1, 2, 3, 4, 5}), kDay},
    };
    for (const Case& c : cases) {
        DataSeries forecast;
        double meanSquare = 0;
        int interval = c.interval;
        EXPECT_EQ(ARForecast(c.order, c.steps, c.shift, c.series, forecast, meanSquare, interval), -1)
            << c.order << " " << c.steps << " " << c.shift;
        EXPECT_TRUE(forecast.empty());
    }
}

using SeriesForecastTest = QuoteFixture;

TEST_F(SeriesForecastTest, HistoryIsTheSeriesOldestFirst) {
    AddPrices("StockQuote", 1, {10, 10, 10, 10, 10, 10});
    DataSeries history, forecast;
    double meanSquare = 0;
    // The stored quotes are 1000 s apart, but a positive interval from the caller wins, so the
    // forecast moves on by 500 from the newest quote.
    int interval = 500;
    ASSERT_EQ(Loaded(1).Forecast(2, 2, 0, history, forecast, meanSquare, interval), 0);
    EXPECT_EQ(Times(history), std::vector<double>({1000, 2000, 3000, 4000, 5000, 6000}));
    EXPECT_EQ(Values(forecast), std::vector<double>({10, 10, 10}));
    EXPECT_EQ(Times(forecast), std::vector<double>({6000, 6500, 7000}));
}

} // namespace
