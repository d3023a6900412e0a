// What the indicator window and the analysis summary wait for: each indicator computed with its
// signals, tips and advice at the default parameters over a daily quote history.
#include "analysis/indicators/TechIndi.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

// A random walk of daily closes with highs, lows and volumes, newest first, as the quote loader
// hands them over.
std::vector<Quote> DailyQuotes(size_t count) {
    std::mt19937 random(42);
    std::normal_distribution<double> move(0.0, 0.01);
    std::uniform_real_distribution<double> spread(0.0, 0.02);
    std::uniform_int_distribution<int64_t> volume(100000, 5000000);
    std::vector<Quote> quotes(count);
    double last = 50;
    for (size_t i = count; i-- > 0;) {
        last *= 1 + move(random);
        Quote& quote = quotes[i];
        quote.Last = last;
        quote.High = last * (1 + spread(random));
        quote.Low = last * (1 - spread(random));
        quote.Vol = volume(random);
        // The times only need to rise: a million days would not fit in 32-bit seconds.
        quote.TimeStamp = static_cast<int32_t>(946684800 + (count - 1 - i));
    }
    return quotes;
}

void ComputeWithAdvice(TechIndi& indicator, const std::vector<Quote>& quotes) {
    indicator.DoIt(&quotes);
    DataSeries signals;
    double level = 0;
    indicator.GetInOutSingnals(signals, level);
    benchmark::DoNotOptimize(signals.data());
    benchmark::DoNotOptimize(indicator.GetAdvice());
}

void AllTenIndicators(benchmark::State& state) {
    const std::vector<Quote> quotes = DailyQuotes(static_cast<size_t>(state.range(0)));
    TechIndi indicator;
    for (auto _ : state) {
        for (int id = 0; id < 10; ++id) {
            indicator.Init(id);
            ComputeWithAdvice(indicator, quotes);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AllTenIndicators)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void Macd(benchmark::State& state) {
    const std::vector<Quote> quotes = DailyQuotes(static_cast<size_t>(state.range(0)));
    TechIndi indicator;
    indicator.Init(1);
    for (auto _ : state) {
        ComputeWithAdvice(indicator, quotes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Macd)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
