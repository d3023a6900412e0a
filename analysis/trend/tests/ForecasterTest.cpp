#include "analysis/trend/Forecaster.h"

#include "analysis/trend/tests/Series.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace trendtest;
using V = std::vector<double>;

namespace {

struct Forecast {
    int done;
    V values;
    V times;
    double variance;
};

Forecast RunForecast(const V& closes, int ahead, int shift, int order) {
    const auto quotes = DailyQuotes(closes);
    vxForecaster model;
    model.SetDataSet(&quotes, -1, -1);
    const int done = model.DoIt(ahead, shift, order);
    double variance = -1;
    const auto& forecast = model.GetForecaster(variance);
    return {done, Values(forecast), Times(forecast), variance};
}

void ExpectValues(const V& actual, const V& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "point " << i;
}

} // namespace

TEST(Forecaster, OrderOneAndTwoMatchTheirClosedForms) {
    const V closes{3, 5, 4, 6, 5, 7};
    // Order 1: x[n] = d1 x[n-1] with d1 = 2 sum x[j]x[j+1] / sum (x[j]^2 + x[j+1]^2), refitted on
    // the six closes plus the first prediction for the second step. Order 2: x[n] = c1 x[n-1] +
    // c2 x[n-2] with k2 from the residuals x[j] - d1 x[j+1] and x[j+2] - d1 x[j+1], c1 = d1 (1 - k2),
    // c2 = k2; the variance is mean(x^2) (1 - d1^2) (1 - k2^2). Computed once with python3.
    const Forecast first = RunForecast(closes, 2, 0, 1);
    ASSERT_EQ(first.done, 1);
    ExpectValues(first.values, {7, 6.625954198473282, 6.3619656530380535});
    EXPECT_DOUBLE_EQ(first.variance, 2.274856323769003);

    const Forecast second = RunForecast(closes, 2, 0, 2);
    ASSERT_EQ(second.done, 1);
    ExpectValues(second.values, {7, 5.3261487031430805, 6.673942712090061});
    EXPECT_DOUBLE_EQ(second.variance, 0.8010097436588967);
}

TEST(Forecaster, OrderZeroUsesEveryClose) {
    // Five closes and order 0 fit order 4 (computed once with python3 from the Burg recursion).
    const Forecast f = RunForecast({3, 5, 4, 6, 5}, 3, 0, 0);
    ASSERT_EQ(f.done, 1);
    ExpectValues(f.values, {5, 6.972079620273167, 5.925297715752533, 7.836017859221393});
    EXPECT_NEAR(f.variance, 0.00013219436060726207, 1e-12);
}

TEST(Forecaster, TimesRunOneDayApartFromTheLastCloseUsed) {
    V closes;
    for (int i = 0; i < 20; ++i)
        closes.push_back(50 + (i * 7) % 5);
    const Forecast ten = RunForecast(closes, 10, 0, 0);
    ASSERT_EQ(ten.done, 1);
    ASSERT_EQ(ten.times.size(), 11u);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(ten.times[static_cast<size_t>(i)], Day(19 + i));
    EXPECT_EQ(ten.values[0], closes.back());

    // Back testing leaves the three newest closes out.
    const Forecast back = RunForecast(closes, 10, -3, 0);
    ASSERT_EQ(back.done, 1);
    ASSERT_EQ(back.values.size(), 11u);
    EXPECT_EQ(back.values[0], closes[16]);
    EXPECT_EQ(back.times[0], Day(16));
    EXPECT_EQ(back.times[10], Day(26));
}

TEST(Forecaster, RefusesWhatWouldReadOutsideItsInput) {
    struct Case {
        size_t closes;
        int ahead;
        int shift;
        int order;
    };
    const Case cases[] = {
        {4, 3, 0, 0},  // too few closes
        {6, 3, -2, 0}, // too few once the shift leaves two out
        {6, 3, 1, 0},  // a positive shift would read past the newest close
        {6, -1, 0, 0}, // a negative count of days
        {6, 3, 0, -2}, // a negative order
    };
    for (const Case& c : cases) {
        V closes;
        for (size_t i = 0; i < c.closes; ++i)
            closes.push_back(10 + static_cast<double>(i % 3));
        const auto quotes = DailyQuotes(closes);
        vxForecaster model;
        model.SetDataSet(&quotes, -1, -1);
        ASSERT_EQ(model.DoIt(2, 0, 1), c.closes >= 5 ? 1 : 0);
        double ignored = 0;
        const V before = Values(model.GetForecaster(ignored));
        const double variance = model.GetVar();
        EXPECT_EQ(model.DoIt(c.ahead, c.shift, c.order), 0) << c.closes << " " << c.ahead << " " << c.shift;
        double after = 0;
        EXPECT_EQ(Values(model.GetForecaster(after)), before);
        EXPECT_EQ(after, variance);
    }
}

TEST(Forecaster, ConstantHistoryGivesAFlatForecast) {
    const Forecast f = RunForecast(V(8, 10), 5, 0, 0);
    ASSERT_EQ(f.done, 1);
    EXPECT_EQ(f.values, V(6, 10));
    EXPECT_EQ(f.variance, 0);
}

TEST(Forecaster, NoDaysAheadGivesOnlyTheLastClose) {
    const auto quotes = DailyQuotes({3, 5, 4, 6, 5, 7});
    vxForecaster model;
    model.SetDataSet(&quotes, -1, -1);
    ASSERT_EQ(model.DoIt(0, 0, 0), 1);
    double var = -1;
    EXPECT_EQ(Values(model.GetForecaster(var)), V{7});
    EXPECT_EQ(var, 0);
    double p1 = -1, p2 = -2, p3 = -3;
    EXPECT_EQ(model.GetNextThree(p1, p2, p3), 0);
    EXPECT_EQ(p1, -1);
    EXPECT_EQ(p2, -2);
    EXPECT_EQ(p3, -3);
    EXPECT_EQ(model.GetTip(), "");

    ASSERT_EQ(model.DoIt(3, 0, 2), 1);
    EXPECT_EQ(model.GetNextThree(p1, p2, p3), 1);
    EXPECT_EQ(p1, model.GetForecaster(var)[1].value);
    EXPECT_EQ(p3, model.GetForecaster(var)[3].value);
}

TEST(Forecaster, DataSetWindow) {
    const auto quotes = DailyQuotes({1, 2, 3, 4, 5, 6});
    vxForecaster model;
    EXPECT_EQ(model.SetDataSet(nullptr, -1, -1), 0);
    EXPECT_EQ(model.SetDataSet(&quotes, kFirstDay + kDay, -1), 1);
    EXPECT_EQ(model.DoIt(1, 0, 1), 1); // five closes from day 1 on
    EXPECT_EQ(model.SetDataSet(&quotes, -1, kFirstDay + 3 * kDay), 0);
    EXPECT_EQ(model.DoIt(1, 0, 1), 0); // four closes up to day 3
}

TEST(Forecaster, Tips) {
    struct Case {
        V closes;
        int ahead;
        int order;
        const char* tip;
    };
    // Found by a small python3 search over the Burg forecast and the tip rules; the forecasts
    // there were, for example, 8, 6.34, 6.30, 5.93 for the first row and 6, 2.96, 2.73, 5.34, 7.20
    // for the last.
    const Case cases[] = {
        {{1, 5, 6, 6, 4, 8}, 3, 2, "Price will go down."},
        {{2, 7, 2, 5, 7, 2}, 3, 3, "Price will go up."},
        {{2, 8, 6, 8, 6, 4}, 3, 2, "Up Trend."},
        {{4, 1, 8, 3, 6, 3}, 3, 3, ""},
        {{5, 2, 4, 7, 6, 3}, 4, 3, "It will rise in short term."},
        {{3, 2, 4, 8, 9, 6}, 4, 3, "It will go down in short term but will rise back."},
    };
    for (const Case& c : cases) {
        const auto quotes = DailyQuotes(c.closes);
        vxForecaster model;
        model.SetDataSet(&quotes, -1, -1);
        ASSERT_EQ(model.DoIt(c.ahead, 0, c.order), 1);
        EXPECT_EQ(model.GetTip(), c.tip) << c.tip;
    }
}
