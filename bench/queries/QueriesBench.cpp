// What users wait for when a window opens: a chart loading a security's whole history, a list or
// monitor window loading the newest quote of each of its securities, and the per-row lookups of a
// list window. The database is a real file: 2,000 stocks on NYSE with 500 daily quotes each, and
// one of them with 10,000, in the table that the market's quote source names.
#include "bench/common/MarketDatabase.h"
#include "shared/db/DBAccess.h"
#include "shared/quotes/QuoteSeries.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSecurities = 2000;
constexpr int kQuotesEach = 500;
constexpr int kLongHistory = 10000; // about 40 years of trading days
constexpr int kLongSecurity = 1000;
constexpr int kDay = 86400;
constexpr int kFirstDay = 700000000;

// Every security's quotes end on the same day.
std::vector<CQuoteRec> QuotesOf(int symbolId) {
    const int count = symbolId == kLongSecurity ? kLongHistory : kQuotesEach;
    std::vector<CQuoteRec> quotes;
    for (int day = 0; day < count; ++day) {
        const double last = 20.0 + (day % 97) * 0.25;
        quotes.push_back(CQuoteRec{.TimeStamp = kFirstDay + (kLongHistory - count + day) * kDay,
                                   .Last = last,
                                   .Open = last - 0.1,
                                   .High = last + 0.5,
                                   .Low = last - 0.5,
                                   .Change = 0.1,
                                   .Vol = 1000000 + day});
    }
    return quotes;
}

// A database the size a user's grows to, made once for every benchmark.
bench::MarketDatabase& Bench() {
    static auto* bench = new bench::MarketDatabase(kSecurities, QuotesOf); // kept until the process ends
    return *bench;
}

void LoadLongHistory(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    CQuoteSeries series;
    for (auto _ : state) {
        series.Load(GetDBAccess(), kLongSecurity, 0, 0);
        benchmark::DoNotOptimize(series.GetQuotes());
    }
    if (series.GetCount() != kLongHistory)
        state.SkipWithError("wrong number of quotes");
    state.SetItemsProcessed(state.iterations() * kLongHistory);
}
BENCHMARK(LoadLongHistory)->Unit(benchmark::kMillisecond);

// The newest quote of every security, as a list window of all of them refreshes.
void LoadNewestQuoteOfEach(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    for (auto _ : state) {
        for (int id = 1; id <= kSecurities; ++id) {
            CQuoteSeries series;
            series.Load(GetDBAccess(), id, 1, 0);
            benchmark::DoNotOptimize(series.GetQuotes());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(LoadNewestQuoteOfEach)->Unit(benchmark::kMillisecond);

// What a list window asks of each of its rows besides the quotes.
void ListWindowRowLookups(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    CDBAccess& access = *GetDBAccess();
    for (auto _ : state) {
        for (int id = 1; id <= kSecurities; ++id) {
            benchmark::DoNotOptimize(access.GetName(id));
            benchmark::DoNotOptimize(access.GetSymbol(id));
            benchmark::DoNotOptimize(access.GetQuoteDataSource(id));
            benchmark::DoNotOptimize(access.GetQuoteTableName(id));
            benchmark::DoNotOptimize(access.HasAlerts(id));
        }
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(ListWindowRowLookups)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
