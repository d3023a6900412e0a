#include "shared/db/StatementCache.h"

namespace db {

CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : statement_(other.statement_), inUse_(other.inUse_), owned_(std::move(other.owned_)) {
    other.statement_ = nullptr;
    other.inUse_ = nullptr;
}

CachedStatement::~CachedStatement() {
    if (!inUse_)
        return; // moved from, or a statement of its own that goes with owned_
    // tryReset: after a failed step, reset reports that failure again, and nothing may throw here.
    statement_->tryReset();
    statement_->clearBindings();
    *inUse_ = false;
}

CachedStatement StatementCache::Prepare(SQLite::Database& database, const std::string& sql) {
    auto found = entries_.find(sql);
    if (found == entries_.end()) {
        // Prepared before it enters the map, so SQL that fails leaves no entry behind.
        auto entry = std::make_unique<Entry>(Entry{SQLite::Statement(database, sql)});
        found = entries_.emplace(sql, std::move(entry)).first;
    }
    Entry& entry = *found->second;
    if (entry.inUse) {
        auto own = std::make_unique<SQLite::Statement>(database, sql);
        SQLite::Statement* statement = own.get();
        return CachedStatement(statement, nullptr, std::move(own));
    }
    entry.inUse = true;
    return CachedStatement(&entry.statement, &entry.inUse, nullptr);
}

} // namespace db
