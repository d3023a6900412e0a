#pragma once

#include "analysis/trend/Export.h"
#include "shared/quotes/Quote.h"

#include <string>
#include <vector>

// The HTML tip of one trend model over all quotes, for the analysis summary.
class VXTREND_API vxAllTrend {
public:
    virtual ~vxAllTrend();

    int Init(const std::vector<Quote>* quoteArray);
    // kind 0: moving-average tip of `period`; 2: Bollinger band (10 closes, 0.95); 3: least-squares
    // line; any other kind "". The last argument is unused.
    std::string GetTip(int kind, long period, double unused) const;

protected:
    const std::vector<Quote>* quotes = nullptr;
};
