/*
 * Checks the tip texts of vxAllTrend, its answers when quotes are too few or absent, and the
 * symbols the shared library exports. The tips are compared as whole strings, so a change to
 * wording, colours or rounding in the model classes shows up here. The export test looks at the
 * loaded library itself rather than at any result.
 */
#include "analysis/trend/AllTrend.h"

#include "analysis/trend/tests/Series.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace trendtest;

TEST(AllTrend, TipTextsOfEachKind) {
    // Expected numbers computed once with python3: the blended 5- and 21-period averages of the
    // newest close, the least-squares distance of the newest close and the band classes of the
    // last window of 10 closes.
    const auto rising = DailyQuotes({48, 46, 48, 45, 45, 47, 45, 46, 51, 48, 52});
    // The newest close is the last one listed, here 44.
    const auto falling = DailyQuotes({49, 52, 47, 50, 47, 51, 48, 49, 47, 50, 44});
    struct Case {
        const std::vector<Quote>* quotes;
        int kind;
        long period;
        const char* tip;
    };
    // Kind 0 is the moving average tip, 2 the band and 3 the line; the other kinds tried give an
    // empty text. Period 21 exceeds the 11 closes, so the mean covers all of them: 10/11 * 47.36 +
    // 1/11 * 52 = 47.79.
    const Case cases[] = {
        {&rising, 0, 5, "Current price is <font color=0000ff>above</font> 5-period moving average: 49.60"},
        {&rising, 0, 21, "Current price is <font color=0000ff>above</font> 21-period moving average: 47.79"},
        {&rising, 3, 0, "Current price is 6% <font color=0000ff>above</font> its price trend."},
        {&rising, 2, 0,
         "Price Volatility: As usual;&nbsp;&nbsp;&nbsp;&nbsp;Price Trend: <font color=0000ff>Up</font>."},
        {&falling, 0, 5, "Current price is <font color=ff0000>below</font> 5-period moving average: 46.40"},
        {&falling, 3, 0, "Current price is -6% <font color=ff0000>below</font> its price trend."},
        {&falling, 2, 0,
         "Price Volatility: As usual;&nbsp;&nbsp;&nbsp;&nbsp;Price Trend: <font color=ff0000>Down</font>."},
        {&rising, 1, 5, ""},
        {&rising, 4, 5, ""},
        {&rising, -1, 5, ""},
    };
    for (const Case& c : cases) {
        // A new object per case keeps one kind's results from reaching the next.
        vxAllTrend all;
        ASSERT_EQ(all.Init(c.quotes), 1);
        EXPECT_EQ(all.GetTip(c.kind, c.period, 0), c.tip) << c.kind << " " << c.period;
    }
}

TEST(AllTrend, NothingToSayWithoutEnoughQuotes) {
    const auto ten = DailyQuotes({48, 46, 48, 45, 45, 47, 45, 46, 51, 48});
    const auto two = DailyQuotes({48, 46});
    vxAllTrend all;
    all.Init(&ten);
    EXPECT_EQ(all.GetTip(2, 0, 0), ""); // the band needs 11 closes
    all.Init(&two);
    EXPECT_EQ(all.GetTip(3, 0, 0), ""); // the line needs 3
    // A null array is accepted with 1 here, while vxTrendBase::Init returns 0 for it; the tips are
    // then empty.
    EXPECT_EQ(all.Init(nullptr), 1);
    for (int kind : {0, 2, 3})
        EXPECT_EQ(all.GetTip(kind, 5, 0), "") << kind;

    // Copies share the quote array; (1 - 2/3) * 47 + 2/3 * 46 = 46.33.
    all.Init(&two);
    const vxAllTrend copy = all;
    EXPECT_EQ(copy.GetTip(0, 2, 0),
              "Current price is <font color=ff0000>below</font> 2-period moving average: 46.33");
}

TEST(AllTrend, LibraryExportsOnlyTheTrendClasses) {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so the test
    // program has to be linked against it.
    void* library = dlopen("libVXTrend.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    // These are mangled C++ names, which spell out the parameter types, so a changed signature
    // needs a new string here. The next one names the vtable of vxMA.
    EXPECT_NE(dlsym(library, "_ZN10vxAllTrend4InitEPKSt6vectorI5QuoteSaIS1_EE"), nullptr);
    EXPECT_NE(dlsym(library, "_ZTV4vxMA"), nullptr);
    // The statistics routines are linked in but stay inside.
    EXPECT_EQ(dlsym(library, "_ZN5stats9InvNormalEd"), nullptr);
    // A null result also follows from a misspelt name, so this string has to track the routine's
    // exact signature to keep its meaning.
    EXPECT_EQ(dlsym(library, "_ZN5stats4MeanESt4spanIKdLm18446744073709551615EE"), nullptr);
    dlclose(library);
}
