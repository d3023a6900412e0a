#include "analysis/trend/BLBand.h"
#include "analysis/trend/LSQ.h"
#include "analysis/trend/tests/Series.h"

#include <gtest/gtest.h>

using namespace trendtest;
using V = std::vector<double>;

TEST(BollingerBand, BandsAtNinetyFivePercent) {
    // Windows of 10 closes; (1 +- 0.95) / 2 reads z = 1.96 off the table, so the bands are the
    // window mean +- 1.96 population deviations: 46.9 +- 1.96 * 1.8138357 and 47.3 +- 1.96 *
    // 2.3685439 (computed once with python3).
    const auto quotes = DailyQuotes({48, 46, 48, 45, 45, 47, 45, 46, 51, 48, 52});
    vxBLBand band;
    band.Init(&quotes);
    ASSERT_EQ(band.CalcData(10, 0.95), 1);
    ASSERT_EQ(band.GetUpperBand().size(), 2u);
    ASSERT_EQ(band.GetLowerBand().size(), 2u);
    EXPECT_DOUBLE_EQ(band.GetUpperBand()[0].value, 50.45511800085454);
    EXPECT_DOUBLE_EQ(band.GetUpperBand()[1].value, 51.942345958672185);
    EXPECT_DOUBLE_EQ(band.GetLowerBand()[0].value, 43.34488199914546);
    EXPECT_DOUBLE_EQ(band.GetLowerBand()[1].value, 42.65765404132781);
    EXPECT_EQ(Times(band.GetUpperBand()), (V{Day(9), Day(10)}));
    EXPECT_EQ(Times(band.GetLowerBand()), (V{Day(9), Day(10)}));
}

TEST(BollingerBand, RefusesTooFewClosesAndPeriodsBelowOne) {
    struct Case {
        size_t closes;
        long period;
    };
    const Case cases[] = {{10, 10}, {3, 5}, {0, 1}, {5, 0}, {5, -3}};
    for (const Case& c : cases) {
        const auto quotes = DailyQuotes(V(c.closes, 20.0));
        vxBLBand band;
        band.Init(&quotes);
        EXPECT_EQ(band.CalcData(c.period, 0.95), 0) << c.closes << " closes, period " << c.period;
        EXPECT_TRUE(band.GetUpperBand().empty());
        EXPECT_EQ(band.CheckTrend(), 0);
        EXPECT_EQ(band.CheckReversal(), 0);
        EXPECT_EQ(band.GetVolatilityLevel(), 2);
    }
}

TEST(BollingerBand, FlatWindowHasNoWidth) {
    // Ten closes of 10.1 sum to a mean just below 10.1; the band still has no width.
    const auto quotes = DailyQuotes(V(11, 10.1));
    vxBLBand band;
    band.Init(&quotes);
    ASSERT_EQ(band.CalcData(10, 0.95), 1);
    EXPECT_EQ(Values(band.GetUpperBand()), (V{10.1, 10.1}));
    EXPECT_EQ(Values(band.GetLowerBand()), (V{10.1, 10.1}));
    EXPECT_EQ(band.CheckTrend(), 0);
    EXPECT_EQ(band.GetTip(), "Not in trend (probably is in sideway or reversing)");
}

TEST(BollingerBand, JudgementsReachEveryClass) {
    struct Case {
        const char* what;
        V closes;
        long trend;
        int reversal;
        long volatility;
        const char* tip;
        const char* volatilityText;
        const char* trendText;
    };
    // The series were found by a small python3 search over the band rules (period 10, p 0.95);
    // each row's classes were computed there from the windows' means and deviations.
    const char* usual = "Price Volatility: As usual;";
    const char* up = "Price Trend: <font color=0000ff>Up</font>.";
    const char* down = "Price Trend: <font color=ff0000>Down</font>.";
    const char* sideways = "Price Trend: Not in trend (probably is in sideway or reversing);";
    const char* notInTrend = "Not in trend (probably is in sideway or reversing)";
    // clang-format off
    const Case cases[] = {
        {"close above the upper band", {48, 46, 48, 45, 45, 47, 45, 46, 51, 48, 52},
         1, 0, 2, "Up Trend", usual, up},
        {"run of two in the top zone", {45, 49, 45, 55, 46, 44, 48, 45, 51, 51, 53, 52},
         1, 0, 2, "Up Trend", usual, up},
        {"close below the lower band", {49, 52, 47, 50, 47, 51, 48, 49, 47, 50, 44},
         -1, 0, 2, "Down Trend", usual, down},
        {"run in the bottom zone", {23, 16, 19, 18, 24, 25, 25, 18, 23, 23, 16, 14},
         -1, 0, 2, "Down Trend", usual, down},
        {"bottom run to the oldest band point", {51, 53, 56, 46, 54, 48, 51, 44, 52, 46, 46},
         -1, 0, 2, "Down Trend", usual, down},
        {"middle of the band", {19, 15, 22, 25, 15, 23, 14, 23, 17, 21, 24},
         0, 0, 2, notInTrend, usual, sideways},
        {"back below the upper band", {49, 48, 52, 46, 46, 46, 46, 46, 45, 53, 56, 56},
         1, -1, 2, "Trend is going to reverse.", usual,
         "Price Trend: <font color=00ff00>Reversing</font> (probably will go down)."},
        {"back above the lower band", {49, 53, 54, 54, 51, 54, 50, 49, 50, 45, 47, 45},
         -1, 1, 2, "Trend is going to reverse.", usual,
         "Price Trend: <font color=00ff00>Reversing</font> (probably will go up)."},
        {"narrowing band", {47, 55, 56, 56, 53, 55, 53, 54, 54, 53, 54},
         0, 0, 0, notInTrend, "Price Volatility: <font color=0000ff>Decreasing</font> (Sharp move);", sideways},
        {"widening band", {14, 15, 16, 16, 14, 16, 14, 14, 15, 15, 23},
         1, 0, 1, "Up Trend", "Price Volatility: <font color=ff0000>Increasing</font>;", up},
        // Two band points: the close one point back is above its band, but the check also reads
        // two points back, which does not exist, so there is no judgement.
        {"reversal needs three band points", {49, 48, 46, 49, 54, 48, 50, 46, 51, 56, 54},
         0, 0, 2, notInTrend, usual, sideways},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto quotes = DailyQuotes(c.closes);
        vxBLBand band;
        band.Init(&quotes);
        ASSERT_EQ(band.CalcData(10, 0.95), 1) << c.what;
        EXPECT_EQ(band.CheckTrend(), c.trend) << c.what;
        EXPECT_EQ(band.CheckReversal(), c.reversal) << c.what;
        EXPECT_EQ(band.GetVolatilityLevel(), c.volatility) << c.what;
        EXPECT_EQ(band.GetTip(), c.tip) << c.what;
        std::string volatility;
        std::string trend;
        band.GetCurTip(volatility, trend);
        EXPECT_EQ(volatility, c.volatilityText) << c.what;
        EXPECT_EQ(trend, c.trendText) << c.what;
        EXPECT_EQ(band.GetCurTip(), std::string(c.volatilityText) + "&nbsp;&nbsp;&nbsp;&nbsp;" + c.trendText)
            << c.what;
    }
}

TEST(BollingerBand, JudgementsNeedOneBandPointPerWindow) {
    const auto quotes = DailyQuotes({48, 46, 48, 45, 45, 47, 45, 46, 51, 48, 52});
    vxBLBand band;
    band.Init(&quotes);
    ASSERT_EQ(band.CalcData(10, 0.95), 1);
    ASSERT_EQ(band.CheckTrend(), 1);
    // A moving average on the same object changes its period: the bands no longer fit the closes.
    band.SetMA(3, -1, -1);
    EXPECT_EQ(band.CheckTrend(), 0);
    EXPECT_EQ(band.CheckReversal(), 0);
}

TEST(LeastSquares, LineAndPercentOff) {
    struct Case {
        V closes;
        double first;
        double last;
        double percentOff;
        const char* tip;
    };
    // 80, 70, 80, 110 and 60, 90, 100, 90 are the line 70, 80, 90, 100 plus residuals
    // +-10 * (1, -1, -1, 1), which are orthogonal to a constant and to time, so the fit is that
    // line exactly and the newest close lies 10% off it.
    const Case cases[] = {
        // On the line the distance is 0 up to rounding, whose sign decides the tip's word.
        {{70, 80, 90, 100}, 70, 100, 0, nullptr},
        {{80, 70, 80, 110},
         70,
         100,
         10,
         "Current price is 10% <font color=0000ff>above</font> its price trend."},
        {{60, 90, 100, 90},
         70,
         100,
         -10,
         "Current price is -10% <font color=ff0000>below</font> its price trend."},
        // Computed once with python3: line 5.4 to 8.6, newest 6.98% below it.
        {{5, 7, 6, 9, 8},
         5.399999999999636,
         8.600000000000364,
         -6.976744186050447,
         "Current price is -7% <font color=ff0000>below</font> its price trend."},
    };
    for (const Case& c : cases) {
        const auto quotes = DailyQuotes(c.closes);
        vxLSQ line;
        line.Init(&quotes);
        std::vector<Data> out{{1, 1}};
        double percentOff = -99;
        ASSERT_EQ(line.CalcAB(out, percentOff), 1);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_NEAR(out[1].value, c.first, 1e-6);
        EXPECT_NEAR(out[2].value, c.last, 1e-6);
        EXPECT_EQ(out[1].time, Day(0));
        EXPECT_EQ(out[2].time, Day(static_cast<int>(c.closes.size()) - 1));
        EXPECT_NEAR(percentOff, c.percentOff, 1e-6);
        EXPECT_NEAR(line.OffLSQ({c.last * 1.1, out[2].time}), 10, 1e-6);
        if (c.tip) {
            EXPECT_EQ(line.GetCurTip(), c.tip);
        }
    }
}

TEST(LeastSquares, RefusesWhatCannotBeFitted) {
    vxLSQ twoCloses;
    const auto two = DailyQuotes({5, 6});
    twoCloses.Init(&two);
    std::vector<Data> out{{1, 1}};
    double percentOff = 42;
    EXPECT_EQ(twoCloses.CalcAB(out, percentOff), 0);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(percentOff, 42);
    EXPECT_EQ(twoCloses.GetCurTip(), "");

    // Closes that all carry one time stamp have no slope.
    std::vector<Quote> sameTime = DailyQuotes({5, 6, 7});
    for (Quote& q : sameTime)
        q.TimeStamp = kFirstDay;
    vxLSQ line;
    line.Init(&sameTime);
    EXPECT_EQ(line.CalcAB(out, percentOff), 0);
    EXPECT_EQ(out.size(), 1u);

    // Where the line is 0 (a new object's line) the distance is given as 0.
    EXPECT_EQ(vxLSQ().OffLSQ({5, Day(1)}), 0);
}
