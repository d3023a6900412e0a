// A security list window of 2,000 stocks opening: each row's newest quote from the table that its
// market's quote source names, and the stock details of all of them. The database is a real file
// with 250 daily quotes per stock.
#include "bench/common/MarketDatabase.h"
#include "shared/db/DBAccess.h"
#include "shared/db/Sql.h"
#include "shared/lists/SecurityManager.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSecurities = 2000;
constexpr int kQuotesEach = 250; // a year of trading days
constexpr int kDay = 86400;
constexpr int kFirstDay = 700000000;

std::vector<CQuoteRec> QuotesOf(int symbolId) {
    std::vector<CQuoteRec> quotes;
    for (int day = 0; day < kQuotesEach; ++day)
        quotes.push_back(CQuoteRec{.TimeStamp = kFirstDay + day * kDay,
                                   .Last = 20.0 + (day % 97) * 0.25,
                                   .Change = 0.25,
                                   .Vol = 1000000 + day});
    return quotes;
}

// The market database with a StockDetail row for each stock, and the list of all of them.
class BenchDatabase {
public:
    BenchDatabase() {
        if (!market_.Ready())
            return;
        SQLite::Database& database = *GetDBAccess()->Database();
        db::WriteTransaction transaction(database);
        SQLite::Statement detail(
            database, "INSERT INTO StockDetail (SymbolID, \"P/E\", \"MktCap(M)\") VALUES (?, ?, ?)");
        for (int id = 1; id <= kSecurities; ++id) {
            detail.bind(1, id);
            detail.bind(2, 10.0 + id % 30);
            detail.bind(3, 100.0 * id);
            detail.exec();
            detail.reset();
        }
        transaction.commit();
        CSecurityManager(GetDBAccess()).ListSecurities(securities_, 2);
        ready_ = static_cast<int>(securities_.size()) == kSecurities;
    }
    bool Ready() const { return ready_; }
    const std::vector<SecurityInfo>& Securities() const { return securities_; }

private:
    bench::MarketDatabase market_{kSecurities, QuotesOf};
    std::vector<SecurityInfo> securities_;
    bool ready_ = false;
};

BenchDatabase& Bench() {
    static BenchDatabase* bench = new BenchDatabase(); // kept until the process ends
    return *bench;
}

void BuildQuoteRowsOfAllStocks(benchmark::State& state) {
    if (!Bench().Ready())
        return state.SkipWithError("no database");
    CSecurityManager manager(GetDBAccess());
    std::vector<QuoteRow> rows;
    for (auto _ : state) {
        if (manager.BuildQuoteRows(Bench().Securities(), 2, rows) != 1)
            return state.SkipWithError("BuildQuoteRows failed");
        benchmark::DoNotOptimize(rows.data());
    }
    if (rows.back().TimeStamp != kFirstDay + (kQuotesEach - 1) * kDay ||
        rows.back().MktCapM != 100.0 * kSecurities)
        state.SkipWithError("wrong rows");
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BuildQuoteRowsOfAllStocks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
