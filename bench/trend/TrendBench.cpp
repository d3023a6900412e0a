/*
 * Times trend calculations over made-up price series: averages, bands and a fitted line for one
 * security, correlation and relative strength for a pair, and a forecast. DailyQuotes makes the
 * closes newest first, and DailySeries turns them round for the pair calculations, where a second
 * phase gives the other series its own shape. Inputs are built before the timed loop, and results
 * are made afresh in each pass. The pair benchmarks run at several lengths and fit their times to
 * linear growth.
 */
#include "analysis/trend/BLBand.h"
#include "analysis/trend/Cor.h"
#include "analysis/trend/Forecaster.h"
#include "analysis/trend/LSQ.h"
#include "analysis/trend/MA.h"
#include "analysis/trend/RSA.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kDay = 86400;
// The last of 20,000 stamps is 86400 + 19999 * 86400 = 1,728,000,000, below the limit of
// 2,147,483,647; the limit is reached after 24,855 days.
constexpr int32_t kFirstDay = kDay; // 20,000 days from here stay within 32-bit time stamps

// A wandering daily close series, newest first as the loaders hand it over.
std::vector<Quote> DailyQuotes(size_t count, double phase = 0) {
    std::vector<Quote> quotes(count);
    for (size_t i = 0; i < count; ++i) {
        // Filled from the back, so that time rises with i while the newest quote ends up first: of
        // three quotes, i = 0 goes to index 2 and i = 2 to index 0.
        Quote& q = quotes[count - 1 - i];
        const double x = static_cast<double>(i);
        // The two waves take off at most 13, so a close never falls below 37. The phase shifts
        // only the slow wave; the fast one and the rise are common to every series.
        q.Last = 50 + 10 * std::sin(x / 40 + phase) + 3 * std::sin(x / 7) + 0.01 * x;
        q.Vol = 100000 + static_cast<int64_t>(i % 997);
        q.TimeStamp = kFirstDay + static_cast<int32_t>(i) * kDay;
    }
    return quotes;
}

// The same closes as a series, oldest first.
std::vector<Data> DailySeries(size_t count, double phase) {
    // Time stamps do not depend on the phase, so two series of equal length match day for day.
    const auto quotes = DailyQuotes(count, phase);
    std::vector<Data> series;
    for (auto q = quotes.rbegin(); q != quotes.rend(); ++q)
        series.push_back({q->Last, static_cast<double>(q->TimeStamp)});
    return series;
}

// What a chart window computes when the user draws the whole trend set over one security.
void TrendSet(benchmark::State& state) {
    const auto quotes = DailyQuotes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // The calculators are made anew in each pass, so nothing kept from an earlier pass can
        // shorten the work.
        vxMA shortAverage;
        shortAverage.Init(&quotes);
        shortAverage.SetMA(5, -1, -1);
        vxMA longAverage;
        longAverage.Init(&quotes);
        longAverage.SetExpMA(21, -1, -1);
        vxMA smoothing;
        smoothing.Init(&quotes);
        std::vector<Data> smoothed;
        smoothing.ES_GetData(0.3, smoothed, -1, -1, -1);
        vxBLBand band;
        band.Init(&quotes);
        band.CalcData(10, 0.95);
        std::vector<Data> line;
        double percentOff = 0;
        vxLSQ lsq;
        lsq.Init(&quotes);
        lsq.CalcAB(line, percentOff);
        benchmark::DoNotOptimize(band.GetCurTip());
        benchmark::DoNotOptimize(percentOff);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TrendSet)->Arg(10000)->Unit(benchmark::kMillisecond);

// Doubling lengths around 10,000 points, so that the fit shows how the cost grows.
void SeriesLengths(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1250, 2500, 5000, 10000, 20000})
        b->Arg(n);
}

void Correlation(benchmark::State& state) {
    const auto base = DailySeries(static_cast<size_t>(state.range(0)), 0);
    const auto item = DailySeries(static_cast<size_t>(state.range(0)), 1);
    vxCor cor;
    for (auto _ : state) {
        // Declared inside the loop so that each pass starts with empty results; their allocation
        // is part of the measured time.
        std::vector<Data> sxx, syy, r;
        benchmark::DoNotOptimize(cor.GetCor(base, item, sxx, syy, r));
    }
    // Hands the fit its n; the times alone do not tell it the lengths.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Correlation)->Apply(SeriesLengths)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

void RelativeStrength(benchmark::State& state) {
    const auto base = DailySeries(static_cast<size_t>(state.range(0)), 0);
    const auto item = DailySeries(static_cast<size_t>(state.range(0)), 1);
    vxRSA rsa;
    for (auto _ : state) {
        std::vector<Data> ratios;
        benchmark::DoNotOptimize(rsa.GetRSA(base, item, ratios));
        // Works on the ratios that the call before has just filled, so the order matters.
        benchmark::DoNotOptimize(rsa.GetGenRSA(ratios));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RelativeStrength)->Apply(SeriesLengths)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

// The analysis summary's forecast: ten days ahead, every close in the model.
void Forecaster(benchmark::State& state) {
    const auto quotes = DailyQuotes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        vxForecaster model;
        model.SetDataSet(&quotes, -1, -1);
        benchmark::DoNotOptimize(model.DoIt(10, 0, 0));
    }
}
// The second length is five times the first, so a cost that grows linearly shows about five times
// the time.
BENCHMARK(Forecaster)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
