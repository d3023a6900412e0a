// Series of the ten indicators. The fixture tables were worked out apart from this library: a
// python3 transcription of the definitions, with plain loops over oldest-first lists and every
// window rescanned, run once and its output pasted here. Times are seconds after kT0. The small
// cases below them are worked by hand in their comments.
#include "analysis/indicators/tests/IndicatorFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Closes rise and fall; two closes (days 5, 6) and two volumes (days 2, 3) repeat on purpose; highs
// and lows sit at distinct distances from the close; the oldest volume is above 10000.
const std::vector<Quote> kQuotes = MakeQuotes({
    {25.7, 26.2, 25.58, 13500, 19},
    {25.0, 25.1, 23.95, 16500, 18},
    {24.1, 24.3, 23.950000000000003, 9500, 17},
    {24.6, 25.650000000000002, 24.35, 20000, 16},
    {23.9, 24.049999999999997, 22.95, 14500, 15},
    {22.8, 23.05, 21.95, 15500, 14},
    {23.5, 24.45, 22.75, 8000, 13},
    {23.1, 23.950000000000003, 22.450000000000003, 12500, 12},
    {22.0, 22.75, 21.45, 19000, 11},
    {21.2, 21.849999999999998, 20.75, 10500, 10},
    {20.6, 21.150000000000002, 20.25, 17000, 9},
    {21.1, 21.55, 20.3, 13000, 8},
    {21.7, 22.05, 20.8, 16000, 7},
    {22.4, 23.2, 22.299999999999997, 14000, 6},
    {22.4, 23.0, 21.9, 9000, 5},
    {21.8, 22.1, 21.1, 18000, 4},
    {20.9, 21.799999999999997, 20.5, 11000, 3},
    {21.3, 21.8, 20.7, 11000, 2},
    {20.5, 21.2, 20.3, 15000, 1},
    {20.0, 20.4, 19.7, 12000, 0},
});

// Periods: K%D 4, MACD 3, 8, 5, MTM 3, RSI 5, CCI 5, DMI and ADX 3.
// KdK: 20 points.
const Series kKdK = {
    {50.0, 0},
    {53.33333333333338, 86400},
    {76.1904761904762, 172800},
    {57.14285714285707, 259200},
    {83.3333333333333, 345600},
    {75.99999999999994, 432000},
    {70.37037037037034, 518400},
    {37.499999999999964, 604800},
    {27.58620689655176, 691200},
    {11.864406779661069, 777600},
    {52.777777777777715, 864000},
    {70.0, 950400},
    {77.027027027027, 1036800},
    {74.32432432432434, 1123200},
    {45.00000000000005, 1209600},
    {77.99999999999997, 1296000},
    {71.62162162162163, 1382400},
    {58.10810810810813, 1468800},
    {75.92592592592587, 1555200},
    {77.77777777777777, 1641600},
};
// KdD: 20 points.
const Series kKdD = {
    {50.0, 0},
    {53.33333333333338, 86400},
    {59.841269841269856, 172800},
    {62.22222222222221, 259200},
    {72.22222222222219, 345600},
    {72.15873015873011, 432000},
    {76.56790123456786, 518400},
    {61.29012345679008, 604800},
    {45.15219242230736, 691200},
    {25.6502045587376, 777600},
    {30.742797151330183, 864000},
    {44.88072818581293, 950400},
    {66.60160160160157, 1036800},
    {73.78378378378379, 1123200},
    {65.45045045045048, 1209600},
    {65.77477477477478, 1296000},
    {64.87387387387389, 1382400},
    {69.24324324324324, 1468800},
    {68.55188521855187, 1555200},
    {70.60393727060392, 1641600},
};
// Macd: 20 points.
const Series kMacd = {
    {0.0, 0},
    {0.09259259259259287, 86400},
    {0.23559670781892886, 172800},
    {0.12099908550525673, 259200},
    {0.20770779352741142, 345600},
    {0.25927284261093997, 432000},
    {0.16668913897936688, 518400},
    {-0.07335206949473738, 604800},
    {-0.2637096261483659, 691200},
    {-0.36002359525407024, 777600},
    {-0.18816410227154295, 864000},
    {0.04948917365617912, 950400},
    {0.2919079213432445, 1036800},
    {0.3277825865606486, 1123200},
    {0.08429980166772832, 1209600},
    {0.16623623656209863, 1296000},
    {0.22954952479873658, 1382400},
    {0.039723508843606536, 1468800},
    {0.09478625146171904, 1555200},
    {0.15749582700261233, 1641600},
};
// Mtm: 20 points.
const Series kMtm = {
    {0.0, 0},
    {0.0, 86400},
    {0.0, 172800},
    {4.5, 259200},
    {6.341463414634148, 345600},
    {5.164319248826274, 432000},
    {7.1770334928229715, 518400},
    {-0.45871559633027914, 604800},
    {-5.803571428571416, 691200},
    {-8.035714285714263, 777600},
    {-2.3041474654377936, 864000},
    {4.2654028436018905, 950400},
    {12.135922330097088, 1036800},
    {10.849056603773604, 1123200},
    {3.6363636363636402, 1209600},
    {3.463203463203456, 1296000},
    {4.680851063829778, 1382400},
    {5.701754385964918, 1468800},
    {4.60251046025104, 1555200},
    {4.471544715447152, 1641600},
};
// Rsi: 20 points.
const Series kRsi = {
    {0.0, 0},
    {100.0, 86400},
    {100.0, 172800},
    {76.47058823529403, 259200},
    {84.61538461538456, 345600},
    {85.18518518518512, 432000},
    {78.94736842105254, 518400},
    {68.1818181818182, 604800},
    {31.578947368421023, 691200},
    {0.0, 777600},
    {24.999999999999964, 864000},
    {56.00000000000003, 950400},
    {83.33333333333334, 1036800},
    {100.0, 1123200},
    {76.6666666666667, 1209600},
    {78.7878787878788, 1296000},
    {75.86206896551725, 1382400},
    {60.00000000000002, 1468800},
    {84.375, 1555200},
    {82.14285714285715, 1641600},
};
// Obv: 19 points.
const Series kObv = {
    {2.7, 86400},
    {3.8000000000000003, 172800},
    {2.7, 259200},
    {4.5, 345600},
    {5.4, 432000},
    {4.0, 518400},
    {2.4, 604800},
    {1.0999999999999999, 691200},
    {-0.6000000000000001, 777600},
    {0.44999999999999996, 864000},
    {2.3499999999999996, 950400},
    {3.5999999999999996, 1036800},
    {4.3999999999999995, 1123200},
    {2.8499999999999996, 1209600},
    {4.3, 1296000},
    {6.3, 1382400},
    {5.35, 1468800},
    {7.0, 1555200},
    {8.35, 1641600},
};
// Cci: 19 points.
const Series kCci = {
    {22.22222222222191, 86400},      {38.095238095238, 172800},     {9.150326797385105, 259200},
    {38.46153846153854, 345600},     {44.75308641975311, 432000},   {17.676767676767295, 518400},
    {-25.79365079365013, 604800},    {-55.55555555555585, 691200},  {-46.41350210970531, 777600},
    {4.554761126667319e-13, 864000}, {33.54297693920305, 950400},   {58.47953216374278, 1036800},
    {30.965391621129054, 1123200},   {-1.811594202898834, 1209600}, {26.09427609427572, 1296000},
    {52.23880597014903, 1382400},    {7.054673721340542, 1468800},  {21.30898021308985, 1555200},
    {53.14009661835676, 1641600},
};
// Nvi: 9 points.
const Series kNvi = {
    {3.9024390243902474, 172800},  {6.6547326023718885, 432000},  {3.8897556438465526, 691200},
    {6.802377003069843, 864000},   {11.80237700306985, 1036800},  {13.533978734671575, 1123200},
    {18.358540138180338, 1296000}, {16.326019812977087, 1468800}, {19.126019812977084, 1641600},
};
// Pvi: 9 points.
const Series kPvi = {
    {2.5, 86400},
    {6.80622009569379, 345600},
    {6.80622009569379, 518400},
    {3.6812200956937935, 604800},
    {1.3115518492482958, 777600},
    {5.085136754908676, 950400},
    {2.10641335065336, 1209600},
    {5.035283643540401, 1382400},
    {8.769723477565291, 1555200},
};
// DmiPositive: 19 points.
const Series kDmiPositive = {
    {0.0, 86400},
    {0.0, 172800},
    {0.0, 259200},
    {36.427320490367784, 345600},
    {50.82024432809774, 432000},
    {48.74143428997894, 518400},
    {51.53832864793551, 604800},
    {52.112252462141214, 691200},
    {38.687400745294696, 777600},
    {30.34809629570544, 864000},
    {21.205952366587987, 950400},
    {15.129202368330896, 1036800},
    {31.957703917185505, 1123200},
    {52.79150423550946, 1209600},
    {52.423828584453226, 1296000},
    {45.59622603322335, 1382400},
    {44.68279675089059, 1468800},
    {49.72666731594874, 1555200},
    {54.214455141351955, 1641600},
};
// DmiNegative: 19 points.
const Series kDmiNegative = {
    {0.0, 86400},
    {0.0, 172800},
    {0.0, 259200},
    {0.0, 345600},
    {0.0, 432000},
    {0.0, 518400},
    {0.0, 604800},
    {0.0, 691200},
    {0.0, 777600},
    {21.55560799882249, 864000},
    {33.47141646066557, 950400},
    {31.839854800137253, 1036800},
    {22.689193521536644, 1123200},
    {15.288841751507686, 1209600},
    {10.022294717641357, 1296000},
    {7.020292097634171, 1382400},
    {5.070322625609703, 1468800},
    {4.177702308601991, 1555200},
    {3.3834926754036445, 1641600},
};
// Adx: 16 points.
const Series kAdx = {
    {100.0, 345600},
    {100.0, 432000},
    {100.0, 518400},
    {100.0, 604800},
    {100.0, 691200},
    {100.0, 777600},
    {100.0, 864000},
    {79.2350003802185, 950400},
    {65.03435851949973, 1036800},
    {57.670269566883846, 1123200},
    {47.492883608171965, 1209600},
    {49.391134465083276, 1296000},
    {54.018597519325, 1382400},
    {58.842761649944336, 1468800},
    {64.03658909568469, 1555200},
    {69.15233639181405, 1641600},
};

std::vector<DataSeries> Compute(int id, const std::vector<int>& values, const std::vector<Quote>& quotes) {
    TechIndi indicator = Indicator(id, values);
    EXPECT_EQ(indicator.DoIt(&quotes), 1);
    return indicator.series;
}

TEST(FixtureSeries, MatchTheWorkedTables) {
    const auto kd = Compute(0, {4}, kQuotes);
    ExpectSeries(kd[0], kKdK);
    ExpectSeries(kd[1], kKdD);
    ExpectSeries(Compute(1, {3, 8, 5}, kQuotes)[0], kMacd);
    ExpectSeries(Compute(2, {3}, kQuotes)[0], kMtm);
    ExpectSeries(Compute(3, {5}, kQuotes)[0], kRsi);
    ExpectSeries(Compute(4, {}, kQuotes)[0], kObv);
    ExpectSeries(Compute(5, {5}, kQuotes)[0], kCci);
    ExpectSeries(Compute(6, {}, kQuotes)[0], kNvi);
    ExpectSeries(Compute(7, {}, kQuotes)[0], kPvi);
    const auto dmi = Compute(8, {3}, kQuotes);
    ExpectSeries(dmi[0], kDmiPositive);
    ExpectSeries(dmi[1], kDmiNegative);
    ExpectSeries(Compute(9, {3}, kQuotes)[0], kAdx);
}

TEST(FixtureSeries, LeaveTheQuotesAsTheyWere) {
    const std::vector<Quote> before = kQuotes;
    for (int id = 0; id < 10; ++id) {
        TechIndi indicator;
        indicator.Init(id);
        indicator.DoIt(&kQuotes);
        EXPECT_EQ(indicator.quotes, &kQuotes);
    }
    ASSERT_EQ(kQuotes.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(kQuotes[i].Last, before[i].Last);
        EXPECT_EQ(kQuotes[i].Vol, before[i].Vol);
        EXPECT_EQ(kQuotes[i].TimeStamp, before[i].TimeStamp);
    }
}

TEST(Parameters, UnusableOnesFailTheComputation) {
    const struct {
        int id;
        std::vector<int> values;
        int result;
    } cases[] = {
        // A missing parameter fails rather than being read from past the list.
        {0, {}, 0},
        {1, {6, 12}, 0},
        {2, {}, 0},
        {3, {}, 0},
        {5, {}, 0},
        {8, {}, 0},
        {9, {}, 0},
        {0, {1}, 0},
        {0, {2}, 1}, // K%D needs a window of 2
        {1, {0, 12, 9}, 0},
        {1, {6, 5, 9}, 0},
        {1, {6, 12, 0}, 0},
        {1, {6, 6, 1}, 1},
        {2, {0}, 0},
        {2, {1}, 1},
        {3, {0}, 0},
        {3, {1}, 1},
        {5, {1}, 0},
        {5, {2}, 1},
        {8, {1}, 0},
        {8, {2}, 1},
        {8, {20}, 1},
        {8, {21}, 0}, // DMI needs as many quotes
                      // as its period
        {9, {1}, 0},
        {9, {20}, 1},
        {9, {21}, 0},
        {4, {-7}, 1},
        {6, {}, 1},
        {7, {0, 0}, 1}, // the volume indicators take no parameter
    };
    for (const auto& c : cases) {
        TechIndi indicator = Indicator(c.id, c.values);
        EXPECT_EQ(indicator.DoIt(&kQuotes), c.result) << "id " << c.id;
    }
}

TEST(KD, StartsInTheMiddleAndAveragesThreeKValues) {
    // Highs and lows are 0.5 off the closes 10, 11, 12: K = 50, (11 - 9.5) / 2, (12 - 9.5) / 3.
    const std::vector<Quote> three = QuotesOfCloses({10, 11, 12});
    auto kd = Compute(0, {14}, three);
    ExpectSeries(kd[0], {{50, 0}, {75, kDay}, {250.0 / 3, 2 * kDay}});
    ExpectSeries(kd[1], {{50, 0}, {75, kDay}, {(50 + 75 + 250.0 / 3) / 3, 2 * kDay}});
    // A window of 2 sees only 11.5 down to 10.5 at the newest quote: (12 - 10.5) / 2.
    ExpectSeries(Compute(0, {2}, three)[0], {{50, 0}, {75, kDay}, {75, 2 * kDay}});

    kd = Compute(0, {14}, QuotesOfCloses({10}));
    ExpectSeries(kd[0], {{50, 0}});
    ExpectSeries(kd[1], {{50, 0}});
}

TEST(KD, EqualHighAndLowGiveTheMiddle) {
    std::vector<Quote> flat = QuotesOfCloses({10, 10, 10});
    for (Quote& quote : flat) {
        quote.High = quote.Low = 10;
    }
    ExpectSeries(Compute(0, {3}, flat)[0], {{50, 0}, {50, kDay}, {50, 2 * kDay}});
}

TEST(MACD, StartsAtTheOldestClose) {
    // fast 1: F follows the close; slow 3: S = S / 2 + x / 2; signal 1: G = DIF, so the point is 0
    // unless the factors are mixed up. With signal 3: G = G / 2 + DIF / 2.
    const std::vector<Quote> quotes = QuotesOfCloses({10, 14, 12});
    // S: 10, 12, 12 -> DIF 0, 2, 0; G: 0, 1, 0.5 -> points 0, 1, -0.5.
    ExpectSeries(Compute(1, {1, 3, 3}, quotes)[0], {{0, 0}, {1, kDay}, {-0.5, 2 * kDay}});
    ExpectSeries(Compute(1, {1, 3, 1}, quotes)[0], {{0, 0}, {0, kDay}, {0, 2 * kDay}});
}

TEST(MTM, OldestPointsWithoutHistoryAreZero) {
    const std::vector<Quote> quotes = QuotesOfCloses({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
    Series expected;
    for (int day = 0; day < 10; ++day) {
        expected.push_back({0, double(day) * kDay});
    }
    expected.push_back({100, 10.0 * kDay});                   // 20 / 10
    expected.push_back({21.0 / 11 * 100 - 100, 11.0 * kDay}); // 21 / 11
    ExpectSeries(Compute(2, {10}, quotes)[0], expected);
}

TEST(RSI, FlatWindowsAndSingleQuoteWindowsGiveZero) {
    ExpectSeries(Compute(3, {1}, QuotesOfCloses({10, 12, 11}))[0], {{0, 0}, {0, kDay}, {0, 2 * kDay}});
    ExpectSeries(Compute(3, {14}, QuotesOfCloses({10, 10, 10}))[0], {{0, 0}, {0, kDay}, {0, 2 * kDay}});
    // A rise counts as a gain and an unchanged close too: windows of 3 at 10, 12, 11, 11:
    // (2 / 2), (2 / 3), (0 / 1).
    ExpectSeries(Compute(3, {3}, QuotesOfCloses({10, 12, 11, 11}))[0],
                 {{0, 0}, {100, kDay}, {200.0 / 3, 2 * kDay}, {0, 3 * kDay}});
}

TEST(OBV, CountsThousandsUpToTenThousandAndSubtractsOnEqualCloses) {
    // Closes 10, 11, 11, 10: +2000, -3000 (equal), -4000.
    const std::vector<int64_t> volumes = {10000, 2000, 3000, 4000};
    ExpectSeries(Compute(4, {}, QuotesOfCloses({10, 11, 11, 10}, volumes))[0],
                 {{12, kDay}, {9, 2 * kDay}, {5, 3 * kDay}});
    const std::vector<int64_t> heavier = {10001, 2000, 3000, 4000};
    ExpectSeries(Compute(4, {}, QuotesOfCloses({10, 11, 11, 10}, heavier))[0],
                 {{1.2001, kDay}, {0.9001, 2 * kDay}, {0.5001, 3 * kDay}});
    // Volumes that do not fit in 32 bits are divided as they are.
    const std::vector<int64_t> index = {5000000000, 7000000000, 9000000000};
    ExpectSeries(Compute(4, {}, QuotesOfCloses({10, 11, 12}, index))[0],
                 {{1200000, kDay}, {2100000, 2 * kDay}});
    EXPECT_TRUE(Compute(4, {}, QuotesOfCloses({10, 11}))[0].empty());
}

TEST(CCI, FlatWindowsLeaveNoPoint) {
    // Twenty closes of 10.1 have a computed mean of 10.099999999999998 and so a deviation of
    // 1.8e-15, not 0; still no point. Only the newest window holds a different close: mean 10.12,
    // typical (10.1 + 10.5 + 10.5) / 3, mean deviation (0.38 + 19 × 0.02) / 20 = 0.038.
    std::vector<double> closes(25, 10.1);
    EXPECT_TRUE(Compute(5, {20}, QuotesOfCloses(closes))[0].empty());
    closes.back() = 10.5;
    ExpectSeries(Compute(5, {20}, QuotesOfCloses(closes))[0], {{432.7485380117236, 24.0 * kDay}});
    // A window of two: mean 10.3, typical 10.3667, deviation 0.2.
    ExpectSeries(Compute(5, {2}, QuotesOfCloses({10.1, 10.5}))[0], {{22.222222222222122, kDay}});
}

TEST(CCI, ValuesOfMinus1000AndBelowLeaveNoPoint) {
    // n - 1 closes of 11 and a newest one a unit away: only the newest window is not flat, and its
    // CCI is ±n² (1/3 - (n-1)/n) / (0.03 (n-1)) for a drop, ±n² (2/3 - 1/n) / (0.03 (n-1)) for a
    // rise: -988.6 for n = 45, -1099.8 for n = 50.
    for (const int n : {45, 50}) {
        std::vector<double> drop(n - 1, 11.0); // oldest first: the newest close comes last
        drop.push_back(10);
        std::vector<double> rise(n - 1, 11.0);
        rise.push_back(12);
        const double offset = (n - 1.0) * kDay;
        if (n == 45) {
            ExpectSeries(Compute(5, {n}, QuotesOfCloses(drop))[0], {{-988.6363636363648, offset}});
        } else {
            EXPECT_TRUE(Compute(5, {n}, QuotesOfCloses(drop))[0].empty());
        }
        ExpectSeries(Compute(5, {n}, QuotesOfCloses(rise))[0],
                     {{n == 45 ? 988.6363636363648 : 1099.773242630397, offset}});
    }
}

TEST(VolumeIndices, ActOnlyWhenTheVolumeMovesTheirWay) {
    // Closes 10, 11, 10.5, 12 on volumes 100, 50, 80, 80: day 1 falls in volume (+10 %), day 2
    // rises (-4.55 %), day 3 is unchanged and counts in neither.
    const std::vector<Quote> quotes = QuotesOfCloses({10, 11, 10.5, 12}, {100, 50, 80, 80});
    ExpectSeries(Compute(6, {}, quotes)[0], {{10, kDay}});
    ExpectSeries(Compute(7, {}, quotes)[0], {{-0.5 * 100 / 11, 2 * kDay}});
    EXPECT_TRUE(Compute(6, {}, QuotesOfCloses({10, 11, 12, 13}))[0].empty()); // volumes only rise
    EXPECT_TRUE(Compute(7, {}, QuotesOfCloses({10, 11}))[0].empty());         // too few quotes
}

TEST(DMI, ARiseIsBookedAsARise) {
    // Closes 10 to 14 with period 2: the three newest groups each rise 2 over the group 2 older,
    // with no fall. Raw +DM 0, 0, 2, 2, 2 and TR 0, 1, 2, 3, 3 smooth to 0, 2/3, 0.5, 0.875,
    // 1.15625 and 0, 1, 1, 1.25, 1.6875; the oldest TR is 0 and leaves no point.
    const auto dmi = Compute(8, {2}, QuotesOfCloses({10, 11, 12, 13, 14}));
    ExpectSeries(dmi[0],
                 {{200.0 / 3, kDay}, {50, 2 * kDay}, {70, 3 * kDay}, {1.15625 / 1.6875 * 100, 4 * kDay}});
    ExpectSeries(dmi[1], {{0, kDay}, {0, 2 * kDay}, {0, 3 * kDay}, {0, 4 * kDay}});
    // The mirror image is a fall.
    const auto falling = Compute(8, {2}, QuotesOfCloses({14, 13, 12, 11, 10}));
    ExpectSeries(falling[0], {{0, kDay}, {0, 2 * kDay}, {0, 3 * kDay}, {0, 4 * kDay}});
    ExpectSeries(falling[1],
                 {{200.0 / 3, kDay}, {50, 2 * kDay}, {70, 3 * kDay}, {1.15625 / 1.6875 * 100, 4 * kDay}});
}

TEST(DMI, SmoothingOfTwoPointsRepeatsTheFirst) {
    // Closes 10, 12 with period 2: TR 0, 2 smooth to 0, 0 (the seed is the mean of the first value
    // alone), so neither point has a range to divide by.
    const auto dmi = Compute(8, {2}, QuotesOfCloses({10, 12}));
    EXPECT_TRUE(dmi[0].empty());
    EXPECT_TRUE(dmi[1].empty());
}

TEST(DMI, NeedsAsManyQuotesAsItsPeriodAndSomeRange) {
    const std::vector<Quote> four = QuotesOfCloses({10, 12, 11, 13});
    EXPECT_EQ(Indicator(8, {5}).DoIt(&four), 0);
    EXPECT_EQ(Indicator(9, {5}).DoIt(&four), 0);
    // Unchanged closes have no range anywhere: no point in any series.
    const std::vector<Quote> flat = QuotesOfCloses({10, 10, 10, 10, 10, 10});
    const auto dmi = Compute(8, {5}, flat);
    EXPECT_TRUE(dmi[0].empty());
    EXPECT_TRUE(dmi[1].empty());
    EXPECT_TRUE(Compute(9, {5}, flat)[0].empty());
}

} // namespace
