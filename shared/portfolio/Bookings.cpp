/*
 * Fetches what the rest of the library reads from: the process's database object, the newest
 * matching booking row, and a quote table's name ready to paste into SQL.
 */
#include "shared/portfolio/Bookings.h"

#include "shared/db/DBAccess.h"
#include "shared/queries/QueryKit.h"

namespace portfolio {

CDBAccess& Access() {
    CDBAccess* access = GetDBAccess();
    // Thrown rather than returned as null, so callers running under Reported end with their
    // failure value.
    if (!access)
        throw SQLite::Exception("The database cannot be opened.");
    return *access;
}

SQLite::Database& OpenDatabase() {
    return queries::OpenDatabase(Access());
}

std::optional<CTransTable> NewestBooking(CDBAccess& access, int portfolioId, int symbolId, int64_t upTo) {
    return queries::SelectFirst<CTransTable>(access,
                                             "WHERE \"PortfolioID\" = ? AND \"SymbolID\" = ? AND "
                                             "\"TimeStamp\" <= ? ORDER BY \"TimeStamp\" DESC, rowid DESC",
                                             portfolioId, symbolId, upTo);
}

std::optional<std::string> QuoteTable(CDBAccess& access, int symbolId) {
    std::string name = access.GetQuoteTableName(symbolId);
    // A table name cannot be bound as a parameter, so it is checked and quoted here.
    if (!db::TableExists(access, name))
        return std::nullopt;
    return db::QuoteIdentifier(name);
}

} // namespace portfolio
