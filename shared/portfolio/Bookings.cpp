#include "shared/portfolio/Bookings.h"

#include "shared/db/DBAccess.h"
#include "shared/queries/QueryKit.h"

namespace portfolio {

SQLite::Database& OpenDatabase() {
    CDBAccess* access = GetDBAccess();
    if (!access)
        throw SQLite::Exception("The database cannot be opened.");
    return queries::OpenDatabase(*access);
}

std::optional<CTransTable> NewestBooking(SQLite::Database& database, int portfolioId, int symbolId,
                                         int64_t upTo) {
    return queries::SelectFirst<CTransTable>(database,
                                             "WHERE \"PortfolioID\" = ? AND \"SymbolID\" = ? AND "
                                             "\"TimeStamp\" <= ? ORDER BY \"TimeStamp\" DESC, rowid DESC",
                                             portfolioId, symbolId, upTo);
}

std::optional<std::string> QuoteTable(CDBAccess& access, int symbolId) {
    std::string name = access.GetQuoteTableName(symbolId);
    if (!db::TableExists(queries::OpenDatabase(access), name))
        return std::nullopt;
    return db::QuoteIdentifier(name);
}

} // namespace portfolio
