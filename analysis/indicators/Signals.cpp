// Buy and sell signals, tips and advice, read from the series of the last DoIt.
#include "analysis/indicators/ParamValue.h"
#include "analysis/indicators/TechIndi.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>

namespace {

constexpr double kBuy = 1.0;
constexpr double kSell = 3.0;

// The series `index` of an indicator, or none when it was not computed.
const DataSeries* SeriesAt(const std::vector<DataSeries>& series, size_t index) {
    return index < series.size() ? &series[index] : nullptr;
}

// The first point that may signal: the first `threshold` + 1 points rest on too short a history.
size_t FirstSignalPoint(int threshold) {
    return threshold < 0 ? 0 : static_cast<size_t>(threshold) + 1;
}

// An oscillator band: a value below `buyBelow` is a buy and one above `sellAbove` a sell. After a
// buy the scan passes over the values up to `buyRearm` and over the first one beyond it, so that
// one excursion gives one signal; likewise after a sell down to `sellRearm`.
struct Band {
    double buyBelow;
    double buyRearm;
    double sellAbove;
    double sellRearm;
};

// Scans `values` from point `first`; signals carry the time of the point of `times` with the same
// index. Values inside the band go to `inBand` (value, time), which returns a signal or 0.
template <class InBand>
void BandSignals(const DataSeries& values, const DataSeries& times, size_t first, const Band& band,
                 DataSeries& signals, InBand inBand) {
    const size_t size = std::min(values.size(), times.size());
    size_t k = first;
    while (k < size) {
        const double value = values[k].value;
        if (value < band.buyBelow) {
            signals.push_back({kBuy, times[k].time});
            for (++k; k < size && values[k].value <= band.buyRearm; ++k) {
            }
            ++k;
        } else if (value > band.sellAbove) {
            signals.push_back({kSell, times[k].time});
            for (++k; k < size && values[k].value >= band.sellRearm; ++k) {
            }
            ++k;
        } else {
            if (const double signal = inBand(value)) {
                signals.push_back({signal, times[k].time});
            }
            ++k;
        }
    }
}

// Counts how many points in a row had one sign; a change of sign after a run of 4 or more is a
// signal. A value of 0 belongs to no run.
class SignRun {
public:
    double Step(double value) {
        if (value > 0) {
            if (count <= -4) {
                count = 1;
                return kBuy;
            }
            count = std::max(count, 0) + 1;
        } else if (value < 0) {
            if (count >= 4) {
                count = -1;
                return kSell;
            }
            count = std::min(count, 0) - 1;
        }
        return 0;
    }

private:
    int count = 0;
};

// 0.9 of the largest value, counting from 0: the markers then sit near the top of the chart.
double MarkerLevel(const DataSeries& values) {
    double largest = 0;
    for (const Data& point : values) {
        largest = std::max(largest, point.value);
    }
    return 0.9 * largest;
}

// The value `back` points before the newest; the caller has checked that it exists.
double Newest(const DataSeries& values, size_t back = 0) {
    return values[values.size() - 1 - back].value;
}

double MeanOfNewest(const DataSeries& values, size_t count) {
    double sum = 0;
    for (size_t back = 0; back < count; ++back) {
        sum += Newest(values, back);
    }
    return sum / static_cast<double>(count);
}

enum Tip {
    kNoTip = 0,
    kBuyOpportunity = 1,
    kStrongBuy = 2,
    kSellOpportunity = 3,
    kStrongSell = 4,
    kOversold = 6,
    kOverbought = 7,
    kReverse = 8,
    kUpTrend = 11,
    kDownTrend = 12,
    kRiseContinues = 13,
    kNoRise = 14,
    kTrendMode = 15,
    kNoTrend = 16,
};

} // namespace

int TechIndi::GetInOutSingnals_RSI(DataSeries& signals, double& level) const {
    int n = 0;
    const DataSeries* rsi = SeriesAt(series, 0);
    if (!ParamValue(params, 0, n) || !rsi) {
        return 0;
    }
    BandSignals(*rsi, *rsi, FirstSignalPoint(n), {25, 50, 75, 50}, signals, [](double) { return 0.0; });
    return 1;
}

int TechIndi::GetInOutSingnals_KD(DataSeries& signals, double& level) const {
    int n = 0;
    const DataSeries* k = SeriesAt(series, 0);
    const DataSeries* d = SeriesAt(series, 1);
    if (!ParamValue(params, 0, n) || !k || !d) {
        return 0;
    }
    BandSignals(*d, *k, FirstSignalPoint(n), {15, 25, 85, 75}, signals, [](double) { return 0.0; });
    return 1;
}

int TechIndi::GetInOutSingnals_MACD(DataSeries& signals, double& level) const {
    int signal = 0;
    const DataSeries* macd = SeriesAt(series, 0);
    if (!ParamValue(params, 2, signal) || !macd) {
        return 0;
    }
    SignRun run;
    for (size_t k = FirstSignalPoint(signal); k < macd->size(); ++k) {
        if (const double found = run.Step((*macd)[k].value)) {
            signals.push_back({found, (*macd)[k].time});
        }
    }
    level = MarkerLevel(*macd);
    return 1;
}

int TechIndi::GetInOutSingnals_CCI(DataSeries& signals, double& level) const {
    int n = 0;
    const DataSeries* cci = SeriesAt(series, 0);
    if (!ParamValue(params, 0, n) || !cci) {
        return 0;
    }
    // Inside the band a run of 4 on one side of 0 followed by a crossing also signals; an excursion
    // beyond the band leaves the run as it was.
    SignRun run;
    BandSignals(*cci, *cci, FirstSignalPoint(n), {-100, -90, 100, 90}, signals,
                [&run](double value) { return run.Step(value); });
    level = MarkerLevel(*cci);
    return 1;
}

int TechIndi::GetInOutSingnals_DMI(DataSeries& signals, double& level) const {
    int n = 0;
    const DataSeries* positive = SeriesAt(series, 0);
    const DataSeries* negative = SeriesAt(series, 1);
    if (!ParamValue(params, 0, n) || !positive || !negative) {
        return 0;
    }
    const DataSeries& p = *positive;
    const DataSeries& m = *negative;
    const size_t size = std::min(p.size(), m.size());
    // A crossing of the two lines signals when the lines stayed apart for more than two points.
    size_t k = FirstSignalPoint(n);
    while (k < size) {
        const bool negativeAbove = m[k].value > p[k].value;
        if (!negativeAbove && !(p[k].value > m[k].value)) {
            ++k;
            continue;
        }
        size_t j = k + 1;
        while (j < size && !(negativeAbove ? p[j].value > m[j].value : m[j].value > p[j].value)) {
            ++j;
        }
        if (j == size) {
            break;
        }
        if (j - k > 2) {
            signals.push_back({negativeAbove ? kBuy : kSell, p[j].time});
        }
        k = j + 1;
    }
    level = MarkerLevel(p);
    return 1;
}

// MTM, OBV, NVI, PVI and ADX give no signals.
int TechIndi::GetInOutSingnals_MTM(DataSeries&, double&) const {
    return 1;
}
int TechIndi::GetInOutSingnals_OBV(DataSeries&, double&) const {
    return 1;
}
int TechIndi::GetInOutSingnals_NVI(DataSeries&, double&) const {
    return 1;
}
int TechIndi::GetInOutSingnals_PVI(DataSeries&, double&) const {
    return 1;
}
int TechIndi::GetInOutSingnals_ADX(DataSeries&, double&) const {
    return 1;
}

int TechIndi::GetTips_RSI() const {
    int n = 0;
    const DataSeries* rsi = SeriesAt(series, 0);
    if (!ParamValue(params, 0, n) || !rsi || rsi->size() <= static_cast<size_t>(std::max(n, 0))) {
        return kNoTip;
    }
    const double last = Newest(*rsi);
    if (last > 85) {
        return kStrongSell;
    }
    if (last > 80) {
        return kSellOpportunity;
    }
    if (last > 75) {
        return kOverbought;
    }
    if (last < 15) {
        return kStrongBuy;
    }
    if (last < 20) {
        return kBuyOpportunity;
    }
    if (last < 25) {
        return kOversold;
    }
    return kNoTip;
}

int TechIndi::GetTips_KD() const {
    int n = 0;
    const DataSeries* kSeries = SeriesAt(series, 0);
    const DataSeries* dSeries = SeriesAt(series, 1);
    if (!ParamValue(params, 0, n) || !kSeries || !dSeries || kSeries->empty() ||
        dSeries->size() <= static_cast<size_t>(std::max(n, 0))) {
        return kNoTip;
    }
    const double k = Newest(*kSeries);
    const double d = Newest(*dSeries);
    if (d > 85) {
        return kSellOpportunity;
    }
    if (d < 15) {
        return kBuyOpportunity;
    }
    if (d > 80) {
        return kOverbought;
    }
    if (d < 20) {
        return kOversold;
    }
    if (k - d > 5) {
        return kUpTrend;
    }
    if (d - k > 5) {
        return kDownTrend;
    }
    return kNoTip;
}

int TechIndi::GetTips_MACD() const {
    int signal = 0;
    const DataSeries* macd = SeriesAt(series, 0);
    if (!ParamValue(params, 2, signal) || !macd || macd->size() <= static_cast<size_t>(std::max(signal, 0))) {
        return kNoTip;
    }
    const DataSeries& values = *macd;
    double highest = 0;
    double lowest = 0;
    for (const Data& point : values) {
        highest = std::max(highest, point.value);
        lowest = std::min(lowest, point.value);
    }
    const double amplitude = std::max(highest, -lowest);
    const double last = Newest(values);
    if (last > 0.8 * amplitude) {
        return kOverbought;
    }
    if (last < 0 && -last > 0.8 * amplitude) {
        return kOversold;
    }
    if (values.size() < 3) {
        return kNoTip;
    }
    if (last == 0) {
        return kReverse;
    }
    // The run of values of the same sign before the newest one; the oldest point never counts.
    size_t run = 0;
    double extreme = 0; // the peak of a positive run, the trough of a negative one
    for (size_t k = values.size() - 2; k >= 1; --k) {
        const double value = values[k].value;
        if (last > 0 ? value <= 0 : value >= 0) {
            break;
        }
        extreme = last > 0 ? std::max(extreme, value) : std::min(extreme, value);
        ++run;
    }
    if (run < 4) {
        return kNoTip;
    }
    // The newest value has fallen back to within a tenth of the run's extreme: a turn is near.
    if (last > 0 && last < 0.1 * extreme) {
        return kSellOpportunity;
    }
    if (last < 0 && last > 0.1 * extreme) {
        return kBuyOpportunity;
    }
    return kNoTip;
}

int TechIndi::GetTips_CCI() const {
    int n = 0;
    const DataSeries* cci = SeriesAt(series, 0);
    if (!ParamValue(params, 0, n) || !cci || cci->size() <= static_cast<size_t>(std::max(n, 0)) ||
        cci->size() < 3) {
        return kNoTip;
    }
    const double last = Newest(*cci);
    const double prev = Newest(*cci, 1);
    const double prev2 = Newest(*cci, 2);
    if (last > 100) {
        return kSellOpportunity;
    }
    if (last < -100) {
        return kBuyOpportunity;
    }
    if (last < 0 && prev > 0 && prev2 > 0) {
        return kSellOpportunity;
    }
    if (last > 0 && prev < 0 && prev2 < 0) {
        return kBuyOpportunity;
    }
    return kNoTip;
}

int TechIndi::GetTips_NVI() const {
    const DataSeries* nvi = SeriesAt(series, 0);
    if (!nvi || nvi->size() < 5 || !quotes || quotes->size() < 2) {
        return kNoTip;
    }
    const double last = Newest(*nvi);
    const bool priceRose = (*quotes)[0].Last > (*quotes)[1].Last;
    if (priceRose && last > MeanOfNewest(*nvi, 5) && last > Newest(*nvi, 1) && last > Newest(*nvi, 2)) {
        return kRiseContinues;
    }
    return kNoTip;
}

int TechIndi::GetTips_PVI() const {
    const DataSeries* pvi = SeriesAt(series, 0);
    if (!pvi || pvi->size() < 5) {
        return kNoTip;
    }
    const double last = Newest(*pvi);
    if (last < MeanOfNewest(*pvi, 5) && last < Newest(*pvi, 1) && last < Newest(*pvi, 2)) {
        return kNoRise;
    }
    return kNoTip;
}

int TechIndi::GetTips_DMI() const {
    const DataSeries* positive = SeriesAt(series, 0);
    const DataSeries* negative = SeriesAt(series, 1);
    if (!positive || !negative || positive->size() < 4 || negative->size() < 4) {
        return kNoTip;
    }
    const auto above = [&](size_t back) { return Newest(*positive, back) > Newest(*negative, back); };
    const auto below = [&](size_t back) { return Newest(*positive, back) < Newest(*negative, back); };
    // A fresh crossing: the lines were the other way round for the two points before, or the two
    // before those.
    if (above(0)) {
        return (below(1) && below(2)) || (below(2) && below(3)) ? kBuyOpportunity : kNoTip;
    }
    return (above(1) && above(2)) || (above(2) && above(3)) ? kSellOpportunity : kNoTip;
}

int TechIndi::GetTips_ADX() const {
    const DataSeries* adx = SeriesAt(series, 0);
    if (!adx || adx->size() < 5) {
        return kNoTip;
    }
    const double last = Newest(*adx);
    bool highest = true;
    bool lowest = true;
    for (size_t back = 1; back <= 4; ++back) {
        highest = highest && last > Newest(*adx, back);
        lowest = lowest && last < Newest(*adx, back);
    }
    if (highest) {
        return kTrendMode;
    }
    return lowest ? kNoTrend : kNoTip;
}

// MTM and OBV give no tips.
int TechIndi::GetTips_MTM() const {
    return kNoTip;
}
int TechIndi::GetTips_OBV() const {
    return kNoTip;
}

std::string TechIndi::GetAdvice() {
    static const char* const advice[] = {
        "",
        "Buy Opportunity.",
        "Strong Buy.",
        "Sell Opportunity.",
        "Strong Sell",
        "Hold",
        "Oversold",
        "Overbought",
        "Market is going to reverse.",
        "Market is strong.",
        "Market is weak.",
        "Market is in up trend.",
        "Market is in down trend.",
        "Up trend is likly to continue.",
        "Price isn't likely to rise.",
        "Market is in trend mode.",
        "Not in trend, or trend is weakening.",
    };
    const int tip = GetTips();
    try {
        return tip > 0 && tip < static_cast<int>(std::size(advice)) ? advice[tip] : "";
    } catch (const std::bad_alloc&) {
        return "";
    }
}
