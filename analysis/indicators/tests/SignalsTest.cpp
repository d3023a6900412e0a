// Signals, tips and advice. The rules read only the series of the last computation, so most cases
// put constructed series in place of computed ones; point k carries the time 100 × k.
#include "analysis/indicators/tests/IndicatorFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

DataSeries Values(const std::vector<double>& values) {
    DataSeries series;
    for (size_t k = 0; k < values.size(); ++k) {
        series.push_back({values[k], 100.0 * k});
    }
    return series;
}

TechIndi WithSeries(int id, const std::vector<int>& params, const std::vector<std::vector<double>>& values) {
    TechIndi indicator = Indicator(id, params);
    for (const auto& one : values) {
        indicator.series.push_back(Values(one));
    }
    return indicator;
}

// A signal expected at point k.
struct At {
    double value;
    size_t k;
};
constexpr double kBuy = 1.0;
constexpr double kSell = 3.0;

void ExpectSignals(TechIndi& indicator, const std::vector<At>& expected, double expectedLevel) {
    DataSeries signals{{-1, -1}}; // signals are appended to what the caller holds
    double level = -1;
    ASSERT_EQ(indicator.GetInOutSingnals(signals, level), 1);
    ASSERT_EQ(signals.size(), expected.size() + 1);
    for (size_t s = 0; s < expected.size(); ++s) {
        EXPECT_EQ(signals[s + 1].value, expected[s].value) << "signal " << s;
        EXPECT_EQ(signals[s + 1].time, 100.0 * expected[s].k) << "signal " << s;
    }
    EXPECT_DOUBLE_EQ(level, expectedLevel);
}

TEST(Signals, RSIBandWithReArmingAtFifty) {
    // Period 1: points 0 and 1 rest on too short a history.
    TechIndi rsi = WithSeries(3, {1}, {{5, 80, 80, 50, 40, 20, 50, 30, 51, 25, 75, 76, 49.9, 24}});
    ExpectSignals(rsi, {{kSell, 2}, {kBuy, 5}, {kSell, 11}, {kBuy, 13}}, 90);
    TechIndi twice = WithSeries(3, {2}, {{10, 10, 10, 20, 30, 60, 20}});
    ExpectSignals(twice, {{kBuy, 3}, {kBuy, 6}}, 90);
    TechIndi reversal = WithSeries(3, {0}, {{50, 80, 40, 20}});
    ExpectSignals(reversal, {{kSell, 1}, {kBuy, 3}}, 90);
}

TEST(Signals, KDOnTheDLineAtTheTimesOfK) {
    TechIndi kd = WithSeries(
        0, {1}, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5, 5, 14, 25, 26, 15, 85, 86, 75, 74.9, 14.9}});
    for (Data& point : kd.series[0]) {
        point.time += 1; // K's times differ here, so the source of the signal's time shows
    }
    DataSeries signals;
    double level = 0;
    ASSERT_EQ(kd.GetInOutSingnals(signals, level), 1);
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_EQ(signals[0].value, kBuy);
    EXPECT_EQ(signals[0].time, 201);
    EXPECT_EQ(signals[1].value, kSell);
    EXPECT_EQ(signals[1].time, 701);
    EXPECT_EQ(signals[2].value, kBuy);
    EXPECT_EQ(signals[2].time, 1001);
    EXPECT_EQ(level, 90);
}

TEST(Signals, MACDAfterRunsOfFourOfOneSign) {
    // Signal period 3: the four leading positives do not count, or the -1 would be a sell.
    TechIndi macd =
        WithSeries(1, {6, 12, 3}, {{9, 9, 9, 9, -1, -2, -3, -4, 1, -1, 2, 3, 4, 5, 0, -0.5, -2, -3, 6}});
    ExpectSignals(macd, {{kBuy, 8}, {kSell, 15}}, 0.9 * 9);
    TechIndi negative = WithSeries(1, {6, 12, 1}, {{-1, -2, -3, -4, -5, -6}});
    ExpectSignals(negative, {}, 0);
}

TEST(Signals, CCIBandAndRunsInsideIt) {
    TechIndi cci = WithSeries(5, {1}, {{200, -200, 120, 95, 85, 110, 90, 89, -100, -150, -95,
                                        -50, 100,  10,  20, 30, -5,  -5, -6, -7,   5}});
    ExpectSignals(cci, {{kSell, 2}, {kSell, 5}, {kBuy, 9}, {kSell, 16}, {kBuy, 20}}, 0.9 * 200);
}

TEST(Signals, DMICrossingsAfterMoreThanTwoPoints) {
    TechIndi dmi = WithSeries(8, {1},
                              {{10, 10, 5, 6, 7, 8, 8, 7, 6, 6, 5, 5, 5, 5, 9, 9, 9, 8, 7, 6, 6},
                               {2, 2, 9, 9, 7, 6, 6, 6.5, 7, 6, 7, 8, 8, 9, 5, 5, 6, 7, 7.5, 8, 9}});
    ExpectSignals(dmi, {{kBuy, 5}, {kBuy, 14}, {kSell, 18}}, 0.9 * 10);
}

TEST(Signals, OnlyFiveIndicatorsGiveThem) {
    for (int id : {2, 4, 6, 7, 9}) {
        TechIndi indicator = WithSeries(id, {1}, {{10, -500, 500, -500, 500, -500, 500}});
        ExpectSignals(indicator, {}, 90);
    }
    for (int id : {0, 1, 3, 5, 8}) {
        TechIndi empty = WithSeries(id, {1, 2, 3}, {{}, {}});
        ExpectSignals(empty, {}, id == 1 || id == 5 || id == 8 ? 0 : 90);
    }
}

TEST(Signals, FromComputedSeries) {
    // RSI of the closes 10, 12, 11, 13, 9, 8, 8.5, 12, 13, 14 with period 2 is 0 at the oldest
    // quote, then 100 or 0 as the one change rose or fell: 0, 100, 0, 100, 0, 0, 100, 100, 100, 100.
    // Past point 2: a sell at 3 (re-armed by the 0 at 4), a buy at 5 (re-armed by the 100 at 6) and
    // a sell at 7; the newest 100 is a strong sell.
    const std::vector<Quote> quotes = QuotesOfCloses({10, 12, 11, 13, 9, 8, 8.5, 12, 13, 14});
    TechIndi rsi = Indicator(3, {2});
    ASSERT_EQ(rsi.DoIt(&quotes), 1);
    DataSeries signals;
    double level = 0;
    ASSERT_EQ(rsi.GetInOutSingnals(signals, level), 1);
    ASSERT_EQ(signals.size(), 3u);
    const double expected[][2] = {{kSell, 3}, {kBuy, 5}, {kSell, 7}};
    for (size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(signals[s].value, expected[s][0]);
        EXPECT_EQ(signals[s].time, kT0 + expected[s][1] * kDay);
    }
    EXPECT_EQ(level, 90);
    EXPECT_EQ(rsi.GetAdvice(), "Strong Sell");
}

struct TipCase {
    std::vector<std::vector<double>> series;
    int tip;
};

void ExpectTips(int id, const std::vector<int>& params, const std::vector<TipCase>& cases) {
    for (const TipCase& c : cases) {
        TechIndi indicator = WithSeries(id, params, c.series);
        EXPECT_EQ(indicator.GetTips(), c.tip) << "id " << id << ", newest " << c.series[0].back();
    }
}

TEST(Tips, RSIThresholdsAreExclusive) {
    ExpectTips(3, {1},
               {{{{50, 86}}, 4},
                {{{50, 85}}, 3},
                {{{50, 80.5}}, 3},
                {{{50, 80}}, 7},
                {{{50, 78}}, 7},
                {{{50, 75}}, 0},
                {{{50, 50}}, 0},
                {{{50, 25}}, 0},
                {{{50, 24.9}}, 6},
                {{{50, 20}}, 6},
                {{{50, 19.9}}, 1},
                {{{50, 15}}, 1},
                {{{50, 14.9}}, 2},
                {{{86}}, 0}}); // no more points than the period: no tip
}

TEST(Tips, KDOnDThenOnTheGapToK) {
    ExpectTips(0, {1},
               {{{{0, 50}, {0, 85.5}}, 3},
                {{{0, 50}, {0, 85}}, 7},
                {{{0, 50}, {0, 14.9}}, 1},
                {{{0, 50}, {0, 15}}, 6},
                {{{0, 50}, {0, 20}}, 11},
                {{{0, 90}, {0, 80}}, 11},
                {{{0, 85}, {0, 80}}, 0},
                {{{0, 74}, {0, 80}}, 12},
                {{{0, 75}, {0, 80}}, 0},
                {{{50}, {90}}, 0}});
}

TEST(Tips, MACDAmplitudeAndRuns) {
    ExpectTips(1, {6, 12, 1},
               {
                   {{{0, 10, -2, 9}}, 7},           // beyond 0.8 of the amplitude 10
                   {{{0, 10, -2, 8}}, 0},           // exactly 0.8: a run of 0
                   {{{0, -10, 2, -8.5}}, 6},        // below -0.8 of it
                   {{{0, 5, 0}}, 8},                // back at 0
                   {{{5, 1}}, 0},                   // too few points for a run
                   {{{9, 10, 10, 10, 10, 0.9}}, 3}, // a run of 4 fading below a tenth
                   {{{9, 10, 10, 10, 10, 1}}, 0},   // exactly a tenth
                   {{{9, -1, 10, 10, 10, 0.9}}, 0}, // a run of 3
                   {{{10, 10, 10, 10, 0.9}}, 0},    // the oldest point never counts
                   {{{-9, -10, -10, -10, -10, -0.9}}, 1},
                   {{{-9, -10, -10, -10, -10, -1}}, 0},
                   {{{0}}, 0}, // no more points than the period
               });
}

TEST(Tips, CCIBeyondTheBandOrAfterTwoOfTheOtherSign) {
    ExpectTips(5, {1},
               {{{{0, 0, 101}}, 3},
                {{{0, 0, 100}}, 0},
                {{{0, 0, -101}}, 1},
                {{{0, 0, -100}}, 0},
                {{{5, 5, -1}}, 3},
                {{{-5, -5, 1}}, 1},
                {{{0, 5, -1}}, 0},
                {{{-5, 5, 1}}, 0},
                {{{5, -101}}, 0}}); // fewer than 3 points
}

TEST(Tips, VolumeIndices) {
    // NVI also asks whether the newest close rose: quotes 11 then 12, or 12 then 12.
    const std::vector<Quote> rose = QuotesOfCloses({10, 11, 12});
    const std::vector<Quote> flat = QuotesOfCloses({10, 12, 12});
    const struct {
        const std::vector<Quote>* quotes;
        std::vector<double> values;
        int tip;
    } nvi[] = {
        {&rose, {1, 2, 3, 4, 5}, 13}, {&flat, {1, 2, 3, 4, 5}, 0}, {&rose, {1, 2, 3, 6, 5}, 0},
        {&rose, {5, 5, 5, 5, 5}, 0},  {&rose, {2, 3, 4, 5}, 0},
    };
    for (const auto& c : nvi) {
        TechIndi indicator;
        indicator.Init(6);
        indicator.DoIt(c.quotes);
        indicator.series = {Values(c.values)};
        EXPECT_EQ(indicator.GetTips(), c.tip);
    }
    ExpectTips(7, {}, {{{{5, 4, 3, 2, 1}}, 14}, {{{5, 4, 3, 0, 1}}, 0}, {{{4, 3, 2, 1}}, 0}});
}

TEST(Tips, DMIFreshCrossings) {
    ExpectTips(8, {},
               {{{{1, 1, 1, 5}, {2, 2, 2, 1}}, 1},
                {{{1, 1, 3, 5}, {2, 2, 2, 1}}, 1},
                {{{3, 3, 1, 5}, {2, 2, 2, 1}}, 0},
                {{{1, 3, 3, 1}, {2, 2, 2, 2}}, 3},
                {{{3, 3, 1, 2}, {2, 2, 2, 2}}, 3},
                {{{3, 1, 1, 2}, {2, 2, 2, 2}}, 0},
                {{{1, 1, 5}, {2, 2, 1}}, 0}});
}

TEST(Tips, ADXAgainstItsFourPreviousValues) {
    ExpectTips(9, {},
               {{{{1, 2, 3, 4, 5}}, 15},
                {{{5, 4, 3, 2, 1}}, 16},
                {{{1, 2, 3, 5, 5}}, 0},
                {{{9, 1, 2, 3, 4, 5}}, 15}, // only the newest five count
                {{{2, 3, 4, 5}}, 0}});
}

TEST(Advice, TextsOfEveryTipThatARuleGives) {
    const struct {
        int id;
        std::vector<int> params;
        std::vector<std::vector<double>> series;
        const char* advice;
    } cases[] = {
        {3, {1}, {{50, 19}}, "Buy Opportunity."},
        {3, {1}, {{50, 10}}, "Strong Buy."},
        {3, {1}, {{50, 85}}, "Sell Opportunity."},
        {3, {1}, {{50, 86}}, "Strong Sell"},
        {3, {1}, {{50, 24}}, "Oversold"},
        {3, {1}, {{50, 78}}, "Overbought"},
        {3, {1}, {{50, 25}}, ""},
        {1, {6, 12, 1}, {{0, 5, 0}}, "Market is going to reverse."},
        {0, {1}, {{0, 90}, {0, 80}}, "Market is in up trend."},
        {0, {1}, {{0, 70}, {0, 80}}, "Market is in down trend."},
        {7, {}, {{5, 4, 3, 2, 1}}, "Price isn't likely to rise."},
        {9, {}, {{1, 2, 3, 4, 5}}, "Market is in trend mode."},
        {9, {}, {{5, 4, 3, 2, 1}}, "Not in trend, or trend is weakening."},
        {2, {1}, {{1, 2, 3, 4, 500}}, ""},
        {4, {}, {{1, 2, 3, 4, 500}}, ""},
    };
    for (const auto& c : cases) {
        TechIndi indicator = WithSeries(c.id, c.params, c.series);
        EXPECT_EQ(indicator.GetAdvice(), c.advice) << "id " << c.id;
    }
    TechIndi nvi;
    nvi.Init(6);
    const std::vector<Quote> rose = QuotesOfCloses({10, 11, 12});
    nvi.DoIt(&rose);
    nvi.series = {Values({1, 2, 3, 4, 5})};
    EXPECT_EQ(nvi.GetAdvice(), "Up trend is likly to continue.");
}

TEST(Advice, RoutinesWithoutTheirParameterGiveNone) {
    // A parameter list emptied after the computation: the rules that need it stay silent.
    for (int id : {0, 1, 3, 5, 8}) {
        TechIndi indicator = WithSeries(id, {}, {{1, 2, 3, 4, 90}, {1, 2, 3, 4, 90}});
        EXPECT_EQ(indicator.GetAdvice(), "") << "id " << id;
        DataSeries signals;
        double level = 0;
        EXPECT_EQ(indicator.GetInOutSingnals(signals, level), 0) << "id " << id;
        EXPECT_TRUE(signals.empty());
    }
}

} // namespace
