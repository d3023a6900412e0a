/*
 * Checks and quotes table names for SQL text and looks tables up in SQLite's own catalogue.
 * QuoteIdentifier lets only plain identifiers through to QuoteName, and both TableExists overloads
 * share one query and differ in where its statement comes from.
 */
#include "shared/db/Sql.h"

#include "shared/db/DBAccess.h"

#include <SQLiteCpp/Statement.h>

namespace db {

namespace {

constexpr const char* kTableExists = "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?";

bool FindsTable(SQLite::Statement& query, std::string_view name) {
    query.bind(1, std::string(name));
    return query.executeStep();
}

} // namespace

bool IsPlainIdentifier(std::string_view name) {
    auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !isStart(name[0]))
        return false;
    for (char c : name.substr(1))
        if (!isStart(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

std::string QuoteName(std::string_view name) {
    std::string quoted = "\"";
    // Doubling is how SQL escapes a quote inside a quoted name: a"b becomes "a""b".
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::optional<std::string> QuoteIdentifier(std::string_view name) {
    if (!IsPlainIdentifier(name))
        return std::nullopt;
    return QuoteName(name);
}

bool TableExists(SQLite::Database& database, std::string_view name) {
    SQLite::Statement query(database, kTableExists);
    return FindsTable(query, name);
}

bool TableExists(CDBAccess& access, std::string_view name) {
    // The object Prepare returns lives until the end of this expression, so FindsTable finishes
    // before it goes.
    return FindsTable(*access.Prepare(kTableExists), name);
}

} // namespace db
