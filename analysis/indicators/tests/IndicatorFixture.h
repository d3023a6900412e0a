#pragma once

#include "analysis/indicators/TechIndi.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

// Quotes are made oldest-day-last, as the library receives them; day d has the time kT0 + d days.
constexpr int32_t kT0 = 1700000000;
constexpr int32_t kDay = 86400;

struct QuoteRow {
    double last;
    double high;
    double low;
    int64_t vol;
    int day;
};

inline std::vector<Quote> MakeQuotes(std::initializer_list<QuoteRow> newestFirst) {
    std::vector<Quote> quotes;
    for (const QuoteRow& row : newestFirst) {
        Quote quote;
        quote.Last = row.last;
        quote.High = row.high;
        quote.Low = row.low;
        quote.Vol = row.vol;
        quote.Open = -1; // never read; a value that would show if it were
        quote.Change = -1;
        quote.TimeStamp = kT0 + row.day * kDay;
        quotes.push_back(quote);
    }
    return quotes;
}

// Quotes of the given closes, oldest first, on days 0, 1, 2, ...; volumes rise unless given.
inline std::vector<Quote> QuotesOfCloses(const std::vector<double>& oldestFirst,
                                         const std::vector<int64_t>& volumes = {}) {
    std::vector<Quote> quotes;
    for (size_t day = oldestFirst.size(); day-- > 0;) {
        Quote quote;
        quote.Last = oldestFirst[day];
        quote.High = oldestFirst[day] + 0.5;
        quote.Low = oldestFirst[day] - 0.5;
        quote.Vol = volumes.empty() ? 1000 + static_cast<int64_t>(day) : volumes[day];
        quote.TimeStamp = kT0 + static_cast<int32_t>(day) * kDay;
        quotes.push_back(quote);
    }
    return quotes;
}

// An expected point: the value and the time in seconds after kT0.
struct Point {
    double value;
    double offset;
};
using Series = std::vector<Point>;

inline void ExpectSeries(const DataSeries& actual, const Series& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(actual[k].value, expected[k].value, 1e-9 * std::fmax(1.0, std::fabs(expected[k].value)))
            << "point " << k;
        EXPECT_EQ(actual[k].time, kT0 + expected[k].offset) << "point " << k;
    }
}

inline TechIndiParam ParamsOf(const std::vector<int>& values) {
    TechIndiParam params;
    for (int value : values) {
        params.AddParam({"", value});
    }
    return params;
}

// An indicator with its parameters replaced, as the parameter dialog leaves it.
inline TechIndi Indicator(int id, const std::vector<int>& values) {
    TechIndi indicator;
    indicator.Init(id);
    indicator.params = ParamsOf(values);
    return indicator;
}
