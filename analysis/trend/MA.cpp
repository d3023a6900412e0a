/*
 * Computes averages and smoothings of closes, either into a caller's series or into the member ma.
 * The Get methods for averages refill data from the quotes first, then append one point per close,
 * so data and the new points match index by index. The Set methods clear ma, fill it through the
 * Get methods and finish with NoteTimes, which keeps firstTime and lastTime in step with it.
 */
#include "analysis/trend/MA.h"

#include "analysis/trend/Support.h"

#include <algorithm>

using vxtrend::Format;
using vxtrend::Guarded;

vxMA::~vxMA() = default;

long vxMA::GetMA(std::vector<Data>& out, long period, long from, long to) {
    SetDataSet(0, from, to);
    if (period < 1)
        return 0;
    return Guarded(0L, [&] {
        out.reserve(out.size() + data.size());
        // Early points average what is there: closes 1, 2, 6 with period 3 give 1, 1.5 and 3. Each
        // point sums its window anew, so the work grows with the period.
        for (size_t i = 0; i < data.size(); ++i)
            out.push_back({CalMA(data, static_cast<int>(i), static_cast<int>(period)), data[i].time});
        return static_cast<long>(data.size());
    });
}

long vxMA::GetExpMA(std::vector<Data>& out, long period, long from, long to) {
    SetDataSet(0, from, to);
    if (data.empty() || period < 1)
        return 0;
    // For period 5 this is 1/3: a trailing mean of 48.4 and a close of 52 blend to 49.6.
    const double a = 2.0 / (static_cast<double>(period) + 1);
    return Guarded(0L, [&] {
        out.reserve(out.size() + data.size());
        for (size_t i = 0; i < data.size(); ++i) {
            const double mean = CalMA(data, static_cast<int>(i), static_cast<int>(period));
            out.push_back({(1 - a) * mean + a * data[i].value, data[i].time});
        }
        return static_cast<long>(data.size());
    });
}

void vxMA::NoteTimes() {
    firstTime = ma.empty() ? -1 : static_cast<long>(ma.front().time);
    lastTime = ma.empty() ? -1 : static_cast<long>(ma.back().time);
}

void vxMA::SetMA(long maPeriod, long from, long to) {
    period = maPeriod;
    mode = 0;
    // GetMA appends, so the old points have to go first.
    ma.clear();
    GetMA(ma, maPeriod, from, to);
    NoteTimes();
}

long vxMA::SetExpMA(long maPeriod, long from, long to) {
    period = maPeriod;
    mode = 0;
    ma.clear();
    const long points = GetExpMA(ma, maPeriod, from, to);
    NoteTimes();
    return points;
}

int vxMA::ES_Cala(double smoothing, const std::vector<Data>& in, std::vector<Data>& out, int steps) const {
    const int n = static_cast<int>(in.size());
    if (n < 5)
        return -1;
    // m is the number of steps and s the index where they start. Ten points with 4 steps give m =
    // 4 and s = 5, so the last five points supply the times of the output.
    const int m = steps < 1 ? n - 1 : std::min(steps, n - 1);
    const int s = n - m - 1;
    double seed = 0;
    // The seed averages up to three values from s on; with fewer steps it takes only m of them.
    const int seedCount = std::min(m, 3);
    for (int i = s; i < s + seedCount; ++i)
        seed += in[static_cast<size_t>(i)].value;
    seed /= seedCount;

    return Guarded(-1, [&] {
        // Built aside, so that `in` and `out` may be the same series.
        std::vector<Data> smoothed;
        smoothed.reserve(static_cast<size_t>(m) + 1);
        smoothed.push_back(in[static_cast<size_t>(s)]);
        smoothed.push_back({seed, in[static_cast<size_t>(s) + 1].time});
        // With s = 5 and m = 4 this reads in[6] to in[8] and stamps the results with the times of
        // in[7] to in[9]. The newest value itself is never blended in.
        for (int k = 1; k < m; ++k) {
            const double value = (1 - smoothing) * smoothed[static_cast<size_t>(k)].value +
                                 smoothing * in[static_cast<size_t>(s + k)].value;
            smoothed.push_back({value, in[static_cast<size_t>(s + k + 1)].time});
        }
        out.swap(smoothed);
        return 0;
    });
}

int vxMA::ES_GetData(double smoothing, std::vector<Data>& out, int steps, long from, long to) const {
    return Guarded(-1, [&] {
        std::vector<Data> closes;
        // A missing quote array (-1) ends here as well and gives 0, like an empty window.
        if (GetDataSet(closes, 0, from, to) <= 0)
            return 0;
        return ES_Cala(smoothing, closes, out, steps);
    });
}

int vxMA::ES_SetData(double smoothing, int steps, long from, long to) {
    alpha = smoothing;
    count = steps;
    mode = 1;
    // A window without quotes leaves nothing behind from an earlier computation.
    ma.clear();
    const int result = ES_GetData(smoothing, ma, steps, from, to);
    NoteTimes();
    return result;
}

std::string vxMA::GetCurTip(int tipPeriod) {
    return Guarded(std::string(), [&] {
        if (SetExpMA(tipPeriod, -1, -1) <= 0 || data.empty())
            return std::string();
        // Both series end at the same close, because SetExpMA has just refilled data and ma
        // together.
        const double close = data.back().value;
        const double average = ma.back().value;
        if (close >= average)
            return Format("Current price is <font color=0000ff>above</font> %d-period moving average: %.2f",
                          tipPeriod, average);
        return Format("Current price is <font color=ff0000>below</font> %d-period moving average: %.2f",
                      tipPeriod, average);
    });
}
