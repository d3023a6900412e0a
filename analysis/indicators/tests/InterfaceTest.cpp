// The catalogue, the life of an indicator object and its parameter handling.
#include "analysis/indicators/tests/IndicatorFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The list starts with one default entry whose id is -1, so the size of 11 and the first check
// show that the call appends and neither clears nor overwrites. Display order differs from id
// order (3, 1, 0, 2, ...), so a position in the list can't stand in for an id. Descriptions are
// compared letter for letter: a change of wording in the catalogue needs the same change here.
TEST(Catalogue, AppendsTheTenEntriesInDisplayOrder) {
    std::vector<vx_TechIndi> list(1); // a caller's entry already there stays first
    ASSERT_EQ(TechIndi::GetTechIndis(list), 10);
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[0].id, -1);
    const struct {
        int id;
        const char* name;
        const char* description;
    } expected[] = {
        {3, "RSI", "RSI is a momentum oscillator."},
        {1, "MACD", "MACD is the moving average convergence/divergence indicator."},
        {0, "K%D", "K%D is the stochastic oscillator."},
        {2, "MTM", "MTM measues market momentom."},
        {4, "OBV", "OBV indicats the strength of the market."},
        {5, "CCI", "CCI is price momentum indicator."},
        {6, "NVI", "Negative volume index."},
        {7, "PVI", "Positive volume index."},
        {8, "DMI", "Directional Movement Index."},
        {9, "ADX", "Average Directional Movement."},
    };
    for (size_t k = 0; k < std::size(expected); ++k) {
        // Skips the caller's own entry at index 0.
        const vx_TechIndi& entry = list[k + 1];
        EXPECT_EQ(entry.id, expected[k].id);
        EXPECT_EQ(entry.name, expected[k].name);
        EXPECT_EQ(entry.label, expected[k].name);
        EXPECT_EQ(entry.reserved, "");
        EXPECT_EQ(entry.description, expected[k].description);
    }
}

std::vector<std::string> ParamNames(const TechIndiParam& params) {
    std::vector<std::string> names;
    for (int index = 0; index < params.GetNumParams(); ++index) {
        // Declared inside the loop so that a failed read would show as an empty name, not as a
        // repeat of the previous one.
        TIParam param;
        params.GetParam(param, index);
        names.push_back(param.name);
    }
    return names;
}

TEST(Init, SetsEachIndicatorFromTheCatalogue) {
    using Names = std::vector<std::string>;
    const struct {
        int id;
        const char* name;
        const char* helpPage;
        int nSeries;
        int chartStyle;
        Names seriesNames;
        Names paramNames;
        const char* paramDesc;
    } cases[] = {
        {0, "K%D", "KD.html", 2, 0, {"K", "D"}, {"K%D Period"}, "( 14 )"},
        {1, "MACD", "MACD.html", 1, 1, {}, {"Fast Period", "Slow Period", "Signal Period"}, "( 6 , 12 , 9 )"},
        {2, "MTM", "MTM.html", 1, 0, {}, {"MTM Period"}, "( 10 )"},
        {3, "RSI", "RSI.html", 1, 0, {}, {"RSI Period"}, "( 14 )"},
        {4, "OBV", "OBV.html", 1, 0, {}, {}, ""},
        {5, "CCI", "CCI.html", 1, 0, {}, {"CCI Period"}, "( 20 )"},
        {6, "NVI", "NVI.html", 1, 0, {}, {}, ""},
        {7, "PVI", "PVI.html", 1, 0, {}, {}, ""},
        {8, "DMI", "DMI.html", 2, 0, {"Positive DI", "Negative DI"}, {"DMI Period"}, "( 5 )"},
        {9, "ADX", "ADX.html", 1, 0, {}, {"ADX Period"}, "( 5 )"},
    };
    // Reuse makes leftovers visible: the series names of K%D must be gone at MACD, and the bar
    // style of MACD must be back to 0 at MTM.
    TechIndi indicator; // one object re-targeted, as the indicator window does
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(indicator.Init(c.id), 1);
        EXPECT_EQ(indicator.id, c.id);
        EXPECT_EQ(indicator.name, c.name);
        EXPECT_EQ(indicator.helpPage, c.helpPage);
        EXPECT_EQ(indicator.GetNumSeries(), c.nSeries);
        EXPECT_EQ(indicator.chartStyle, c.chartStyle);
        EXPECT_EQ(indicator.seriesNames, c.seriesNames);
        EXPECT_EQ(ParamNames(indicator.GetParams()), c.paramNames);
        EXPECT_EQ(indicator.GetParamDesc(), c.paramDesc);
    }
}

// DMI is the starting point because it has both a parameter and two series names, so the emptying
// of each shows. Init returns 1 even for an unknown id, so its result can't tell a caller whether
// the id exists; the id and name stay those of the earlier indicator.
TEST(Init, UnknownIdEmptiesOnlyTheParametersAndSeriesNames) {
    TechIndi indicator;
    indicator.Init(8);
    EXPECT_EQ(indicator.Init(10), 1);
    EXPECT_EQ(indicator.GetParams().GetNumParams(), 0);
    EXPECT_TRUE(indicator.seriesNames.empty());
    EXPECT_EQ(indicator.id, 8);
    EXPECT_EQ(indicator.name, "DMI");
    // The id of a new object is no reset value either: it is treated like other unknown ids.
    EXPECT_EQ(indicator.Init(-1), 1);
    EXPECT_EQ(indicator.GetParamDesc(), "");
}

TEST(Lifecycle, NewObjectHasNothingToTell) {
    TechIndi indicator;
    EXPECT_EQ(indicator.GetNumSeries(), 0);
    EXPECT_EQ(indicator.name, "");
    EXPECT_EQ(indicator.quotes, nullptr);
    EXPECT_EQ(indicator.GetAdvice(), "");
    EXPECT_EQ(indicator.GetTips(), 0);
    // One signal and a level of -5 are put in beforehand, so that a cleared list, an added signal
    // or a written level would show.
    DataSeries signals{{7, 7}};
    double level = -5;
    EXPECT_EQ(indicator.GetInOutSingnals(signals, level), 0);
    EXPECT_EQ(signals.size(), 1u);
    EXPECT_EQ(level, -5);
    const std::vector<Quote> quotes = QuotesOfCloses({10, 11, 12});
    EXPECT_EQ(indicator.DoIt(&quotes), 0); // no indicator chosen
}

TEST(Lifecycle, InitDropsTheSeriesOfTheEarlierIndicator) {
    // Six quotes give six points per series below, one for each quote.
    const std::vector<Quote> quotes = QuotesOfCloses({10, 11, 12, 11, 13, 14});
    TechIndi indicator;
    indicator.Init(3);
    ASSERT_EQ(indicator.DoIt(&quotes), 1);
    EXPECT_EQ(indicator.quotes, &quotes);
    ASSERT_EQ(indicator.GetDataSeries().size(), 1u);
    // Goes from a one-series indicator to a two-series one, so a series left over from RSI would
    // make the later count 3 instead of 2.
    indicator.Init(0);
    EXPECT_TRUE(indicator.series.empty());
    double level = 0;
    DataSeries signals;
    EXPECT_EQ(indicator.GetInOutSingnals(signals, level), 0);
    EXPECT_EQ(indicator.GetAdvice(), "");
    // Recomputing gives exactly nSeries series again.
    ASSERT_EQ(indicator.DoIt(&quotes), 1);
    EXPECT_EQ(indicator.series.size(), 2u);
    EXPECT_EQ(indicator.series[0].size(), 6u);
}

TEST(DoIt, EmptyQuotesGiveEmptySeriesOrTheRoutinesFailure) {
    const std::vector<Quote> none;
    TechIndi indicator;
    indicator.Init(3);
    EXPECT_EQ(indicator.DoIt(&none), 1);
    ASSERT_EQ(indicator.series.size(), 1u);
    EXPECT_TRUE(indicator.series[0].empty());
    EXPECT_EQ(indicator.DoIt(nullptr), 1); // no array reads as an empty one
    // The default DMI period is 5, so an empty array falls short of it, whereas RSI above accepts
    // the same array and gives one empty series.
    indicator.Init(8);
    EXPECT_EQ(indicator.DoIt(&none), 0); // fewer quotes than the DMI period
}

TEST(GetDataSeries, FillsTheCallersSeriesAndRefusesTooFew) {
    const std::vector<Quote> quotes = QuotesOfCloses({10, 11, 12});
    TechIndi indicator;
    indicator.Init(0);
    // K%D writes two series, K and D; one slot is too few and the call must refuse it.
    std::vector<DataSeries> one(1);
    EXPECT_EQ(indicator.GetDataSeries(&quotes, &one), 0);
    EXPECT_EQ(indicator.GetDataSeries(&quotes, nullptr), 0);
    std::vector<DataSeries> two(2);
    ASSERT_EQ(indicator.GetDataSeries(&quotes, &two), 1);
    EXPECT_EQ(two[0].size(), 3u);
    EXPECT_EQ(two[1].size(), 3u);
    EXPECT_TRUE(indicator.series.empty()); // the object's own series are not touched
    // DoIt is never called here, so it is GetDataSeries itself that records the quote array. The
    // array must therefore stay alive after this call too.
    EXPECT_EQ(indicator.quotes, &quotes);
}

TEST(GetTIVal, GivesTheNewestValueOfAnExistingSeries) {
    const std::vector<Quote> quotes = QuotesOfCloses({10, 12, 11, 13});
    // With a period of 2 the newest close, 13, is compared with the close two quotes earlier, 12,
    // which gives about 8.33.
    TechIndi indicator = Indicator(2, {2}); // MTM: 13 / 12 × 100 - 100
    ASSERT_EQ(indicator.DoIt(&quotes), 1);
    double value = -1;
    ASSERT_EQ(indicator.GetTIVal(value, 0), 1);
    EXPECT_DOUBLE_EQ(value, 13.0 / 12.0 * 100 - 100);
    value = -1;
    EXPECT_EQ(indicator.GetTIVal(value, 1), 0);
    EXPECT_EQ(indicator.GetTIVal(value, -1), 0);
    EXPECT_EQ(value, -1);
    const std::vector<Quote> none;
    // The series still can't give a newest value after this, since there are no quotes to compute
    // from; index 0 then fails just like an index out of range.
    indicator.DoIt(&none);
    EXPECT_EQ(indicator.GetTIVal(value, 0), 0);
    EXPECT_EQ(value, -1);
}

TEST(CheckParam, AcceptsOnlyListsTheIndicatorCanUse) {
    // A single period must be at least 3. For MACD the signal period must lie strictly between the
    // fast and the slow one: 9 fits between 6 and 12, while 6 and 12 themselves don't. Only this
    // order counts, so -5, 0, -1 passes. The volume indicators accept lists of any length shown
    // here. These limits are not those of DoIt, which computes MTM with a period of 2 although
    // this check refuses it.
    const struct {
        int id;
        std::vector<int> values;
        int accepted;
    } cases[] = {
        {3, {3}, 1},        {3, {2}, 0},        {3, {}, 0},          {3, {14, 14}, 0},    {0, {3}, 1},
        {2, {2}, 0},        {5, {3}, 1},        {8, {2}, 0},         {9, {100}, 1},       {1, {6, 12, 9}, 1},
        {1, {6, 9, 12}, 0}, {1, {6, 12, 6}, 0}, {1, {6, 12, 12}, 0}, {1, {-5, 0, -1}, 1}, {1, {6, 12}, 0},
        {4, {}, 1},         {6, {1, 2, 3}, 1},  {7, {}, 1},          {-1, {}, 0},         {10, {3}, 0},
    };
    for (const auto& c : cases) {
        TechIndi indicator;
        // For -1 and 10 the new object keeps its id of -1, so CheckParam has no indicator to check
        // against and refuses.
        indicator.Init(c.id);
        TechIndiParam candidate = ParamsOf(c.values);
        EXPECT_EQ(indicator.CheckParam(candidate), c.accepted) << "id " << c.id;
    }
}

TEST(GetParamDesc, ShowsTheCurrentValues) {
    TechIndi indicator = Indicator(1, {-3, 120, 7});
    EXPECT_EQ(indicator.GetParamDesc(), "( -3 , 120 , 7 )");
}

TEST(TechIndiParam, KeepsOwnCopiesInOrder) {
    TechIndiParam params;
    TIParam first{"Fast Period", 6};
    EXPECT_EQ(params.AddParam(first), 1);
    first.value = 99; // the list holds its own copy
    params.AddParam({"Slow Period", 12});
    TIParam read{"untouched", -7};
    // The list holds two entries, so 2 is the first index past its end.
    EXPECT_EQ(params.GetParam(read, 2), 0);
    EXPECT_EQ(params.GetParam(read, -1), 0);
    EXPECT_EQ(read.name, "untouched");
    ASSERT_EQ(params.GetParam(read, 0), 1);
    EXPECT_EQ(read.name, "Fast Period");
    EXPECT_EQ(read.value, 6);

    // Starts longer than the list assigned to it: a count of 2 afterwards shows that the old
    // entries are replaced, with no third one left behind.
    TechIndiParam other = ParamsOf({1, 2, 3});
    // The assignment yields the int 0, so it can't be chained like an ordinary one.
    EXPECT_EQ(other = params, 0);
    ASSERT_EQ(other.GetNumParams(), 2);
    other.GetParam(read, 1);
    EXPECT_EQ(read.name, "Slow Period");
    EXPECT_EQ(read.value, 12);
}

} // namespace

namespace {

// Arbitrary quotes and parameter lists, including unknown highs and lows, zero and huge volumes
// and extreme periods: every indicator gives well-formed results and reads nothing it should not
// (the sanitizer build checks the reads).
TEST(AnyInput, GivesWellFormedResults) {
    // The fixed seed repeats the same engine output on each run, but the standard leaves the
    // mapping done by the distribution to the library, so the quotes of a given round may differ
    // between platforms.
    std::mt19937 random(20261218);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // The draw below picks an index from 0 to 6, so its upper bound must follow the length of this
    // array. The two int limits would expose overflow in window arithmetic.
    const int extremes[] = {std::numeric_limits<int>::min(), -1, 0, 1, 2, 3, std::numeric_limits<int>::max()};
    for (int round = 0; round < 400; ++round) {
        std::vector<Quote> quotes(between(0, 40));
        // The latest time possible is kT0 plus 1040 days, 1789856000, which still fits in 32 bits.
        int32_t time = kT0 + between(0, 1000) * kDay;
        // Runs from the back because quotes are stored newest first: the last element gets the
        // earliest time.
        for (size_t i = quotes.size(); i-- > 0;) {
            Quote& quote = quotes[i];
            // One close in four is exactly 10, which makes equal neighbouring closes and flat
            // stretches common.
            quote.Last = between(1, 4) == 1 ? 10 : 1 + between(0, 2000) / 100.0;
            // A high or low of 0 stands for an unknown one. The two are drawn separately, so a
            // quote may lack just one of them.
            quote.High = between(1, 5) == 1 ? 0 : quote.Last + between(0, 50) / 100.0;
            quote.Low = between(1, 5) == 1 ? 0 : quote.Last - between(0, 50) / 100.0;
            // The product reaches 10000000000, so the cast has to come before the multiplication
            // to avoid 32-bit overflow.
            quote.Vol = between(1, 6) == 1 ? 0 : int64_t(between(0, 1000000)) * between(1, 10000);
            quote.TimeStamp = time;
            time += kDay;
        }
        // Zero to four values cover lists that are too short and too long, even for the three
        // parameters of MACD.
        std::vector<int> values(between(0, 4));
        for (int& value : values) {
            value = between(1, 4) == 1 ? extremes[between(0, 6)] : between(-2, 30);
        }
        for (int id = 0; id <= 10; ++id) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", id " << id);
            TechIndi indicator = Indicator(id, values);
            const int result = indicator.DoIt(&quotes);
            if (id == 10) {
                EXPECT_EQ(result, 0);
                continue;
            }
            // Holds whether or not DoIt succeeded: a failure still leaves nSeries series, which
            // are empty.
            ASSERT_EQ(indicator.series.size(), static_cast<size_t>(indicator.nSeries));
            for (const DataSeries& one : indicator.series) {
                EXPECT_LE(one.size(), quotes.size());
                for (size_t k = 0; k < one.size(); ++k) {
                    EXPECT_TRUE(std::isfinite(one[k].value));
                    // The fallback to 0 keeps back() and front() from being called on an empty
                    // array, since a failed size check above doesn't stop the test.
                    EXPECT_GE(one[k].time, quotes.empty() ? 0 : quotes.back().TimeStamp);
                    EXPECT_LE(one[k].time, quotes.empty() ? 0 : quotes.front().TimeStamp);
                    if (k > 0) {
                        // Points run oldest first, the reverse of the quotes, and no two share a
                        // time.
                        EXPECT_GT(one[k].time, one[k - 1].time);
                    }
                }
            }
            DataSeries signals;
            double level = 0;
            const int found = indicator.GetInOutSingnals(signals, level);
            EXPECT_TRUE(found == 0 || found == 1);
            if (result == 0) {
                EXPECT_TRUE(signals.empty()); // a failed computation leaves empty series
            }
            for (const Data& signal : signals) {
                EXPECT_TRUE(signal.value == 1.0 || signal.value == 3.0);
            }
            const int tip = indicator.GetTips();
            EXPECT_TRUE(tip >= 0 && tip <= 16);
            // Ties the two calls together: there is a text for each code from 1 to 16 that turns
            // up, and none for 0.
            EXPECT_EQ(indicator.GetAdvice().empty(), tip == 0);
        }
    }
}

} // namespace
