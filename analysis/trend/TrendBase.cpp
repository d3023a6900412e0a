/*
 * Supplies the series the trend models work on, either read from the caller's quote array or
 * copied from a given series. The Init overload called last decides which: quotes is set in one
 * case and null in the other. SetDataSet refills data through GetDataSet, and CalMA averages
 * whatever series it is handed.
 */
#include "analysis/trend/TrendBase.h"

#include "analysis/trend/Support.h"

#include <algorithm>

using vxtrend::Guarded;

vxTrendBase::~vxTrendBase() = default;

int vxTrendBase::Init(const std::vector<Quote>* quoteArray) {
    quotes = quoteArray;
    return quoteArray ? 1 : 0;
}

int vxTrendBase::Init(const std::vector<Data>& series) {
    // Without this, the next SetDataSet would replace the given series by closes from the earlier
    // quotes.
    quotes = nullptr;
    return Guarded(0, [&] {
        data = series;
        return data.empty() ? 0 : 1;
    });
}

long vxTrendBase::GetDataSet(std::vector<Data>& out, long field, long from, long to) const {
    if (!quotes)
        return -1;
    return Guarded(-1L, [&] {
        long counted = 0;
        // One allocation instead of a series of growing ones: fresh memory is what costs here.
        if (field == 0 || field == 1)
            out.reserve(out.size() + quotes->size());
        // The array runs newest first; the series runs oldest first.
        for (auto quote = quotes->rbegin(); quote != quotes->rend(); ++quote) {
            // Quotes that are too old are skipped, but the first one that is too new ends the
            // walk, which relies on the array being in time order.
            if (from > 0 && quote->TimeStamp < from)
                continue;
            if (to > 0 && quote->TimeStamp > to)
                break;
            ++counted;
            const double time = quote->TimeStamp;
            if (field == 0)
                out.push_back({quote->Last, time});
            else if (field == 1)
                out.push_back({static_cast<double>(quote->Vol), time});
        }
        return counted;
    });
}

void vxTrendBase::SetDataSet(long field, long from, long to) {
    kind = field;
    if (!quotes)
        return;
    data.clear();
    GetDataSet(data, field, from, to);
}

double vxTrendBase::CalMA(const std::vector<Data>& series, int i, int period) const {
    if (i < 0 || static_cast<size_t>(i) >= series.size() || period < 1)
        return 0;
    // At i = 1 with period 5 this gives 0 and the sum is divided by 2; at i = 6 with period 3 it
    // gives 4 and the divisor is 3.
    const int first = i - std::min(period, i + 1) + 1;
    double sum = 0;
    for (int j = first; j <= i; ++j)
        sum += series[static_cast<size_t>(j)].value;
    return sum / (i - first + 1);
}
