// What the portfolio reports wait for: the daily value series of a portfolio of 20 holdings over
// 10 years of daily quotes, its value at risk over one and ten days, its Sharpe-style ratio, and
// the valuation as of one time that the value chart repeats for every day. The database is a real
// file; the stocks' quotes are in the table that their market's quote source names.
#include "bench/common/MarketDatabase.h"
#include "shared/db/DBAccess.h"
#include "shared/portfolio/Portfolio.h"
#include "shared/portfolio/PortfolioManager.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kHoldings = 20;
constexpr int kYears = 10;
constexpr int kDay = 86400;
constexpr int kFirstDay = 1104580800; // Saturday 1 January 2005, 12:00 UTC
constexpr int kCalendarDays = kYears * 365 + 2;
constexpr int kUntil = kFirstDay + kCalendarDays * kDay;

// Closes on weekdays only (day 0 is a Saturday), so the walk repeats Friday's price over each
// weekend; the first close is on day 2.
bool IsTradingDay(int day) {
    int weekday = (day + 5) % 7; // 0 Monday
    return weekday < 5;
}

std::vector<CQuoteRec> QuotesOf(int symbolId) {
    std::vector<CQuoteRec> quotes;
    for (int day = 0; day < kCalendarDays; ++day)
        if (IsTradingDay(day))
            quotes.push_back(CQuoteRec{.TimeStamp = kFirstDay + day * kDay + 4 * 3600,
                                       .Last = 20.0 + symbolId + (day * (symbolId + 3) % 101) * 0.25});
    return quotes;
}

// The market database with one portfolio holding each of its stocks, bought on successive days.
class BenchDatabase {
public:
    BenchDatabase() {
        setenv("TZ", "UTC", 1); // the calendar days of the value series are UTC days
        if (!market_.Ready())
            return;
        PortfolioManager& manager = GetPortfolioManager();
        portfolio_ = manager.NewPortfolio("Twenty", kFirstDay, 1000000, "", "$");
        for (int id = 1; id <= kHoldings; ++id)
            manager.Buy(portfolio_, id, 25.0, 1000.0 * id, 10, kFirstDay + id * kDay, "");
        ready_ = portfolio_ > 0;
    }
    bool Ready() const { return ready_; }
    int PortfolioId() const { return portfolio_; }

private:
    bench::MarketDatabase market_{kHoldings, QuotesOf};
    int portfolio_ = -1;
    bool ready_ = false;
};

BenchDatabase& Bench() {
    static BenchDatabase* bench = new BenchDatabase(); // kept until the process ends
    return *bench;
}

void PortfolioValueSeries(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    std::vector<double> values;
    for (auto _ : state) {
        GetDBAccess()->BuildValueSeries(Bench().PortfolioId(), values, kUntil, true);
        benchmark::DoNotOptimize(values.data());
    }
    if (values.size() != kCalendarDays - 2)
        state.SkipWithError("wrong number of days");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(PortfolioValueSeries)->Unit(benchmark::kMillisecond);

void PortfolioValueAtRisk(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    const int days = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDBAccess()->ValueAtRisk(Bench().PortfolioId(), 0.95, days, kUntil, true));
}
BENCHMARK(PortfolioValueAtRisk)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void PortfolioSharpeRatio(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDBAccess()->SharpeRatio(Bench().PortfolioId(), kUntil, true));
}
BENCHMARK(PortfolioSharpeRatio)->Unit(benchmark::kMillisecond);

// One day of the value chart: the portfolio with its 20 holdings as of a time.
void PortfolioValuation(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    Portfolio portfolio;
    for (auto _ : state) {
        portfolio.Load(Bench().PortfolioId(), kFirstDay + 2000 * kDay);
        benchmark::DoNotOptimize(portfolio.Value());
    }
    if (portfolio.Holdings().size() != kHoldings)
        state.SkipWithError("wrong number of holdings");
}
BENCHMARK(PortfolioValuation)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
