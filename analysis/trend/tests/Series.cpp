/*
 * Builds the daily quotes and series the tests feed in, and splits result series into plain values
 * and times for whole-vector comparison.
 */
#include "analysis/trend/tests/Series.h"

#include <cstddef>

using std::size_t;

namespace trendtest {

std::vector<Quote> DailyQuotes(const std::vector<double>& closesOldestFirst) {
    std::vector<Quote> quotes;
    // Counting down puts the newest quote first; i still numbers days from the oldest, so three
    // closes start with volume 1002. Testing before decrementing keeps the unsigned index valid,
    // even for no closes.
    for (size_t i = closesOldestFirst.size(); i-- > 0;) {
        Quote q;
        q.Last = closesOldestFirst[i];
        q.Vol = 1000 + static_cast<int64_t>(i);
        q.TimeStamp = kFirstDay + static_cast<int32_t>(i) * kDay;
        quotes.push_back(q);
    }
    return quotes;
}

std::vector<Data> DailySeries(const std::vector<double>& values, int firstDay) {
    std::vector<Data> series;
    for (size_t i = 0; i < values.size(); ++i)
        series.push_back({values[i], Day(firstDay + static_cast<int>(i))});
    return series;
}

std::vector<double> Values(const std::vector<Data>& series) {
    std::vector<double> values;
    for (const Data& p : series)
        values.push_back(p.value);
    return values;
}

std::vector<double> Times(const std::vector<Data>& series) {
    std::vector<double> times;
    for (const Data& p : series)
        times.push_back(p.time);
    return times;
}

} // namespace trendtest
