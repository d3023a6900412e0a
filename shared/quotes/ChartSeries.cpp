// The series that the chart, indicator and intermarket windows draw from a loaded quote series.
#include "shared/quotes/QuoteSeries.h"

#include <algorithm>

namespace {

constexpr int kFund = 1;
constexpr int kStock = 2;

double TimeOf(const Quote& quote) {
    return static_cast<double>(quote.TimeStamp);
}

} // namespace

int CQuoteSeries::GetChartSeries(DataSeries& high, int& highUsable, DataSeries& low, int& lowUsable,
                                 DataSeries& open, int& openUsable, DataSeries& last) const {
    const int n = GetCount();
    int missingHigh = 0;
    int missingLow = 0;
    int missingOpen = 0;
    for (auto quote = quotes_.rbegin(); quote != quotes_.rend(); ++quote) {
        const double time = TimeOf(*quote);
        double h = quote->High;
        if (h <= 0) {
            // With Open 0 and Last 12 the high becomes 12, since a missing Open never wins the
            // maximum.
            h = std::max(quote->Open, quote->Last);
            ++missingHigh;
        }
        double l = quote->Low;
        if (l <= 0) {
            // Here a missing Open must be kept out, as the minimum of 0 and 12 would draw a low of
            // 0.
            l = quote->Open <= 0 ? quote->Last : std::min(quote->Open, quote->Last);
            ++missingLow;
        }
        double o = quote->Open;
        if (o <= 0) {
            o = quote->Last;
            ++missingOpen;
        }
        high.push_back({h, time});
        low.push_back({l, time});
        open.push_back({o, time});
        last.push_back({quote->Last, time});
    }
    const bool stock = security_.DataType == kStock;
    // The division is on integers: with 10 quotes the limit is 3, so at most 2 may be missing.
    // Below 3 quotes the limit is 0 and no flag can be set.
    highUsable = stock && missingHigh < n / 3 ? 1 : 0;
    lowUsable = stock && missingLow < n / 3 ? 1 : 0;
    openUsable = stock && missingOpen < n / 3 ? 1 : 0;
    return n;
}

int CQuoteSeries::GetLastSeries(DataSeries& last) const {
    for (auto quote = quotes_.rbegin(); quote != quotes_.rend(); ++quote)
        last.push_back({quote->Last, TimeOf(*quote)});
    return GetCount();
}

int CQuoteSeries::GetVolumeSeries(DataSeries& volume) const {
    int missing = 0;
    for (auto quote = quotes_.rbegin(); quote != quotes_.rend(); ++quote) {
        if (quote->Vol > 0)
            volume.push_back({static_cast<double>(quote->Vol), TimeOf(*quote)});
        else
            ++missing;
    }
    // Unlike the price flags, exactly a third missing still counts as usable.
    return security_.DataType == kFund || missing > GetCount() / 3 ? -1 : 0;
}

int CQuoteSeries::GetRelativeSeries(DataSeries& relative, int32_t from, int32_t to) const {
    // back() below needs at least one quote.
    if (quotes_.empty())
        return 0;
    // A negative upper bound means no end; both bounds are inclusive.
    for (auto quote = quotes_.rbegin(); quote != quotes_.rend(); ++quote)
        if (quote->TimeStamp >= from && (to < 0 || quote->TimeStamp <= to))
            relative.push_back({quote->Last, TimeOf(*quote)});
    // Loaded quotes have a Last above 0, so the base is never 0.
    const double base = quotes_.back().Last;
    // The base is the oldest loaded quote, even when it lies before the range: with a base of 50,
    // a Last of 60 becomes 120. The loop rescales everything in the vector, so it must be passed
    // in empty.
    for (Data& point : relative)
        point.value = point.value / base * 100;
    return static_cast<int>(relative.size());
}
