/*
 * Fits a straight line to closes over time and expresses a close's distance from it in percent.
 * CalcAB stores the line in a and b, and OffLSQ reads them, so it needs a successful CalcAB first.
 * GetCurTip runs both in one call.
 */
#include "analysis/trend/LSQ.h"

#include "analysis/trend/Support.h"

#include <algorithm>

using vxtrend::Format;
using vxtrend::Guarded;

vxLSQ::~vxLSQ() = default;

int vxLSQ::CalcAB(std::vector<Data>& out, double& percentOff) {
    if (quotes)
        SetDataSet(0, -1, -1);
    if (data.size() < 3)
        return 0;
    // With one time for every close the slope would be 0/0.
    const double someTime = data.front().time;
    if (std::all_of(data.begin(), data.end(), [&](const Data& p) { return p.time == someTime; }))
        return 0;

    const double n = static_cast<double>(data.size());
    double sumTime = 0;
    double sumClose = 0;
    for (const Data& p : data) {
        sumTime += p.time;
        sumClose += p.value;
    }
    const double meanTime = sumTime / n;
    // Centring the times alone is enough, because their deviations add up to 0. Times 0, 1, 2 with
    // closes 1, 3, 5 give moment 4, spread 2, b = 2 and a = (9 - 2 * 3) / 3 = 1.
    double moment = 0;
    double spread = 0;
    for (const Data& p : data) {
        moment += (p.time - meanTime) * p.value;
        spread += (p.time - meanTime) * (p.time - meanTime);
    }
    b = moment / spread;
    a = (sumClose - b * sumTime) / n;

    return Guarded(0, [&] {
        out.push_back({a + b * data.front().time, data.front().time});
        out.push_back({a + b * data.back().time, data.back().time});
        percentOff = OffLSQ(data.back());
        return 1;
    });
}

double vxLSQ::OffLSQ(const Data& point) const {
    const double line = a + b * point.time;
    if (line == 0)
        return 0;
    return (point.value - line) / line * 100;
}

std::string vxLSQ::GetCurTip() {
    return Guarded(std::string(), [&] {
        std::vector<Data> line;
        double percentOff = 0;
        if (!CalcAB(line, percentOff))
            return std::string();
        // A close exactly on the line counts as above. Below the line the number keeps its minus
        // sign, as in "-6%".
        if (percentOff >= 0)
            return Format("Current price is %.0f%s <font color=0000ff>above</font> its price trend.",
                          percentOff, "%");
        return Format("Current price is %.0f%s <font color=ff0000>below</font> its price trend.", percentOff,
                      "%");
    });
}
