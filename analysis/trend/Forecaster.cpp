/*
 * Turns quotes into a series of closes, extends it day by day with an autoregressive model and
 * words a tip from the result. SetDataSet fills input, DoIt reads it and fills forecast and
 * variance, and the getters and GetTip only read what those two left. SetDataSet does not touch
 * forecast, so DoIt has to run again after it before a tip compares matching data.
 */
#include "analysis/trend/Forecaster.h"

#include "analysis/trend/Support.h"
#include "shared/stats/Statistics.h"

#include <algorithm>
#include <span>

using vxtrend::Guarded;

namespace {
constexpr long kDay = 86400; // forecast step in seconds, also for intraday closes
constexpr size_t kMinimumCloses = 5;
} // namespace

vxForecaster::~vxForecaster() = default;

int vxForecaster::SetDataSet(const std::vector<Quote>* quotes, long from, long to) {
    input.clear();
    if (!quotes)
        return 0;
    return Guarded(0, [&] {
        // The array is walked from its end because it runs newest first, while the fit and
        // input.back() need the oldest close first.
        for (auto quote = quotes->rbegin(); quote != quotes->rend(); ++quote) {
            if (to > 0 && quote->TimeStamp > to)
                return 0; // ended before the newest quote; what was gathered stays
            if (quote->TimeStamp >= from)
                input.push_back({quote->Last, static_cast<double>(quote->TimeStamp)});
        }
        return 1;
    });
}

int vxForecaster::DoIt(int daysAhead, int backShift, int modelOrder) {
    // This checks the whole input; AR_GetForecasterData checks again after the shift. With 6
    // closes and a shift of -2 only 4 remain, so the call still returns 0.
    if (input.size() < kMinimumCloses)
        return 0;
    ahead = daysAhead;
    shift = backShift;
    order = modelOrder;
    return AR_GetForecasterData(order, ahead, shift, input, forecast, variance) == 0 ? 1 : 0;
}

int vxForecaster::AR_GetForecasterData(int modelOrder, int daysAhead, int backShift,
                                       const std::vector<Data>& in, std::vector<Data>& out,
                                       double& fitVariance) const {
    // A positive shift or a negative count of days would read past the input.
    if (backShift > 0 || daysAhead < 0)
        return -1;
    // A negative shift drops the newest closes: 100 closes with shift -10 give n = 90, and in[89]
    // counts as the last known value.
    const long n = static_cast<long>(in.size()) + backShift;
    if (n < static_cast<long>(kMinimumCloses))
        return -1;
    // The order stays at n - 1 or below, so the prediction below never reaches before x[0]. A
    // negative order is refused by the next check.
    long p = modelOrder == 0 ? n - 1 : std::min<long>(modelOrder, n - 1);
    if (p < 1)
        return -1;

    return Guarded(-1, [&] {
        // Sized once for closes and predictions together. Each fit sees only the first `known`
        // values, so the zeros still waiting to be filled do not enter it.
        std::vector<double> x(static_cast<size_t>(n + daysAhead));
        for (long i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = in[static_cast<size_t>(i)].value;
        const long lastTime = static_cast<long>(in[static_cast<size_t>(n - 1)].time);

        double residual = 0;
        std::vector<double> c;
        for (long k = 0; k < daysAhead; ++k) {
            // Refit on everything so far, the predictions included.
            const long known = n + k;
            stats::BurgCoefficients(std::span<const double>(x.data(), static_cast<size_t>(known)),
                                    static_cast<int>(p), c, residual);
            // c[0] weights the newest known value and c[p - 1] the oldest one used. With n = 90, p
            // = 2 and k = 0 that is c[0] * x[89] + c[1] * x[88].
            double next = 0;
            for (long j = 0; j < p; ++j)
                next += c[static_cast<size_t>(j)] * x[static_cast<size_t>(known - 1 - j)];
            x[static_cast<size_t>(known)] = next;
        }

        out.clear();
        // Starting at n - 1 puts the last real close at point 0 with its own time, so 3 days ahead
        // give 4 points.
        for (long j = n - 1; j < n + daysAhead; ++j)
            out.push_back({x[static_cast<size_t>(j)], static_cast<double>(lastTime + (j - n + 1) * kDay)});
        // The value comes from the last refit; with 0 days ahead no fit runs and it is 0.
        fitVariance = residual;
        return 0;
    });
}

int vxForecaster::GetNextThree(double& p1, double& p2, double& p3) const {
    // Four points are needed for three predictions, since point 0 is a real close.
    if (forecast.size() < 4)
        return 0;
    p1 = forecast[1].value;
    p2 = forecast[2].value;
    p3 = forecast[3].value;
    return 1;
}

const std::vector<Data>& vxForecaster::GetForecaster(double& var) const {
    var = variance;
    return forecast;
}

std::string vxForecaster::GetTip() const {
    const size_t m = forecast.size();
    if (input.size() < kMinimumCloses || m < 3)
        return "";
    // This is the newest close of the input, which differs from forecast[0] when DoIt used a
    // negative shift.
    const double last = input.back().value;
    double highest = forecast[0].value;
    double lowest = forecast[0].value;
    double sum = 0;
    size_t atOrBelow = 0;
    for (const Data& f : forecast) {
        highest = std::max(highest, f.value);
        lowest = std::min(lowest, f.value);
        sum += f.value;
        if (f.value <= last)
            ++atOrBelow;
    }
    const double mean = sum / static_cast<double>(m);
    return Guarded(std::string(), [&]() -> std::string {
        // The order of the cases matters: a forecast that is flat at the last close meets this one
        // first.
        if (last >= highest)
            return "Price will go down.";
        if (last <= lowest)
            return "Price will go up.";
        if (m >= 4) {
            if (last > forecast[1].value && last > forecast[2].value && last > forecast[3].value)
                return "It will go down in short term but will rise back.";
            if (last < forecast[1].value && last < forecast[2].value && last < forecast[3].value)
                return "It will rise in short term.";
        }
        // Here the mean outweighs the count. With last 10 and forecast 10, 9, 9, 14, 15, three of
        // five points are at or below 10, more than half = 2, but the mean is 11.4, so the answer
        // is an up trend.
        const size_t half = m / 2;
        if (atOrBelow > half && last < mean)
            return "Up Trend.";
        if (atOrBelow < half && last > mean)
            return "Down Trend.";
        return "";
    });
}
