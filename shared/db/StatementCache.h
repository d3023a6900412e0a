#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>
#include <string>
#include <unordered_map>

namespace db {

// A statement lent for one use: bind, step, read. Releasing it (at the end of its scope) resets it
// and clears its bindings, so it holds no read open and the next user starts from nothing bound.
// It must be released before the connection it was prepared on closes.
class CachedStatement {
public:
    CachedStatement(CachedStatement&& other) noexcept;
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    CachedStatement& operator=(CachedStatement&&) = delete;
    ~CachedStatement();

    SQLite::Statement& operator*() const { return *statement_; }
    SQLite::Statement* operator->() const { return statement_; }

private:
    friend class StatementCache;
    CachedStatement(SQLite::Statement* statement, bool* inUse, std::unique_ptr<SQLite::Statement> owned)
        : statement_(statement), inUse_(inUse), owned_(std::move(owned)) {}

    SQLite::Statement* statement_;
    bool* inUse_;                              // the cache's mark, null for a statement of its own
    std::unique_ptr<SQLite::Statement> owned_; // set when the cached one was busy
};

// Prepared statements of one connection, keyed by their SQL text, so a query that runs again and
// again is prepared once. Meant for the statements whose text the code spells (with a table name
// at most), not for texts that vary with the data. One thread, like the connection it serves.
class StatementCache {
public:
    // The cached statement for the SQL, prepared on first use. While it is lent out (a nested
    // query of the same text) the caller gets a fresh statement that is finalized on release.
    // Throws SQLite::Exception when the SQL does not prepare; nothing is cached then.
    CachedStatement Prepare(SQLite::Database& database, const std::string& sql);
    // Finalizes every cached statement; none may be lent out.
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        SQLite::Statement statement;
        bool inUse = false;
    };
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;
};

} // namespace db
