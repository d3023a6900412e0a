#pragma once

#include "analysis/trend/Export.h"
#include "shared/quotes/Data.h"

#include <vector>

// Relative strength of one series against a base series over their common span.
class VXTREND_API vxRSA {
public:
    virtual ~vxRSA();

    // Appends item / base at each base point of the common span. 0 done, 1 a series is empty,
    // 2 no common span.
    int GetRSA(const std::vector<Data>& base, const std::vector<Data>& item, std::vector<Data>& out) const;
    // 0 negative, 1 weaker (below 0.9), 2 similar (up to 1.1), 3 stronger.
    int GetCurRSA(double ratio) const;
    // The general class of a ratio series by its mean and how many ratios exceed 1; 0 below 3 points.
    int GetGenRSA(const std::vector<Data>& ratios) const;
};
