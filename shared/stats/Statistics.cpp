#include "shared/stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace stats {
namespace {

// The published table of the standard normal distribution function, rounded to four decimals:
// entry i is Phi(i / 100) for z = 0.00 to 3.49, one row per tenth.
constexpr double kNormalTable[350] = {
    0.5000, 0.5040, 0.5080, 0.5120, 0.5160, 0.5199, 0.5239, 0.5279, 0.5319, 0.5359, // z = 0.00
    0.5398, 0.5438, 0.5478, 0.5517, 0.5557, 0.5596, 0.5636, 0.5675, 0.5714, 0.5753, // z = 0.10
    0.5793, 0.5832, 0.5871, 0.5910, 0.5948, 0.5987, 0.6026, 0.6064, 0.6103, 0.6141, // z = 0.20
    0.6179, 0.6217, 0.6255, 0.6293, 0.6331, 0.6368, 0.6406, 0.6443, 0.6480, 0.6517, // z = 0.30
    0.6554, 0.6591, 0.6628, 0.6664, 0.6700, 0.6736, 0.6772, 0.6808, 0.6844, 0.6879, // z = 0.40
    0.6915, 0.6950, 0.6985, 0.7019, 0.7054, 0.7088, 0.7123, 0.7157, 0.7190, 0.7224, // z = 0.50
    0.7257, 0.7291, 0.7324, 0.7357, 0.7389, 0.7422, 0.7454, 0.7486, 0.7517, 0.7549, // z = 0.60
    0.7580, 0.7611, 0.7642, 0.7673, 0.7704, 0.7734, 0.7764, 0.7794, 0.7823, 0.7852, // z = 0.70
    0.7881, 0.7910, 0.7939, 0.7967, 0.7995, 0.8023, 0.8051, 0.8078, 0.8106, 0.8133, // z = 0.80
    0.8159, 0.8186, 0.8212, 0.8238, 0.8264, 0.8289, 0.8315, 0.8340, 0.8365, 0.8389, // z = 0.90
    0.8413, 0.8438, 0.8461, 0.8485, 0.8508, 0.8531, 0.8554, 0.8577, 0.8599, 0.8621, // z = 1.00
    0.8643, 0.8665, 0.8686, 0.8708, 0.8729, 0.8749, 0.8770, 0.8790, 0.8810, 0.8830, // z = 1.10
    0.8849, 0.8869, 0.8888, 0.8907, 0.8925, 0.8944, 0.8962, 0.8980, 0.8997, 0.9015, // z = 1.20
    0.9032, 0.9049, 0.9066, 0.9082, 0.9099, 0.9115, 0.9131, 0.9147, 0.9162, 0.9177, // z = 1.30
    0.9192, 0.9207, 0.9222, 0.9236, 0.9251, 0.9265, 0.9279, 0.9292, 0.9306, 0.9319, // z = 1.40
    0.9332, 0.9345, 0.9357, 0.9370, 0.9382, 0.9394, 0.9406, 0.9418, 0.9429, 0.9441, // z = 1.50
    0.9452, 0.9463, 0.9474, 0.9484, 0.9495, 0.9505, 0.9515, 0.9525, 0.9535, 0.9545, // z = 1.60
    0.9554, 0.9564, 0.9573, 0.9582, 0.9591, 0.9599, 0.9608, 0.9616, 0.9625, 0.9633, // z = 1.70
    0.9641, 0.9649, 0.9656, 0.9664, 0.9671, 0.9678, 0.9686, 0.9693, 0.9699, 0.9706, // z = 1.80
    0.9713, 0.9719, 0.9726, 0.9732, 0.9738, 0.9744, 0.9750, 0.9756, 0.9761, 0.9767, // z = 1.90
    0.9772, 0.9778, 0.9783, 0.9788, 0.9793, 0.9798, 0.9803, 0.9808, 0.9812, 0.9817, // z = 2.00
    0.9821, 0.9826, 0.9830, 0.9834, 0.9838, 0.9842, 0.9846, 0.9850, 0.9854, 0.9857, // z = 2.10
    0.9861, 0.9864, 0.9868, 0.9871, 0.9875, 0.9878, 0.9881, 0.9884, 0.9887, 0.9890, // z = 2.20
    0.9893, 0.9896, 0.9898, 0.9901, 0.9904, 0.9906, 0.9909, 0.9911, 0.9913, 0.9916, // z = 2.30
    0.9918, 0.9920, 0.9922, 0.9925, 0.9927, 0.9929, 0.9931, 0.9932, 0.9934, 0.9936, // z = 2.40
    0.9938, 0.9940, 0.9941, 0.9943, 0.9945, 0.9946, 0.9948, 0.9949, 0.9951, 0.9952, // z = 2.50
    0.9953, 0.9955, 0.9956, 0.9957, 0.9959, 0.9960, 0.9961, 0.9962, 0.9963, 0.9964, // z = 2.60
    0.9965, 0.9966, 0.9967, 0.9968, 0.9969, 0.9970, 0.9971, 0.9972, 0.9973, 0.9974, // z = 2.70
    0.9974, 0.9975, 0.9976, 0.9977, 0.9977, 0.9978, 0.9979, 0.9979, 0.9980, 0.9981, // z = 2.80
    0.9981, 0.9982, 0.9982, 0.9983, 0.9984, 0.9984, 0.9985, 0.9985, 0.9986, 0.9986, // z = 2.90
    0.9987, 0.9987, 0.9987, 0.9988, 0.9988, 0.9989, 0.9989, 0.9989, 0.9990, 0.9990, // z = 3.00
    0.9990, 0.9991, 0.9991, 0.9991, 0.9992, 0.9992, 0.9992, 0.9992, 0.9993, 0.9993, // z = 3.10
    0.9993, 0.9993, 0.9994, 0.9994, 0.9994, 0.9994, 0.9994, 0.9995, 0.9995, 0.9995, // z = 3.20
    0.9995, 0.9995, 0.9995, 0.9996, 0.9996, 0.9996, 0.9996, 0.9996, 0.9996, 0.9997, // z = 3.30
    0.9997, 0.9997, 0.9997, 0.9997, 0.9997, 0.9997, 0.9997, 0.9997, 0.9997, 0.9998, // z = 3.40
};

} // namespace

double Mean(std::span<const double> x) {
    if (x.empty())
        return 0;
    return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

double Sqrt(double v) {
    return std::sqrt(v);
}

double RootSumSquares(std::span<const double> x) {
    const double mean = Mean(x);
    double sum = 0;
    for (double v : x)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum);
}

double NormalQuantile(std::span<const double> x, double p) {
    if (x.empty())
        return 0;
    return Mean(x) + InvNormal(p) * RootSumSquares(x) / std::sqrt(static_cast<double>(x.size()));
}

double SeriesSharpeRatio(std::span<const double> x) {
    if (x.size() < 2)
        return 0;
    // Both sums are divided by the number of values, which is how the ratio has always been shown.
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (size_t i = 1; i < x.size(); ++i)
        sum += x[i] - x[i - 1];
    const double mean = sum / n;
    double squares = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        const double d = x[i] - x[i - 1] - mean;
        squares += d * d;
    }
    const double deviation = std::sqrt(squares / n);
    if (deviation == 0)
        return 0;
    return mean / deviation * 16; // 16 = sqrt(256 trading days): daily to yearly
}

double InvNormal(double p) {
    if (p < 0.5)
        return -InvNormal(1 - p);
    // The table never decreases, so the first entry at or above p is its lower bound.
    const auto* hit = std::lower_bound(std::begin(kNormalTable), std::end(kNormalTable), p);
    if (hit == std::end(kNormalTable))
        return 3.5;
    return static_cast<double>(hit - std::begin(kNormalTable)) / 100.0;
}

void BurgCoefficients(std::span<const double> x, int m, std::vector<double>& d, double& meanSquare) {
    const size_t n = x.size();
    d.assign(m > 0 ? static_cast<size_t>(m) : 0, 0.0);
    double sumSquares = 0;
    for (double v : x)
        sumSquares += v * v;
    meanSquare = n > 0 ? sumSquares / static_cast<double>(n) : 0;
    if (m < 1 || n < 2)
        return;

    // a and b: the forward and backward residuals of the current order. coef and previous (this
    // and the last step's coefficients) are indexed from 1 as in the recursion; index 0 is unused.
    std::vector<double> a(x.begin(), x.end() - 1);
    std::vector<double> b(x.begin() + 1, x.end());
    std::vector<double> coef(static_cast<size_t>(m) + 1, 0.0);
    std::vector<double> previous(static_cast<size_t>(m) + 1, 0.0);
    for (int k = 1; k <= m; ++k) {
        double num = 0;
        double den = 0;
        const long terms = static_cast<long>(n) - k;
        for (long j = 0; j < terms; ++j) {
            num += a[j] * b[j];
            den += a[j] * a[j] + b[j] * b[j];
        }
        // den is 0 only when every residual is 0: nothing is left to explain, so this order adds
        // nothing instead of 0/0.
        coef[k] = den != 0 ? 2 * num / den : 0;
        meanSquare *= 1 - coef[k] * coef[k];
        for (int i = 1; i < k; ++i)
            coef[i] = previous[i] - coef[k] * previous[k - i];
        if (k == m)
            break;
        std::copy(coef.begin() + 1, coef.begin() + k + 1, previous.begin() + 1);
        for (long j = 0; j + 1 < terms; ++j) {
            a[j] -= previous[k] * b[j];
            b[j] = b[j + 1] - previous[k] * a[j + 1];
        }
    }
    std::copy(coef.begin() + 1, coef.end(), d.begin());
}

double ValueAt(std::span<const Data> series, double t) {
    if (series.empty())
        return 0;
    const auto after = std::upper_bound(series.begin(), series.end(), t,
                                        [](double time, const Data& point) { return time < point.time; });
    if (after == series.begin())
        return series.front().value;
    return std::prev(after)->value;
}

} // namespace stats
