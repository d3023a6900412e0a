#include "analysis/trend/Cor.h"
#include "analysis/trend/RSA.h"
#include "analysis/trend/tests/Series.h"

#include <gtest/gtest.h>

using namespace trendtest;
using V = std::vector<double>;

TEST(RelativeStrength, RatiosOverTheCommonSpan) {
    vxRSA rsa;
    std::vector<Data> out;
    // Base days 1 to 5, item days 2 to 6: the span is days 2 to 5.
    EXPECT_EQ(rsa.GetRSA(DailySeries(V(5, 10), 1), DailySeries(V(5, 20), 2), out), 0);
    EXPECT_EQ(Values(out), V(4, 2.0));
    EXPECT_EQ(Times(out), (V{Day(2), Day(3), Day(4), Day(5)}));

    // The item is read at or before each base time: a gap keeps its previous value.
    out.clear();
    const std::vector<Data> item{{30, Day(0)}, {60, Day(2)}};
    EXPECT_EQ(rsa.GetRSA(DailySeries({10, 20, 30}), item, out), 0);
    EXPECT_EQ(Values(out), (V{3, 1.5, 2}));

    struct Case {
        std::vector<Data> base;
        std::vector<Data> item;
        int result;
    };
    const Case failures[] = {
        {{}, DailySeries({1, 2}), 1},
        {DailySeries({1, 2}), {}, 1},
        {DailySeries({1, 2, 3}), DailySeries({4, 5}, 2), 2}, // share only day 2
        {DailySeries({1, 2}), DailySeries({4, 5}, 5), 2},
    };
    for (const Case& c : failures) {
        std::vector<Data> untouched{{1, 1}};
        EXPECT_EQ(rsa.GetRSA(c.base, c.item, untouched), c.result);
        EXPECT_EQ(untouched.size(), 1u);
    }
}

TEST(RelativeStrength, Classes) {
    vxRSA rsa;
    const std::pair<double, int> current[] = {{-0.01, 0}, {0, 1},         {0.89, 1}, {0.9, 2},
                                              {1.1, 2},   {1.1000001, 3}, {5, 3}};
    for (const auto& [ratio, cls] : current)
        EXPECT_EQ(rsa.GetCurRSA(ratio), cls) << ratio;

    const std::pair<V, int> general[] = {
        {{1.2, 1.2}, 0},           // fewer than three ratios
        {{1.2, 1.2, 0.5}, 2},      // most above 1 but the mean (0.97) below 1, not mostly below
        {{1.2, 1.2, 1.0}, 3},      // mean above 1 and most above 1
        {{1.5, 0.9, 0.9}, 2},      // mean 1.1 but most not above 1
        {{1.0, 1.0, 1.0}, 2},      // mean exactly 1
        {{0.5, 0.5, 1.2}, 1},      // mean below 1, most not above 1
        {{0.8, 1.1, 1.1, 0.9}, 2}, // mean below 1, exactly half above 1
    };
    for (const auto& [ratios, cls] : general)
        EXPECT_EQ(rsa.GetGenRSA(DailySeries(ratios)), cls) << ratios.size() << " " << ratios[2];
}

TEST(Correlation, RunningCorrelationFromTheFourthPoint) {
    const V x{3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    struct Case {
        const char* what;
        V y;
        V sxx;
        V syy;
        V r;
    };
    // Sums over the growing window, computed once with python3 by the two-pass formulas.
    const V sxx{6.75, 12.8, 44.83333333333333, 47.71428571428572, 52.875, 54.0, 54.9};
    const Case cases[] = {
        {"positive multiple",
         {7.5, 2.5, 10, 2.5, 12.5, 22.5, 5, 15, 12.5, 7.5},
         sxx,
         {42.1875, 80.0, 280.20833333333337, 298.2142857142857, 330.46875, 337.5, 343.125},
         V(7, 1)},
        {"falling line",
         {94, 98, 92, 98, 90, 82, 96, 88, 90, 94},
         sxx,
         {27, 51.2, 179.33333333333331, 190.85714285714286, 211.5, 216, 219.6},
         V(7, -1)},
        {"mixed",
         {2, 4, 3, 8, 7, 5, 9, 6, 4, 8},
         sxx,
         {20.75, 26.8, 26.83333333333334, 41.71428571428572, 42.0, 44.0, 50.400000000000006},
         {-0.6970966755769258, -0.11878190851743702, -0.03363635767951217, -0.1729135792752942,
          -0.13793151971716658, -0.16412198797244362, -0.19771148535064473}},
    };
    vxCor cor;
    for (const Case& c : cases) {
        std::vector<Data> outXX, outYY, r;
        ASSERT_EQ(cor.GetCor(DailySeries(x), DailySeries(c.y), outXX, outYY, r), 0) << c.what;
        ASSERT_EQ(r.size(), 7u) << c.what;
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_NEAR(outXX[i].value, c.sxx[i], 1e-9) << c.what << " " << i;
            EXPECT_NEAR(outYY[i].value, c.syy[i], 1e-9) << c.what << " " << i;
            EXPECT_NEAR(r[i].value, c.r[i], 1e-12) << c.what << " " << i;
            EXPECT_EQ(r[i].time, Day(static_cast<int>(i) + 3));
        }
    }
}

TEST(Correlation, ConstantPrefixGivesNoCorrelation) {
    // Five equal base values: the first correlation comes with the sixth point.
    const V x{0.1, 0.1, 0.1, 0.1, 0.1, 0.2, 0.4, 0.3};
    const V y{1, 3, 2, 5, 4, 6, 5, 7};
    vxCor cor;
    std::vector<Data> sxx, syy, r;
    ASSERT_EQ(cor.GetCor(DailySeries(x), DailySeries(y), sxx, syy, r), 0);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].time, Day(5));
    // Two-pass sums computed once with python3.
    EXPECT_NEAR(sxx[0].value, 0.008333333333333335, 1e-15);
    EXPECT_NEAR(r[0].value, 0.6546536707079771, 1e-12);
    EXPECT_NEAR(r[1].value, 0.5017670301100368, 1e-12);
    EXPECT_NEAR(r[2].value, 0.6188723308973592, 1e-12);

    // A constant item never correlates.
    sxx.clear();
    EXPECT_EQ(cor.GetCor(DailySeries(y), DailySeries(V(8, 3)), sxx, syy, r), 0);
    EXPECT_TRUE(sxx.empty());
}

TEST(Correlation, Failures) {
    vxCor cor;
    std::vector<Data> sxx, syy, r;
    EXPECT_EQ(cor.GetCor({}, DailySeries({1, 2}), sxx, syy, r), 1);
    EXPECT_EQ(cor.GetCor(DailySeries({1, 2}), {}, sxx, syy, r), 1);
    EXPECT_EQ(cor.GetCor(DailySeries({1, 2, 3}), DailySeries({4, 5}, 2), sxx, syy, r), 2);
    // The span is days 3 to 8 but the base has points only on days 1 and 10.
    const std::vector<Data> base{{1, Day(1)}, {2, Day(10)}};
    EXPECT_EQ(cor.GetCor(base, DailySeries(V(6, 1), 3), sxx, syy, r), 2);
    EXPECT_TRUE(r.empty());
}

TEST(Correlation, Classes) {
    vxCor cor;
    const std::pair<double, int> cases[] = {
        {1, 4},    {0.7, 4},   {0.69, 3}, {0.5, 3},  {0.49, 2},  {0.31, 2}, {0.3, 1}, {0, 1},
        {-0.3, 1}, {-0.31, 2}, {-0.4, 2}, {-0.5, 5}, {-0.69, 5}, {-0.7, 6}, {-1, 6},
    };
    for (const auto& [r, cls] : cases)
        EXPECT_EQ(cor.GetCorTip(r), cls) << r;
}
