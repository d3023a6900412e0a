// A security list window of 2,000 stocks opening: each row's newest quote from the table that its
// market's quote source names, and the stock details of all of them. The database is a real file
// with 250 daily quotes per stock.
#include "shared/db/DBAccess.h"
#include "shared/db/Schema.h"
#include "shared/db/Sql.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/lists/SecurityManager.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSecurities = 2000;
constexpr int kQuotesEach = 250; // a year of trading days
constexpr int kDay = 86400;
constexpr int kFirstDay = 700000000;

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
        SQLite::Statement detail(
            database, "INSERT INTO StockDetail (SymbolID, \"P/E\", \"MktCap(M)\") VALUES (?, ?, ?)");
        SQLite::Statement quote(database, "INSERT INTO NyseQuote (SymbolID, TimeStamp, Last, Change, Vol) "
                                          "VALUES (?, ?, ?, ?, ?)");
        for (int id = 1; id <= kSecurities; ++id) {
            security.bind(1, "Security " + std::to_string(id));
            security.bind(2, "S" + std::to_string(id));
            security.exec();
            security.reset();
            detail.bind(1, id);
            detail.bind(2, 10.0 + id % 30);
            detail.bind(3, 100.0 * id);
            detail.exec();
            detail.reset();
            for (int day = 0; day < kQuotesEach; ++day) {
                quote.bind(1, id);
                quote.bind(2, kFirstDay + day * kDay);
                quote.bind(3, 20.0 + (day % 97) * 0.25);
                quote.bind(4, 0.25);
                quote.bind(5, static_cast<int64_t>(1000000 + day));
                quote.exec();
                quote.reset();
            }
        }
        transaction.commit();
        CSecurityManager(GetDBAccess()).ListSecurities(securities_, 2);
        ready_ = static_cast<int>(securities_.size()) == kSecurities;
    }
    bool Ready() const { return ready_; }
    const std::vector<SecurityInfo>& Securities() const { return securities_; }

private:
    db::testing::IsolatedEnvironment environment_;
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
