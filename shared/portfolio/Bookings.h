#pragma once

#include "shared/db/records/TransTable.h"

#include <SQLiteCpp/Database.h>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

class CDBAccess;

// Inside the portfolio library only: the reads that the bookkeeping, the valuation and the value
// series share. Everything here throws SQLite::Exception on a database error.
namespace portfolio {

// The process's database object; throws when there is none.
CDBAccess& Access();
// The open database of the process's database object; throws when there is none.
SQLite::Database& OpenDatabase();

// The newest booking of the security in the portfolio at or before upTo. Of bookings with the same
// time the one made last is the newer: it carries the position that includes the other.
std::optional<CTransTable> NewestBooking(CDBAccess& access, int portfolioId, int symbolId,
                                         int64_t upTo = std::numeric_limits<int32_t>::max());

// The security's daily quote table, quoted for SQL; nullopt while the table does not exist (the
// load agent makes a market's table with its first quotes), which reads as no quotes.
std::optional<std::string> QuoteTable(CDBAccess& access, int symbolId);

} // namespace portfolio
