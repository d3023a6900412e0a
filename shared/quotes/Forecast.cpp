// Autoregressive forecast of a price history, as the forecaster window draws it.
#include "shared/quotes/Forecast.h"

#include "shared/quotes/QuoteSeries.h"
#include "shared/stats/Statistics.h"

#include <cstdint>
#include <span>
#include <vector>

namespace {

// Fewer points than this give no forecast.
constexpr int kMinimumPoints = 5;

} // namespace

int AverageInterval(const DataSeries& series) {
    if (series.empty())
        return 0;
    const int64_t span = static_cast<int64_t>(series.back().time) - static_cast<int64_t>(series.front().time);
    return static_cast<int>(span / static_cast<int64_t>(series.size()));
}

int ARForecast(int order, int steps, int shift, const DataSeries& series, DataSeries& forecast,
               double& meanSquare, int& interval) {
    // shift only ever leaves points out: a positive one would read past the series.
    if (shift > 0 || steps < 0)
        return -1;
    const int n = static_cast<int>(series.size()) + shift;
    if (n < kMinimumPoints)
        return -1;
    const int p = order > 0 && order < n - 1 ? order : (order < 0 ? -1 : n - 1);
    if (p < 1)
        return -1;

    std::vector<double> x(static_cast<size_t>(n) + static_cast<size_t>(steps));
    for (int i = 0; i < n; ++i)
        x[i] = series[i].value;
    std::vector<double> d;
    for (int j = 0; j < steps; ++j) {
        // Refit on the real values extended by the predictions so far.
        stats::BurgCoefficients(std::span<const double>(x.data(), static_cast<size_t>(n + j)), p, d,
                                meanSquare);
        double next = 0;
        for (int k = 1; k <= p; ++k)
            next += d[k - 1] * x[n + j - k];
        x[n + j] = next;
    }

    forecast.clear();
    if (interval < 1)
        interval = AverageInterval(series);
    if (interval < 1)
        return -1;
    const int64_t lastTime = static_cast<int64_t>(series[n - 1].time);
    for (int i = 0; i <= steps; ++i)
        forecast.push_back(
            {x[n - 1 + i], static_cast<double>(lastTime + static_cast<int64_t>(i) * interval)});
    return 0;
}

int CQuoteSeries::Forecast(int order, int steps, int shift, DataSeries& history, DataSeries& forecast,
                           double& meanSquare, int& interval) const {
    for (auto quote = quotes_.rbegin(); quote != quotes_.rend(); ++quote)
        if (quote->TimeStamp > 0 && quote->Last > 0)
            history.push_back({quote->Last, static_cast<double>(quote->TimeStamp)});
    return ARForecast(order, steps, shift, history, forecast, meanSquare, interval);
}
