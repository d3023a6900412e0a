#include "shared/db/DBAccess.h"

#include "platform/paths/Paths.h"
#include "shared/db/Schema.h"
#include "shared/db/Sql.h"
#include "shared/settings/Settings.h"

#include <SQLiteCpp/Exception.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex instanceMutex;
std::unique_ptr<CDBAccess> instance;

std::unique_ptr<SQLite::Database> OpenConnection(const std::string& path) {
    auto database = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE, db::kBusyTimeoutMs);
    // Reading the schema proves that the file is a database (opening alone reads nothing).
    database->exec("SELECT count(*) FROM sqlite_schema");
    database->exec("PRAGMA foreign_keys = OFF");
    // A database made by the system is in WAL mode already; one that another program holds open
    // in the older journal mode cannot switch now and is used as it is.
    db::Attempt(0, [&] { return database->exec("PRAGMA journal_mode = WAL"); });
    return database;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int CDBAccess::Open(const std::string& path) {
    if (path == path_ && database_)
        return 1;
    path_ = path;
    statements_.Clear();
    database_.reset();
    // SQLite would take an empty path for a private temporary database: that is no database file.
    if (!path_.empty())
        database_ = db::Attempt(std::unique_ptr<SQLite::Database>(), [&] { return OpenConnection(path_); });
    return database_ ? 1 : 0;
}

int CDBAccess::HasScheduleTable() {
    if (!database_)
        return 0;
    return db::Attempt(false, [&] { return db::TableExists(*database_, "Schedule"); }) ? 1 : 0;
}

db::CachedStatement CDBAccess::Prepare(const std::string& sql) {
    if (!database_)
        throw SQLite::Exception("no database is open");
    return statements_.Prepare(*database_, sql);
}

CDBAccess* GetDBAccess() {
    std::lock_guard lock(instanceMutex);
    if (instance)
        return instance.get();
    bool isDefault = false;
    std::string path = GetDatabasePath(&isDefault);
    // The first start makes the default database; a database named in the settings must exist.
    if (isDefault && access(path.c_str(), F_OK) != 0 && platform::MakeFolders(FolderOf(path), 0700))
        db::CreateDatabase(path);
    auto opened = std::make_unique<CDBAccess>();
    if (opened->Open(path) == 0)
        return nullptr;
    instance = std::move(opened);
    return instance.get();
}

namespace db::testing {

// Forgets the process's database object, so that the next GetDBAccess starts afresh.
void ResetDBAccess() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

} // namespace db::testing
