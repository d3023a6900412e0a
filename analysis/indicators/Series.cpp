// The ten series routines. Each walks the quotes from the oldest to the newest, so that points come
// out oldest first, and gives every point the time of the quote it was computed at.
#include "analysis/indicators/ParamValue.h"
#include "analysis/indicators/TechIndi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

using Quotes = std::vector<Quote>;

double TimeOf(const Quote& quote) {
    return static_cast<double>(quote.TimeStamp);
}

// One past the oldest quote of the window of up to `n` quotes that starts at quote `i` and reaches
// back in time.
size_t WindowEnd(size_t i, int n, size_t size) {
    return std::min(i + static_cast<size_t>(n), size);
}

// The highest and the lowest value of a window of up to `n` quotes, moved one quote newer at a
// time. Each quote enters and leaves the window once, so a whole walk costs O(size) whatever `n`.
class WindowExtremes {
public:
    explicit WindowExtremes(int n) : n(static_cast<size_t>(n)) {}

    // Moves the window to start at quote `i`, one newer than the previous start.
    void Enter(size_t i, double high, double low) {
        highs.Push(i, n, high, [](double kept, double entering) { return kept <= entering; });
        lows.Push(i, n, low, [](double kept, double entering) { return kept >= entering; });
    }
    double Highest() const { return highs.Front(); }
    double Lowest() const { return lows.Front(); }

private:
    struct Item {
        size_t index;
        double value;
    };
    // The candidates from the oldest (first) to the newest (back); a newer value at least as
    // extreme makes every older one useless. Items before `first` have left the window.
    struct Candidates {
        std::vector<Item> items;
        size_t first = 0;

        template <class Beaten> void Push(size_t i, size_t n, double value, Beaten beaten) {
            while (first < items.size() && items[first].index >= i + n) {
                ++first;
            }
            if (first > 64 && first * 2 > items.size()) { // drop the items that left, now and then
                items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(first));
                first = 0;
            }
            while (items.size() > first && beaten(items.back().value, value)) {
                items.pop_back();
            }
            items.push_back({i, value});
        }
        double Front() const { return items[first].value; }
    };
    size_t n;
    Candidates highs;
    Candidates lows;
};

double RawStochastic(double last, double highest, double lowest) {
    if (highest == lowest) {
        return 50;
    }
    return (last - lowest) * 100 / (highest - lowest);
}

double Momentum(const Quotes& q, size_t i, int n) {
    if (i + static_cast<size_t>(n) >= q.size()) {
        return 0;
    }
    return q[i].Last / q[i + n].Last * 100 - 100;
}

// Gains against gains and losses over each window of `n` quotes; the first step of a window
// compares its quote with itself, so `n` quotes hold `n` - 1 real changes. Each change is worked
// out once, but every window is summed afresh: a running sum would leave rounding residue where a
// flat window must give exactly 0.
void RelativeStrength(const Quotes& q, int n, DataSeries& out) {
    struct Change {
        double gain;
        double loss;
    };
    std::vector<Change> changes(q.size()); // changes[j]: quote j against the quote just newer
    for (size_t j = 1; j < q.size(); ++j) {
        const double change = q[j - 1].Last - q[j].Last;
        changes[j] = {std::max(change, 0.0), std::max(-change, 0.0)};
    }
    for (size_t i = q.size(); i-- > 0;) {
        double gains = 0;
        double losses = 0;
        for (size_t j = i + 1, end = WindowEnd(i, n, q.size()); j < end; ++j) {
            gains += changes[j].gain;
            losses += changes[j].loss;
        }
        out.push_back({gains + losses == 0 ? 0 : gains / (gains + losses) * 100, TimeOf(q[i])});
    }
}

constexpr double kNoCci = -9999;

// The mean deviation needs the window's own mean, so each window is scanned again.
double CommodityChannel(const Quotes& q, size_t i, int n) {
    const size_t end = WindowEnd(i, n, q.size());
    double sum = 0;
    double highest = q[i].Last;
    double lowest = q[i].Last;
    for (size_t j = i; j < end; ++j) {
        sum += q[j].Last;
        highest = std::max(highest, q[j].Last);
        lowest = std::min(lowest, q[j].Last);
    }
    // Equal closes have no deviation; rounding can make the computed one 1e-15 instead of 0, so the
    // extremes decide.
    if (highest == lowest) {
        return kNoCci;
    }
    const double count = static_cast<double>(end - i);
    const double mean = sum / count;
    const double typical = (lowest + highest + q[i].Last) / 3;
    double deviation = 0;
    for (size_t j = i; j < end; ++j) {
        deviation += std::fabs(q[j].Last - mean);
    }
    return (typical - mean) / (0.015 * (deviation / count));
}

// Exponential smoothing with factor `a`, in place: point 0 stays, point 1 becomes the mean of the
// first up to three values, and each later point k + 1 becomes (1 - a) × smoothed k + a × value k.
// So every smoothed value keeps the time of the point after the last value it includes (it is the
// forecast made one step before). A series of fewer than 2 points is left as it is.
void SmoothSeries(double a, DataSeries& series) {
    if (series.size() < 2) {
        return;
    }
    const size_t m = series.size() - 1;
    const size_t seeds = std::min<size_t>(m, 3);
    double sum = 0;
    for (size_t j = 0; j < seeds; ++j) {
        sum += series[j].value;
    }
    double smoothed = sum / static_cast<double>(seeds);
    double value = series[1].value; // the value of point k before it was overwritten
    series[1].value = smoothed;
    for (size_t k = 1; k < m; ++k) {
        smoothed = (1 - a) * smoothed + a * value;
        value = series[k + 1].value;
        series[k + 1].value = smoothed;
    }
}

// Directional movement of the overlapping groups of `n` closes that start at each quote, against
// the group `n` quotes older, smoothed with factor 0.25; one point per quote.
struct Movement {
    DataSeries plus;
    DataSeries minus;
    DataSeries range;
};

Movement SmoothedMovement(const Quotes& q, int n) {
    const size_t size = q.size();
    const size_t span = static_cast<size_t>(n);
    // A group's high and low are its highest and lowest close; its close is that of its oldest
    // quote. The group `n` quotes older is kept in a ring of the last n + 1 groups.
    struct Group {
        double high;
        double low;
    };
    std::vector<Group> recent(std::min(span, size) + 1);
    WindowExtremes window(n);

    Movement movement; // raw, then smoothed in place
    movement.plus.reserve(size);
    movement.minus.reserve(size);
    movement.range.reserve(size);
    for (size_t i = size; i-- > 0;) {
        window.Enter(i, q[i].Last, q[i].Last);
        const double high = window.Highest();
        const double low = window.Lowest();
        // Slots run down with i, so the group n quotes older sits in the slot before this one.
        const size_t slot = i % recent.size();
        recent[slot] = {high, low};
        double plus = 0;
        double minus = 0;
        double range = high - low;
        const size_t older = i + span;
        if (older < size) {
            const Group& olderGroup = recent[slot == 0 ? recent.size() - 1 : slot - 1];
            const double olderHigh = olderGroup.high;
            const double olderLow = olderGroup.low;
            const double olderClose = q[std::min(older + span - 1, size - 1)].Last;
            range = std::max({high - low, std::fabs(high - olderClose), std::fabs(low - olderClose)});
            if (high > olderHigh || low < olderLow) {
                // A rise counts up and a fall down; only the larger of the two counts, ties neither.
                plus = std::max(high - olderHigh, 0.0);
                minus = std::max(olderLow - low, 0.0);
                if (plus > minus) {
                    minus = 0;
                } else if (minus > plus) {
                    plus = 0;
                } else {
                    plus = minus = 0;
                }
            }
        }
        const double time = TimeOf(q[i]);
        movement.plus.push_back({plus, time});
        movement.minus.push_back({minus, time});
        movement.range.push_back({range, time});
    }
    SmoothSeries(0.25, movement.plus);
    SmoothSeries(0.25, movement.minus);
    SmoothSeries(0.25, movement.range);
    return movement;
}

// Sums the percentage changes of the quotes at which `acts` (volume, older volume) holds. Quotes
// where it does not leave no point; fewer than 3 quotes give none.
template <class Acts> void VolumeIndex(const Quotes& q, DataSeries& out, Acts acts) {
    if (q.size() < 3) {
        return;
    }
    double total = 0;
    for (size_t i = q.size() - 1; i-- > 0;) {
        const Quote& older = q[i + 1];
        if (acts(q[i].Vol, older.Vol)) {
            total += (q[i].Last - older.Last) * 100 / older.Last;
            out.push_back({total, TimeOf(q[i])});
        }
    }
}

// The first parameter when it is a period of at least `minimum` quotes.
bool Period(const TechIndiParam& params, int minimum, int& n) {
    return ParamValue(params, 0, n) && n >= minimum;
}

} // namespace

int TechIndi::GetDataSeries_KD(const Quotes& q, std::vector<DataSeries>& out) const {
    int n = 0;
    if (!Period(params, 2, n)) {
        return 0;
    }
    WindowExtremes window(n);
    double older2 = 0; // the two K values before the current one, for D
    double older1 = 0;
    size_t count = 0;
    for (size_t i = q.size(); i-- > 0;) {
        window.Enter(i, q[i].High, q[i].Low);
        // The oldest quote has no range to place it in: K starts in the middle.
        const double k = count == 0 ? 50 : RawStochastic(q[i].Last, window.Highest(), window.Lowest());
        const double d = count < 2 ? k : (older2 + older1 + k) / 3;
        out[0].push_back({k, TimeOf(q[i])});
        out[1].push_back({d, TimeOf(q[i])});
        older2 = older1;
        older1 = k;
        ++count;
    }
    return 1;
}

int TechIndi::GetDataSeries_MACD(const Quotes& q, std::vector<DataSeries>& out) const {
    int fast = 0;
    int slow = 0;
    int signal = 0;
    if (!ParamValue(params, 0, fast) || !ParamValue(params, 1, slow) || !ParamValue(params, 2, signal) ||
        fast < 1 || slow < fast || signal < 1) {
        return 0;
    }
    const double fastSpan = fast + 1.0;
    const double slowSpan = slow + 1.0;
    const double signalSpan = signal + 1.0;
    double fastAverage = 0;
    double slowAverage = 0;
    double signalAverage = 0;
    for (size_t i = q.size(); i-- > 0;) {
        const double x = q[i].Last;
        double point = 0;
        if (i + 1 == q.size()) {
            fastAverage = slowAverage = x;
        } else {
            fastAverage = (1 - 2 / fastSpan) * fastAverage + 2 * x / fastSpan;
            slowAverage = (1 - 2 / slowSpan) * slowAverage + 2 * x / slowSpan;
            const double difference = fastAverage - slowAverage;
            signalAverage = (1 - 2 / signalSpan) * signalAverage + 2 * difference / signalSpan;
            point = difference - signalAverage;
        }
        out[0].push_back({point, TimeOf(q[i])});
    }
    return 1;
}

int TechIndi::GetDataSeries_MTM(const Quotes& q, std::vector<DataSeries>& out) const {
    int n = 0;
    if (!Period(params, 1, n)) {
        return 0;
    }
    for (size_t i = q.size(); i-- > 0;) {
        out[0].push_back({Momentum(q, i, n), TimeOf(q[i])});
    }
    return 1;
}

int TechIndi::GetDataSeries_RSI(const Quotes& q, std::vector<DataSeries>& out) const {
    int n = 0;
    if (!Period(params, 1, n)) {
        return 0;
    }
    RelativeStrength(q, n, out[0]);
    return 1;
}

int TechIndi::GetDataSeries_OBV(const Quotes& q, std::vector<DataSeries>& out) const {
    if (q.size() < 3) {
        return 1;
    }
    // Volumes are counted in thousands, or in ten thousands for a heavily traded security.
    const double divisor = q.back().Vol <= 10000 ? 1000 : 10000;
    double total = static_cast<double>(q.back().Vol) / divisor;
    for (size_t i = q.size() - 1; i-- > 0;) {
        const double volume = static_cast<double>(q[i].Vol) / divisor;
        total += q[i].Last > q[i + 1].Last ? volume : -volume;
        out[0].push_back({total, TimeOf(q[i])});
    }
    return 1;
}

int TechIndi::GetDataSeries_CCI(const Quotes& q, std::vector<DataSeries>& out) const {
    int n = 0;
    if (!Period(params, 2, n)) {
        return 0;
    }
    for (size_t i = q.size(); i-- > 0;) {
        const double value = CommodityChannel(q, i, n);
        if (value > -1000) {
            out[0].push_back({value, TimeOf(q[i])});
        }
    }
    return 1;
}

int TechIndi::GetDataSeries_NVI(const Quotes& q, std::vector<DataSeries>& out) const {
    VolumeIndex(q, out[0], [](int64_t volume, int64_t olderVolume) { return volume < olderVolume; });
    return 1;
}

int TechIndi::GetDataSeries_PVI(const Quotes& q, std::vector<DataSeries>& out) const {
    VolumeIndex(q, out[0], [](int64_t volume, int64_t olderVolume) { return volume > olderVolume; });
    return 1;
}

int TechIndi::GetDataSeries_DMI(const Quotes& q, std::vector<DataSeries>& out) const {
    int n = 0;
    if (!Period(params, 2, n) || q.size() < static_cast<size_t>(n)) {
        return 0;
    }
    const Movement smoothed = SmoothedMovement(q, n);
    for (size_t k = 0; k < smoothed.range.size(); ++k) {
        const Data& range = smoothed.range[k];
        if (range.value != 0) {
            out[0].push_back({smoothed.plus[k].value / range.value * 100, range.time});
            out[1].push_back({smoothed.minus[k].value / range.value * 100, range.time});
        }
    }
    return 1;
}

int TechIndi::GetDataSeries_ADX(const Quotes& q, std::vector<DataSeries>& out) const {
    int n = 0;
    if (!Period(params, 2, n) || q.size() < static_cast<size_t>(n)) {
        return 0;
    }
    const Movement smoothed = SmoothedMovement(q, n);
    DataSeries directional;
    for (size_t k = 0; k < smoothed.range.size(); ++k) {
        const Data& range = smoothed.range[k];
        if (range.value == 0) {
            continue;
        }
        const double p = smoothed.plus[k].value / range.value;
        const double m = smoothed.minus[k].value / range.value;
        if (p + m != 0) {
            directional.push_back({std::fabs(p - m) / (p + m) * 100, range.time});
        }
    }
    // A single DX point has nothing to be smoothed with and gives no ADX.
    if (directional.size() >= 2) {
        SmoothSeries(0.25, directional);
        out[0].insert(out[0].end(), directional.begin(), directional.end());
    }
    return 1;
}
