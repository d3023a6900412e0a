#pragma once

#include "analysis/trend/Export.h"
#include "shared/quotes/Data.h"

#include <vector>

// Running correlation of a series with a base series over their common span.
class VXTREND_API vxCor {
public:
    virtual ~vxCor();

    // For each base point of the common span from the fourth on, appends the sums of squares of
    // both series and their correlation, over the span so far; points where either series has
    // been constant so far are skipped. 0 done, 1 a series is empty, 2 no common span or no base
    // point in it.
    int GetCor(const std::vector<Data>& base, const std::vector<Data>& item, std::vector<Data>& Sxx,
               std::vector<Data>& Syy, std::vector<Data>& r) const;
    // 4 strong positive, 3 positive, 2 somewhat, 1 none, 5 negative, 6 strong negative.
    int GetCorTip(double r) const;
};
