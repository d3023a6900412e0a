#pragma once

#include "analysis/trend/Export.h"
#include "shared/quotes/Data.h"
#include "shared/quotes/Quote.h"

#include <vector>

// Base of the trend models: turns the caller's quote array (newest first) into a series of closes
// or volumes inside a time window, oldest first. The quote array stays the caller's and must
// outlive the calls that read it. Time windows are inclusive TimeStamp bounds; a bound of 0 or less
// is open.
class VXTREND_API vxTrendBase {
public:
    vxTrendBase() = default;
    virtual ~vxTrendBase();
    vxTrendBase(const vxTrendBase&) = delete;
    vxTrendBase& operator=(const vxTrendBase&) = delete;

    // Keeps the quote array; 0 for none. Leaves `data` as it is.
    int Init(const std::vector<Quote>* quoteArray);
    // Works on a copy of the given series instead of quotes; 0 when the series is empty.
    int Init(const std::vector<Data>& series);

    // Appends one point per quote inside the window (field 0 the close, 1 the volume; any other
    // field appends nothing) and returns the number of quotes inside it; -1 without a quote array.
    long GetDataSet(std::vector<Data>& out, long field, long from, long to) const;
    // Refills `data` from the quotes; without a quote array `data` stays as Init gave it.
    void SetDataSet(long field, long from, long to);

    // Trailing mean of points i - period + 1 to i (fewer at the start of the series); 0 when i is
    // outside the series or period is below 1.
    double CalMA(const std::vector<Data>& series, int i, int period) const;

protected:
    const std::vector<Quote>* quotes = nullptr;
    std::vector<Data> data;
    long kind = 0; // the field that `data` holds: 0 close, 1 volume
};
