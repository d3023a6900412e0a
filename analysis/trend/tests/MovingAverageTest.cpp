/*
 * Checks vxMA's moving averages, exponential smoothing, time windows and tip text against small
 * series worked out by hand or precomputed. Init supplies quotes or a ready series before the Get,
 * Set and tip calls, whereas CalMA and ES_Cala take their series as an argument and need no Init.
 * The Get calls fill a vector owned by the caller; the Set calls keep the points in the object,
 * where GetMAData and MAProbe expose them with the noted times and settings. Expected values run
 * oldest first although the quotes are stored newest first.
 */
#include "analysis/trend/MA.h"
#include "analysis/trend/tests/Series.h"

#include <gtest/gtest.h>

using namespace trendtest;
using V = std::vector<double>;

namespace {

// Shows the members that the main program never reads, to check what the setters note.
struct MAProbe : vxMA {
    using vxMA::alpha;
    using vxMA::count;
    using vxMA::firstTime;
    using vxMA::lastTime;
    using vxMA::mode;
    using vxMA::period;
};

} // namespace

// The blend starts from the plain trailing mean, not from the previous blended value. For closes
// 1, 2, 3, 4 and period 3, a is 0.5, so the last point is 0.5 * 3 + 0.5 * 4 = 3.5; a recursive
// average would give 3.125.
TEST(MovingAverage, SimpleAndBlendedAverages) {
    struct Case {
        V closes;
        long period;
        V simple;
        V blended;
    };
    // Trailing means over fewer closes at the start; blend = (1 - a) * mean + a * close with
    // a = 2 / (period + 1). The second row was computed once with python3.
    const Case cases[] = {
        {{1, 2, 3, 4}, 3, {1, 1.5, 2, 3}, {1, 1.75, 2.5, 3.5}},
        {{5, 3, 8, 6, 10},
         2,
         {5, 4, 5.5, 7, 8},
         {5, 3.3333333333333335, 7.166666666666666, 6.333333333333334, 9.333333333333332}},
        {{7}, 5, {7}, {7}},
    };
    for (const Case& c : cases) {
        const auto quotes = DailyQuotes(c.closes);
        vxMA model;
        ASSERT_EQ(model.Init(&quotes), 1);
        std::vector<Data> simple;
        std::vector<Data> blended;
        EXPECT_EQ(model.GetMA(simple, c.period, -1, -1), static_cast<long>(c.closes.size()));
        EXPECT_EQ(model.GetExpMA(blended, c.period, -1, -1), static_cast<long>(c.closes.size()));
        EXPECT_EQ(Values(simple), c.simple);
        // The at() call throws if too few points came back, so a short result fails the test
        // instead of being read past its end.
        for (size_t i = 0; i < c.blended.size(); ++i)
            EXPECT_DOUBLE_EQ(blended.at(i).value, c.blended[i]) << "point " << i;
        EXPECT_EQ(Times(simple), Times(DailySeries(c.closes)));
        EXPECT_EQ(Times(blended), Times(DailySeries(c.closes)));
    }
}

TEST(MovingAverage, PeriodBelowOneComputesNothing) {
    const auto quotes = DailyQuotes({1, 2, 3});
    for (long period : {0L, -1L}) {
        vxMA model;
        model.Init(&quotes);
        // The vector starts with one point so that both clearing it and adding to it would show up
        // in the size check below.
        std::vector<Data> out{{9, 9}};
        EXPECT_EQ(model.GetMA(out, period, -1, -1), 0);
        EXPECT_EQ(model.GetExpMA(out, period, -1, -1), 0);
        EXPECT_EQ(out.size(), 1u);
        EXPECT_EQ(model.CalMA(DailySeries({1, 2}), 1, static_cast<int>(period)), 0);
    }
}

TEST(MovingAverage, CalMAOutsideTheSeriesIsZero) {
    vxMA model;
    const auto series = DailySeries({2, 4, 9});
    // The arguments are the series, the index of the last value averaged and the period: (4 + 9) /
    // 2 = 6.5. Index 3 equals the size of the series, so it is already outside.
    EXPECT_EQ(model.CalMA(series, 2, 2), 6.5);
    EXPECT_EQ(model.CalMA(series, 3, 2), 0);
    EXPECT_EQ(model.CalMA(series, -1, 2), 0);
}

TEST(MovingAverage, DataSetWindowsAndFields) {
    const auto quotes = DailyQuotes({10, 11, 12, 13, 14});
    struct Case {
        long field;
        long from;
        long to;
        // Number of quotes inside the window, which is what GetDataSet returns. It can differ from
        // the number of points appended, as the row for field 2 shows.
        long counted;
        V values;
    };
    const int32_t d1 = kFirstDay + kDay;
    const int32_t d3 = kFirstDay + 3 * kDay;
    const Case cases[] = {
        {0, -1, -1, 5, {10, 11, 12, 13, 14}},
        {0, d1, -1, 4, {11, 12, 13, 14}}, // from equal to a time stamp includes that quote
        {0, -1, d3, 4, {10, 11, 12, 13}}, // so does to, and the walk stops after it
        {0, d1, d3, 3, {11, 12, 13}},
        {0, d1 + 1, d3 - 1, 1, {12}},
        {1, d3, 0, 2, {1003, 1004}}, // volumes; 0 is an open bound too
        {2, d1, d3, 3, {}},          // another field counts but appends nothing
        {0, d3 + kDay + 1, -1, 0, {}},
    };
    for (const Case& c : cases) {
        vxMA model;
        model.Init(&quotes);
        std::vector<Data> out;
        EXPECT_EQ(model.GetDataSet(out, c.field, c.from, c.to), c.counted) << c.field << " " << c.from;
        EXPECT_EQ(Values(out), c.values) << c.field << " " << c.from;
    }

    vxMA withoutQuotes;
    std::vector<Data> out;
    EXPECT_EQ(withoutQuotes.Init(static_cast<const std::vector<Quote>*>(nullptr)), 0);
    // Without a quote array the result is -1, while an array that exists but is empty gives 0, so
    // callers can tell the two apart.
    EXPECT_EQ(withoutQuotes.GetDataSet(out, 0, -1, -1), -1);
    const std::vector<Quote> none;
    vxMA emptyQuotes;
    emptyQuotes.Init(&none);
    EXPECT_EQ(emptyQuotes.GetDataSet(out, 0, -1, -1), 0);
    EXPECT_TRUE(out.empty());
}

TEST(MovingAverage, WorksOnAGivenSeries) {
    vxMA model;
    EXPECT_EQ(model.Init(std::vector<Data>{}), 0);
    std::vector<Data> out;
    EXPECT_EQ(model.GetMA(out, 3, -1, -1), 0);

    // An indicator series instead of quotes: the windows do not apply to it.
    const auto series = DailySeries({1, 2, 3, 4}, 7);
    EXPECT_EQ(model.Init(series), 1);
    EXPECT_EQ(model.GetExpMA(out, 3, -1, -1), 4);
    EXPECT_EQ(Values(out), (V{1, 1.75, 2.5, 3.5}));
    // The series starts on day 7, so its fourth point is on day 10: the times come from the given
    // series.
    EXPECT_EQ(out.back().time, Day(10));
}

TEST(MovingAverage, SettersKeepTheSeriesAndItsTimes) {
    const auto quotes = DailyQuotes({1, 2, 3, 4});
    MAProbe model;
    model.Init(&quotes);
    model.SetMA(3, -1, -1);
    EXPECT_EQ(Values(model.GetMAData()), (V{1, 1.5, 2, 3}));
    EXPECT_EQ(model.firstTime, kFirstDay);
    EXPECT_EQ(model.lastTime, kFirstDay + 3 * kDay);
    EXPECT_EQ(model.period, 3);
    EXPECT_EQ(model.mode, 0);

    // A second computation replaces the points.
    EXPECT_EQ(model.SetExpMA(3, kFirstDay + kDay, -1), 3);
    EXPECT_EQ(Values(model.GetMAData()), (V{2, 2.75, 3.5}));
    EXPECT_EQ(model.firstTime, kFirstDay + kDay);

    // A refused period still drops the stored points and resets both times to -1, unlike GetMA and
    // GetExpMA, which leave the caller's vector as it was.
    EXPECT_EQ(model.SetExpMA(0, -1, -1), 0);
    EXPECT_TRUE(model.GetMAData().empty());
    EXPECT_EQ(model.firstTime, -1);
    EXPECT_EQ(model.lastTime, -1);
}

TEST(Smoothing, SeedAndOneStepForecastTimes) {
    struct Case {
        V values;
        double alpha;
        // A positive count starts the smoothing that many points before the last input and so
        // yields count + 1 points; -1 or a count beyond the series uses all of it. It also limits
        // the seed: with count 1 the seed is 7 alone, not the mean of 7 and 5.
        int count;
        V smoothed;
        std::vector<int> days; // the day of each smoothed point
    };
    // Computed once with python3 from the recursion: first point copied, then the seed (mean of up
    // to three inputs from the start), then (1 - alpha) * previous + alpha * input.
    const Case cases[] = {
        {{10, 12, 11, 15, 14, 16},
         0.3,
         3,
         {11, 13.333333333333334, 13.833333333333334, 13.883333333333333},
         {2, 3, 4, 5}},
        {{10, 12, 11, 15, 14, 16},
         0.3,
         -1,
         {10, 11, 11.299999999999999, 11.209999999999997, 12.346999999999998, 12.842899999999997},
         {0, 1, 2, 3, 4, 5}},
        {{10, 12, 11, 15, 14, 16},
         0.3,
         100,
         {10, 11, 11.299999999999999, 11.209999999999997, 12.346999999999998, 12.842899999999997},
         {0, 1, 2, 3, 4, 5}},
        {{4, 8, 6, 7, 5}, 0.5, -1, {4, 6, 7, 6.5, 6.75}, {0, 1, 2, 3, 4}},
        {{4, 8, 6, 7, 5}, 0.5, 1, {7, 7}, {3, 4}},
    };
    vxMA model;
    for (const Case& c : cases) {
        std::vector<Data> out{{1, 1}};
        // Each smoothed point uses the input one day earlier. In the first row the seed is (11 +
        // 15 + 14) / 3 = 13.33, then 0.7 * 13.33 + 0.3 * 15 = 13.83 stands at day 4, although 15
        // belongs to day 3.
        ASSERT_EQ(model.ES_Cala(c.alpha, DailySeries(c.values), out, c.count), 0);
        ASSERT_EQ(out.size(), c.smoothed.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[i].value, c.smoothed[i]) << "count " << c.count << " point " << i;
            EXPECT_EQ(out[i].time, Day(c.days[i])) << "count " << c.count << " point " << i;
        }
    }

    std::vector<Data> out{{1, 1}};
    // Four inputs are too few and give -1, with the output left alone; the five-value rows above
    // are accepted.
    EXPECT_EQ(model.ES_Cala(0.3, DailySeries({1, 2, 3, 4}), out, -1), -1);
    EXPECT_EQ(out.size(), 1u);

    // The input may be the output.
    auto series = DailySeries({4, 8, 6, 7, 5});
    // Point 2 needs the original input 8: 0.5 * 6 + 0.5 * 8 = 7. Had the seed 6 already
    // overwritten it, the result would be 6.
    EXPECT_EQ(model.ES_Cala(0.5, series, series, -1), 0);
    EXPECT_EQ(Values(series), (V{4, 6, 7, 6.5, 6.75}));
}

TEST(Smoothing, FromQuotesInAWindow) {
    const auto quotes = DailyQuotes({4, 8, 6, 7, 5, 9});
    MAProbe model;
    model.Init(&quotes);
    std::vector<Data> out;
    EXPECT_EQ(model.ES_GetData(0.5, out, -1, -1, kFirstDay + 4 * kDay), 0);
    EXPECT_EQ(Values(out), (V{4, 6, 7, 6.5, 6.75}));

    std::vector<Data> untouched{{1, 1}};
    // An empty window returns 0 just as success does, so the return value alone does not show that
    // points were written.
    EXPECT_EQ(model.ES_GetData(0.5, untouched, -1, kFirstDay + 9 * kDay, -1), 0);
    EXPECT_EQ(untouched.size(), 1u);
    EXPECT_EQ(model.ES_GetData(0.5, untouched, -1, kFirstDay + 2 * kDay, -1), -1); // four closes

    EXPECT_EQ(model.ES_SetData(0.5, 2, -1, -1), 0);
    // Smoothing starts at day 3 with 7, the seed is (7 + 5) / 2 = 6 and the last point is 0.5 * 6
    // + 0.5 * 5 = 5.5. The newest close, 9, enters none of them.
    EXPECT_EQ(Values(model.GetMAData()), (V{7, 6, 5.5}));
    EXPECT_EQ(model.firstTime, kFirstDay + 3 * kDay);
    EXPECT_EQ(model.lastTime, kFirstDay + 5 * kDay);
    EXPECT_EQ(model.alpha, 0.5);
    EXPECT_EQ(model.count, 2);
    EXPECT_EQ(model.mode, 1);

    // A window without quotes leaves no earlier points behind.
    EXPECT_EQ(model.ES_SetData(0.5, 2, kFirstDay + 9 * kDay, -1), 0);
    EXPECT_TRUE(model.GetMAData().empty());
    EXPECT_EQ(model.firstTime, -1);
    EXPECT_EQ(model.lastTime, -1);
}

TEST(MovingAverage, CurrentTip) {
    struct Case {
        V closes;
        int period;
        const char* tip;
    };
    // The average shown is the blended one: 4, 3, 2, 1 gives 0.5 * 2 + 0.5 * 1 = 1.50. A price
    // equal to its average counts as above, and no closes or a period of 0 give an empty text.
    const Case cases[] = {
        {{1, 2, 3, 4}, 3, "Current price is <font color=0000ff>above</font> 3-period moving average: 3.50"},
        {{4, 3, 2, 1}, 3, "Current price is <font color=ff0000>below</font> 3-period moving average: 1.50"},
        {{2, 2, 2}, 3, "Current price is <font color=0000ff>above</font> 3-period moving average: 2.00"},
        {{}, 3, ""},
        {{1, 2}, 0, ""},
    };
    for (const Case& c : cases) {
        const auto quotes = DailyQuotes(c.closes);
        vxMA model;
        model.Init(&quotes);
        EXPECT_EQ(model.GetCurTip(c.period), c.tip);
    }
}
