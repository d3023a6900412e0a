#include "shared/stats/Statistics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace stats;

TEST(Statistics, MeanAndDeviations) {
    EXPECT_EQ(Mean({}), 0);
    EXPECT_EQ(Mean(std::vector<double>{1, 2, 3, 4}), 2.5);
    EXPECT_EQ(Sqrt(2.25), 1.5);
    // Sum of squared distances of 1, 2, 3 from 2 is 2, not divided by the count.
    EXPECT_DOUBLE_EQ(RootSumSquares(std::vector<double>{1, 2, 3}), std::sqrt(2.0));
    EXPECT_EQ(RootSumSquares(std::vector<double>{7, 7, 7}), 0);
}

TEST(Statistics, InvNormalReadsTheFourDecimalTable) {
    struct Case {
        double p;
        double z;
    };
    // The z values are read off the published table: the first z whose Phi(z) reaches p.
    const Case cases[] = {
        {0.5, 0},       {0.3, -0.53},    {0.7, 0.53},   {0.95, 1.65},   {0.05, -1.65},
        {0.9495, 1.64}, {0.94951, 1.65}, {0.975, 1.96}, {0.025, -1.96}, {0.9998, 3.49},
        {0.9999, 3.5},  {1.0, 3.5},      {0.0, -3.5},   {0.0001, -3.5}, {0.50001, 0.01},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvNormal(c.p), c.z) << "p = " << c.p;
}

TEST(Statistics, NormalQuantileUsesThePopulationDeviation) {
    const std::vector<double> x{1, 2, 3};
    // 2 - 1.65 * sqrt(2) / sqrt(3) and 2 + 1.96 * sqrt(2) / sqrt(3), computed once with python3.
    EXPECT_DOUBLE_EQ(NormalQuantile(x, 0.05), 0.6527806414692521);
    EXPECT_DOUBLE_EQ(NormalQuantile(x, 0.975), 3.6003332986183434);
    EXPECT_EQ(NormalQuantile({}, 0.05), 0);
}

TEST(Statistics, SeriesSharpeRatio) {
    // 1, 2, 4: differences 1 and 2, mean 3/3 = 1, deviation sqrt(1/3): 16 * sqrt(3).
    EXPECT_DOUBLE_EQ(SeriesSharpeRatio(std::vector<double>{1, 2, 4}), 27.71281292110204);
    // 5, 3, 4, 1: differences -2, 1, -3, mean -4/4 = -1, deviation sqrt(9/4) = 1.5.
    EXPECT_DOUBLE_EQ(SeriesSharpeRatio(std::vector<double>{5, 3, 4, 1}), -16.0 / 1.5);
    EXPECT_EQ(SeriesSharpeRatio(std::vector<double>{4, 4, 4, 4}), 0);
    EXPECT_EQ(SeriesSharpeRatio(std::vector<double>{4}), 0);
}

TEST(Statistics, BurgCoefficientsMatchTheClosedForms) {
    const std::vector<double> x{3, 5, 4, 6, 5, 7};
    std::vector<double> d;
    double ms = -1;
    // Order 1: d1 = 2 sum x[j]x[j+1] / sum (x[j]^2 + x[j+1]^2); order 2 from the residuals
    // x[j] - d1 x[j+1] and x[j+2] - d1 x[j+1]: c1 = d1 (1 - k2), c2 = k2. Computed once with python3.
    BurgCoefficients(x, 1, d, ms);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DOUBLE_EQ(d[0], 0.9465648854961832);
    EXPECT_DOUBLE_EQ(ms, 2.7737311345492683);

    BurgCoefficients(x, 2, d, ms);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_DOUBLE_EQ(d[0], 0.18987060652461032);
    EXPECT_DOUBLE_EQ(d[1], 0.7994108914941617);
    EXPECT_DOUBLE_EQ(ms, 1.0011566915844214);

    // Below order 1 only the mean square of the values (sum of squares / n = 160 / 6).
    BurgCoefficients(x, 0, d, ms);
    EXPECT_TRUE(d.empty());
    EXPECT_DOUBLE_EQ(ms, 160.0 / 6);
}

TEST(Statistics, BurgGuardKeepsAConstantHistoryFlat) {
    // The first step explains a constant history completely; later steps would be 0/0.
    std::vector<double> d;
    double ms = -1;
    BurgCoefficients(std::vector<double>{10, 10, 10, 10, 10}, 4, d, ms);
    EXPECT_EQ(d, (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(ms, 0);

    BurgCoefficients(std::vector<double>{0, 0, 0}, 2, d, ms);
    EXPECT_EQ(d, (std::vector<double>{0, 0}));
    EXPECT_EQ(ms, 0);

    BurgCoefficients({}, 2, d, ms);
    EXPECT_EQ(d, (std::vector<double>{0, 0}));
    EXPECT_EQ(ms, 0);
}

TEST(Statistics, ValueAtReadsTheLastPointAtOrBefore) {
    const std::vector<Data> series{{1.5, 100}, {2.5, 200}, {3.5, 300}};
    struct Case {
        double t;
        double value;
    };
    const Case cases[] = {{50, 1.5},  {100, 1.5}, {199.9, 1.5}, {200, 2.5},
                          {250, 2.5}, {300, 3.5}, {1e9, 3.5}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueAt(series, c.t), c.value) << "t = " << c.t;
    EXPECT_EQ(ValueAt({}, 100), 0);
}
