#pragma once

#include <SQLiteCpp/Database.h>
#include <string>
#include <string_view>

// The fixed tables of the database and the quote and list tables that the load agent adds on
// demand. docs/storage.md explains the choices (types, case, indexes, keys).
namespace db {

// Makes the database at the path ready: a missing file is built complete under a temporary name
// in its folder and then put in place, so the path never names a half-made database; an existing
// database gets the fixed tables it lacks. The folder must exist. False on any error.
bool CreateDatabase(const std::string& path);

// Creates the fixed tables and indexes that are missing, in one write transaction. Throws
// SQLite::Exception.
void CreateFixedTables(SQLite::Database& database);

// A daily quote table as the load agent adds it: SymbolID and TimeStamp as integers, the prices
// and Vol as DOUBLE. False when the name is not a plain identifier or on a database error; true
// also when it already exists.
bool CreateQuoteTable(SQLite::Database& database, std::string_view name);

// A list table as the load agent adds it: Name, Url and Category at most 64 characters, Symbol at
// most 20; a longer text fails its row. False as for CreateQuoteTable.
bool CreateListTable(SQLite::Database& database, std::string_view name);

} // namespace db
