#pragma once

#include <SQLiteCpp/Database.h>
#include <memory>
#include <string>

// The process-wide database object: the path of the database file and the one open database on
// which every query of the process runs. Each process uses it from one thread. Query operations
// follow the conventions of shared/db/Sql.h and bind rows through the records of shared/db/records/.
class CDBAccess {
public:
    CDBAccess() = default;
    ~CDBAccess() = default; // closes the database
    CDBAccess(const CDBAccess&) = delete;
    CDBAccess& operator=(const CDBAccess&) = delete;

    // Opens the database file at the path; 1 when it is open there, 0 on any error. An existing
    // file only: a missing one is never created. A new path is stored first and closes the open
    // database; the same path while open does nothing. After a failure no database is open and the
    // path stays stored. The connection runs in WAL mode with a 5 s busy time-out and foreign keys
    // off.
    int Open(const std::string& path);

    // 1 when the database has a table Schedule (the check that the file is of the expected kind),
    // else 0, also when no database is open.
    int HasScheduleTable();

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return database_ != nullptr; }
    // The open database; null when none is open.
    SQLite::Database* Database() { return database_.get(); }

private:
    std::string path_;
    std::unique_ptr<SQLite::Database> database_;
};

// The process's database object, opened on first use on GetDatabasePath(). When no DSN22 is set
// and the default database is missing, it is created first. Null when the file cannot be opened;
// the next call then tries again from the start. Never closed or reopened once it opened.
CDBAccess* GetDBAccess();
