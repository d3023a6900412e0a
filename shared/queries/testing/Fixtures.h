#pragma once

#include <SQLiteCpp/Database.h>
#include <string>
#include <string_view>

// Test data from a few lines of text. The first line names the columns, each further line is one
// row; values are separated by "|" and trimmed. Values are bound as text and the column types of
// the schema turn them into numbers, so a table reads the way the program stored it:
//
//   AddRows(db, "Securities", R"(
//       SymbolID | Name      | Symbol | DataType | MarketID
//       1        | Acme Corp | ACM    | 2        | 1
//   )");
namespace queries::testing {

// Adds the rows to the table (made by the schema or by db::CreateQuoteTable). Throws on error.
void AddRows(SQLite::Database& database, std::string_view table, std::string_view text);

// Writes the text into folder/name, replacing the file. Throws on error.
void WriteFile(const std::string& folder, const std::string& name, std::string_view text);

} // namespace queries::testing
