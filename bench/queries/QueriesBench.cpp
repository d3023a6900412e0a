// What users wait for when a window opens: a chart loading a security's whole history, a list or
// monitor window loading the newest quote of each of its securities, and the per-row lookups of a
// list window. The database is a real file: 2,000 stocks on NYSE with 500 daily quotes each, and
// one of them with 10,000, in the table that the market's quote source names.
#include "shared/db/DBAccess.h"
#include "shared/db/Schema.h"
#include "shared/db/Sql.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/quotes/QuoteSeries.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kSecurities = 2000;
constexpr int kQuotesEach = 500;
constexpr int kLongHistory = 10000; // about 40 years of trading days
constexpr int kLongSecurity = 1000;
constexpr int kDay = 86400;
constexpr int kFirstDay = 700000000;

// A database the size a user's grows to, made once for every benchmark.
class BenchDatabase {
public:
    BenchDatabase() {
        std::string path = environment_.Root().File("Bench.db");
        if (!db::testing::MakeDatabase(path) || !db::testing::UseDatabase(path) || !GetDBAccess())
            return;
        SQLite::Database& database = *GetDBAccess()->Database();
        db::CreateQuoteTable(database, "NyseQuote");
        db::WriteTransaction transaction(database);
        database.exec("INSERT INTO DataSourceDictionary (SecurityType, InformationType, MarketID, SubID, "
                      "SubInformationName, CategoryName) VALUES (2, 0, 1, 0, 'NYSE quotes', 'NYSE')");
        SQLite::Statement security(database,
                                   "INSERT INTO Securities (Name, Symbol, DataType, MarketID, SubID) "
                                   "VALUES (?, ?, 2, 1, 0)");
        SQLite::Statement quote(database,
                                "INSERT INTO NyseQuote (SymbolID, TimeStamp, Last, Open, High, Low, "
                                "Change, Vol) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (int id = 1; id <= kSecurities; ++id) {
            security.bind(1, "Security " + std::to_string(id));
            security.bind(2, "S" + std::to_string(id));
            security.exec();
            security.reset();
            int count = id == kLongSecurity ? kLongHistory : kQuotesEach;
            for (int day = 0; day < count; ++day) {
                double last = 20.0 + (day % 97) * 0.25;
                quote.bind(1, id);
                quote.bind(2, kFirstDay + (kLongHistory - count + day) * kDay);
                quote.bind(3, last);
                quote.bind(4, last - 0.1);
                quote.bind(5, last + 0.5);
                quote.bind(6, last - 0.5);
                quote.bind(7, 0.1);
                quote.bind(8, static_cast<int64_t>(1000000 + day));
                quote.exec();
                quote.reset();
            }
        }
        transaction.commit();
        ready_ = true;
    }
    bool Ready() const { return ready_; }

private:
    db::testing::IsolatedEnvironment environment_;
    bool ready_ = false;
};

BenchDatabase& Bench() {
    static BenchDatabase* bench = new BenchDatabase(); // kept until the process ends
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
