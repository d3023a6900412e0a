#pragma once

#include <vector>

// One point of a computed series: the value, then the time of the quote it belongs to (the
// quote's TimeStamp, seconds since 1970-01-01 UTC, as a double), or a worked-out future time for
// forecasts. A signal point holds 1.0 for a buy and 3.0 for a sell.
struct Data {
    double value = 0;
    double time = 0;
};

// Series hold their points oldest first, so the last point is the newest (quote arrays are the
// other way round). A series may have fewer points than there were quotes.
using DataSeries = std::vector<Data>;
