/*
 * Slides a window over the closes, turns each window into an upper and a lower bound, and judges
 * the newest closes against them. CalcData has to run first: it fills the bounds and the period
 * that the judgements share. Reversal and trend are combined into plain or HTML text, and the HTML
 * form adds volatility.
 */
#include "analysis/trend/BLBand.h"

#include "analysis/trend/Support.h"
#include "shared/stats/Statistics.h"

#include <algorithm>
#include <span>

using vxtrend::Guarded;

namespace {

// Zone of a price in a band: 1 in the top `edge` share of the band or above it, -1 in the bottom
// share or below it, 0 in the middle or when the band has no width.
long chechPosistion(double price, double lower, double upper, double edge) {
    // Checked first because the division below needs a positive width.
    if (lower >= upper)
        return 0;
    if (price >= upper)
        return 1;
    if (price <= lower)
        return -1;
    // With a band of 10 to 20 and an edge of 0.3, a price of 12 sits at 0.2 and gives -1, 15 gives
    // 0, and 18 sits at 0.8 and gives 1.
    const double pos = (price - lower) / (upper - lower);
    if (pos < edge)
        return -1;
    if (pos > 1 - edge)
        return 1;
    return 0;
}

} // namespace

vxBLBand::~vxBLBand() = default;

int vxBLBand::CalcData(long bandPeriod, double p) {
    probability = p;
    period = bandPeriod;
    SetDataSet(0, -1, -1);
    // Demands one close more than a window holds, so a successful run covers at least two windows.
    if (bandPeriod < 1 || data.size() <= static_cast<size_t>(bandPeriod))
        return 0;
    return Guarded(0, [&] {
        upper.clear();
        lower.clear();
        upper.reserve(data.size());
        lower.reserve(data.size());
        const size_t width = static_cast<size_t>(bandPeriod);
        std::vector<double> window(width);
        // One step per full window: 12 closes with a period of 10 give 3 windows, each stamped
        // with the time of its last close.
        for (size_t j = 0; j + width <= data.size(); ++j) {
            for (size_t i = 0; i < width; ++i)
                window[i] = data[j + i].value;
            const double t = data[j + width - 1].time;
            const auto [lowest, highest] = std::minmax_element(window.begin(), window.end());
            // A flat window has no width; its mean need not come out as exactly its value.
            const bool flat = *lowest == *highest;
            // Splits the excluded probability evenly between both sides: p = 0.95 asks for the
            // 0.975 and 0.025 quantiles.
            const double top = flat ? *highest : stats::NormalQuantile(window, (1 + p) / 2);
            const double bottom = flat ? *lowest : stats::NormalQuantile(window, (1 - p) / 2);
            // A bound that is not positive is dropped, so the two lists can end up shorter than
            // the number of windows or unequal in length; BandsUsable detects this.
            if (top > 0)
                upper.push_back({top, t});
            if (bottom > 0)
                lower.push_back({bottom, t});
        }
        return 1;
    });
}

// The judgements read the newest points of closes and bands together, so they need one band
// point per window of closes.
bool vxBLBand::BandsUsable() const {
    // For 12 closes and a period of 10 this requires 3 points, as 10 + 3 - 1 = 12. A dropped bound
    // breaks the equality, and indexing back from the newest end would no longer pair a close with
    // its own band.
    return !lower.empty() && upper.size() == lower.size() && period >= 1 &&
           data.size() == static_cast<size_t>(period) + lower.size() - 1;
}

// Returns the zone's sign times the number of earlier points in an unbroken run in the newest
// point's zone. The newest is not counted: zones 0, 1, 1, 1 give 2, and a zone just entered gives
// 0.
long vxBLBand::GetTrend() {
    if (!BandsUsable())
        return 0;
    const size_t points = lower.size();
    const size_t closes = data.size();
    auto zone = [&](size_t back) {
        return chechPosistion(data[closes - 1 - back].value, lower[points - 1 - back].value,
                              upper[points - 1 - back].value, 0.3);
    };
    const long z = zone(0);
    if (z == 0 || points < 2)
        return 0;
    long run = 0;
    for (size_t back = 1; back < points && zone(back) == z; ++back)
        ++run;
    return z * run;
}

long vxBLBand::CheckTrend() {
    if (!BandsUsable())
        return 0;
    const double close = data.back().value;
    // A close outside the band decides at once, whatever the run before it.
    if (close > upper.back().value)
        return 1;
    if (close < lower.back().value)
        return -1;
    const long run = GetTrend();
    // As the run leaves out the newest point, 2 means three points in a row in the top zone, while
    // -1 means two in the bottom zone.
    if (run >= 2)
        return 1;
    if (run < 0)
        return -1;
    return 0;
}

// Returns -1 when the close has come back under the upper bound but is still in the top quarter,
// after one of the two previous closes was above its own bound; 1 is the mirror case at the
// bottom.
int vxBLBand::CheckReversal() {
    // Looks two points back, so it needs three band points.
    if (!BandsUsable() || lower.size() < 3)
        return 0;
    const size_t points = lower.size();
    const size_t closes = data.size();
    auto close = [&](size_t back) { return data[closes - 1 - back].value; };
    auto top = [&](size_t back) { return upper[points - 1 - back].value; };
    auto bottom = [&](size_t back) { return lower[points - 1 - back].value; };

    // The first test is needed because chechPosistion also gives 1 above the band. In a band of 10
    // to 20, closes of 21 and then 18 give -1, as 0.8 exceeds 0.75.
    if (close(0) < top(0) && chechPosistion(close(0), bottom(0), top(0), 0.25) == 1 &&
        (close(1) > top(1) || close(2) > top(2)))
        return -1;
    if (close(0) <= bottom(0))
        return 0;
    if (chechPosistion(close(0), bottom(0), top(0), 0.25) == -1 &&
        (close(1) < bottom(1) || close(2) < bottom(2)))
        return 1;
    return 0;
}

// Compares the newest width with the mean of all widths, itself included: 0 is narrower, 1 wider,
// 2 usual or no band. Widths 3, 3, 9 have mean 5, and 9 exceeds 6.67, so the result is 1.
long vxBLBand::GetVolatilityLevel() {
    const size_t m = std::min(upper.size(), lower.size());
    if (m == 0)
        return 2;
    double sum = 0;
    for (size_t i = 0; i < m; ++i)
        sum += upper[i].value - lower[i].value;
    const double usual = sum / static_cast<double>(m);
    const double newest = upper[m - 1].value - lower[m - 1].value;
    if (newest < 2.0 / 3.0 * usual)
        return 0;
    if (newest > 4.0 / 3.0 * usual)
        return 1;
    return 2;
}

std::string vxBLBand::GetTip() {
    return Guarded(std::string(), [&]() -> std::string {
        // Tested before the trend, since a close just back inside can still continue a run in the
        // outer zone and would read as a trend.
        if (CheckReversal() != 0)
            return "Trend is going to reverse.";
        switch (CheckTrend()) {
        case 1:
            return "Up Trend";
        case -1:
            return "Down Trend";
        default:
            return "Not in trend (probably is in sideway or reversing)";
        }
    });
}

void vxBLBand::GetCurTip(std::string& volatility, std::string& trend) {
    Guarded(0, [&] {
        Describe(volatility, trend);
        return 0;
    });
}

void vxBLBand::Describe(std::string& volatility, std::string& trend) {
    switch (GetVolatilityLevel()) {
    case 0:
        volatility = "Price Volatility: <font color=0000ff>Decreasing</font> (Sharp move);";
        break;
    case 1:
        volatility = "Price Volatility: <font color=ff0000>Increasing</font>;";
        break;
    default:
        volatility = "Price Volatility: As usual;";
        break;
    }
    const int reversal = CheckReversal();
    if (reversal == 1)
        trend = "Price Trend: <font color=00ff00>Reversing</font> (probably will go up).";
    else if (reversal == -1)
        trend = "Price Trend: <font color=00ff00>Reversing</font> (probably will go down).";
    else if (const long direction = CheckTrend(); direction == 1)
        trend = "Price Trend: <font color=0000ff>Up</font>.";
    else if (direction == -1)
        trend = "Price Trend: <font color=ff0000>Down</font>.";
    else
        trend = "Price Trend: Not in trend (probably is in sideway or reversing);";
}

std::string vxBLBand::GetCurTip() {
    return Guarded(std::string(), [&] {
        std::string volatility;
        std::string trend;
        Describe(volatility, trend);
        return volatility + "&nbsp;&nbsp;&nbsp;&nbsp;" + trend;
    });
}
