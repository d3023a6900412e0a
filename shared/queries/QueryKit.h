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

// The first row of "SELECT ... FROM <the record's table> <tail>", or nullopt when there is none;
// the statement comes from the object's cache. The tail orders the rows where "first" matters.
template <class Rec, class... Values>
std::optional<Rec> SelectFirst(CDBAccess& access, std::string_view tail, const Values&... values) {
    auto query = access.Prepare(db::SelectSql<Rec>() + " " + std::string(tail) + " LIMIT 1");
    db::BindValues(*query, values...);
    if (!query->executeStep())
        return std::nullopt;
    return db::ReadRecord<Rec>(*query);
}

// Runs a statement that changes rows, with its values bound in order; the number of rows changed.
template <class... Values>
int Execute(SQLite::Database& database, const std::string& sql, const Values&... values) {
    SQLite::Statement statement(database, sql);
    db::BindValues(statement, values...);
    return statement.exec();
}

} // namespace queries
