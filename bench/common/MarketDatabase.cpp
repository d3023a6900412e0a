/*
 * Fills a new database file with one stock market, its securities and their quotes, all within the
 * constructor. The file is made and opened first; then the quote table is created, and the rows go
 * in under one transaction, during which the caller's quote function runs once per security. The
 * ready flag turns true only after the commit, so an early return or a database error leaves it
 * false.
 */
#include "bench/common/MarketDatabase.h"

#include "shared/db/Schema.h"
#include "shared/db/Sql.h"

#include <SQLiteCpp/Statement.h>
#include <string>

namespace bench {

MarketDatabase::MarketDatabase(int securities,
                               const std::function<std::vector<CQuoteRec>(int symbolId)>& quotesOf) {
    const std::string path = environment_.Root().File("Bench.db");
    if (!db::testing::MakeDatabase(path) || !db::testing::UseDatabase(path) || !GetDBAccess())
        return;
    // A database error leaves the benchmarks without data; they report that and measure nothing.
    ready_ = db::Attempt(false, [&] {
        SQLite::Database& database = *GetDBAccess()->Database();
        db::CreateQuoteTable(database, "NyseQuote");
        db::WriteTransaction transaction(database);
        database.exec("INSERT INTO DataSourceDictionary (SecurityType, InformationType, MarketID, SubID, "
                      "SubInformationName, CategoryName) VALUES (2, 0, 1, 0, 'NYSE quotes', 'NYSE')");
        SQLite::Statement security(database,
                                   "INSERT INTO Securities (Name, Symbol, DataType, MarketID, SubID) "
                                   "VALUES (?, ?, 2, 1, 0)");
        // The eight placeholders must match the number of columns that ColumnList gives for
        // CQuoteRec.
        SQLite::Statement quote(database, "INSERT INTO \"NyseQuote\" (" + db::ColumnList<CQuoteRec>() +
                                              ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // The Securities insert names no SymbolID, so the quotes belong to their security only
        // because a new table numbers its rows 1, 2, 3 in insertion order.
        for (int id = 1; id <= securities; ++id) {
            security.bind(1, "Security " + std::to_string(id));
            security.bind(2, "S" + std::to_string(id));
            security.exec();
            // A statement that has run must be reset before it can be bound and run again.
            security.reset();
            for (CQuoteRec row : quotesOf(id)) {
                row.SymbolID = id;
                db::BindRecord(quote, row);
                quote.exec();
                quote.reset();
            }
        }
        transaction.commit();
        return true;
    });
}

} // namespace bench
