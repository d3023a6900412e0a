#pragma once

// The walk over the common span of two series, shared by the relative strength and the
// correlation.

#include "shared/quotes/Data.h"
#include "shared/stats/Statistics.h"

#include <algorithm>
#include <vector>

namespace vxtrend {

enum SpanResult { kSpanWalked = 0, kSeriesEmpty = 1, kNoCommonSpan = 2 };

// The common span runs from the later first time to the earlier last time, both cut to whole
// seconds. Walks the base points in order up to the first one after the span and hands each one
// inside it to visit, together with the item's value at its time.
template <class Visit>
SpanResult WalkCommonSpan(const std::vector<Data>& base, const std::vector<Data>& item, Visit&& visit) {
    if (base.empty() || item.empty())
        return kSeriesEmpty;
    const long start = static_cast<long>(std::max(base.front().time, item.front().time));
    const long end = static_cast<long>(std::min(base.back().time, item.back().time));
    if (start >= end)
        return kNoCommonSpan;
    for (const Data& point : base) {
        if (point.time > end)
            break;
        if (point.time >= start)
            visit(point, stats::ValueAt(item, point.time));
    }
    return kSpanWalked;
}

} // namespace vxtrend
