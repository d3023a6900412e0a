#pragma once

#include "shared/quotes/Data.h"
#include "shared/quotes/Quote.h"

#include <cstdint>
#include <vector>

namespace trendtest {

constexpr int32_t kDay = 86400;
constexpr int32_t kFirstDay = 1700006400; // a midnight UTC in November 2023

// Daily quotes from closes given oldest first; the array comes back newest first, as the loaders
// hand it over. Quote i (oldest first) is at kFirstDay + i days with volume 1000 + i.
std::vector<Quote> DailyQuotes(const std::vector<double>& closesOldestFirst);

// The time of the i-th day, as series points carry it.
inline double Day(int i) {
    return static_cast<double>(kFirstDay + i * kDay);
}

// A series with one point per day from day `firstDay` on.
std::vector<Data> DailySeries(const std::vector<double>& values, int firstDay = 0);

std::vector<double> Values(const std::vector<Data>& series);
std::vector<double> Times(const std::vector<Data>& series);

} // namespace trendtest
