#pragma once

#include "analysis/trend/MA.h"

#include <string>
#include <vector>

// The least-squares line of the closes of all quotes over time, and how far the newest close lies
// off it.
class VXTREND_API vxLSQ : public vxMA {
public:
    vxLSQ() = default;
    ~vxLSQ() override;

    // Fits the line, appends its points at the first and the last close to `out` and sets
    // percentOff for the newest close. 0 with fewer than 3 closes or when all share one time.
    int CalcAB(std::vector<Data>& out, double& percentOff);
    // (value - line) / line * 100 at the point's time; 0 where the line is 0.
    double OffLSQ(const Data& point) const;
    // "Current price is N% above/below its price trend." as HTML; "" when no line fits.
    std::string GetCurTip();
    using vxMA::GetCurTip;

protected:
    double a = 0; // the line's value at time 0
    double b = 0; // slope per second
};
