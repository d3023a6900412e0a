#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

class CDBAccess;

// The conventions every query of the system follows on SQLite:
// - every statement is prepared and its values are bound, never pasted into the SQL text;
// - a table name that comes from data (the definition file, a lookup) passes QuoteIdentifier;
//   names that the code itself spells go through QuoteName ("P/E", "Group");
// - an operation that writes more than one row holds a WriteTransaction, so a failure leaves
//   nothing half-done;
// - an operation turns every database error into its failure value without a message (Attempt).
// The functions here throw SQLite::Exception like SQLiteCpp itself; Attempt is the one place that
// turns exceptions into results.
namespace db {

// How long a statement waits for another program's lock before it fails.
inline constexpr int kBusyTimeoutMs = 5000;

// [A-Za-z_][A-Za-z0-9_]*
bool IsPlainIdentifier(std::string_view name);

// The name between double quotes with inner double quotes doubled: safe for any name.
std::string QuoteName(std::string_view name);

// A name from data, quoted; nullopt unless it is a plain identifier.
std::optional<std::string> QuoteIdentifier(std::string_view name);

// BEGIN IMMEDIATE: takes the write lock at once, so two writers never deadlock halfway; rolls
// back unless Commit() was called.
class WriteTransaction : public SQLite::Transaction {
public:
    explicit WriteTransaction(SQLite::Database& database)
        : SQLite::Transaction(database, SQLite::TransactionBehavior::IMMEDIATE) {}
};

// Runs work() and returns its result, or failure when it throws (a database error, or memory).
template <class Result, class Work> Result Attempt(Result failure, Work&& work) noexcept {
    try {
        return work();
    } catch (const std::exception&) {
        return failure;
    }
}

// True when a table of exactly that name (byte for byte) exists. The second asks through the
// object's statement cache, for lookups that repeat.
bool TableExists(SQLite::Database& database, std::string_view name);
bool TableExists(CDBAccess& access, std::string_view name);

} // namespace db
