#pragma once

#include "shared/db/DBAccess.h"
#include "shared/db/Record.h"

#include <SQLiteCpp/Exception.h>
#include <optional>
#include <string>
#include <string_view>

// What the query operations of CDBAccess share. Everything here throws SQLite::Exception; each
// operation turns that into its failure value with db::Attempt.
namespace queries {

// The open database of the object; throws when none is open, so an operation on a closed object
// gives its error result.
inline SQLite::Database& OpenDatabase(CDBAccess& access) {
    if (!access.Database())
        throw SQLite::Exception("no database is open");
    return *access.Database();
}

// The first row of "SELECT ... FROM <the record's table> <tail>", or nullopt when there is none.
// The tail orders the rows where "first" matters.
template <class Rec, class... Values>
std::optional<Rec> SelectFirst(SQLite::Database& database, std::string_view tail, const Values&... values) {
    auto rows = db::SelectRecords<Rec>(database, db::QuoteName(Rec::Table), std::string(tail) + " LIMIT 1",
                                       values...);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Runs a statement that changes rows, with its values bound in order; the number of rows changed.
template <class... Values>
int Execute(SQLite::Database& database, const std::string& sql, const Values&... values) {
    SQLite::Statement statement(database, sql);
    int index = 1;
    (db::BindValue(statement, index++, values), ...);
    return statement.exec();
}

} // namespace queries
