/*
 * Loads and replaces the user's list of web resources. Both functions return -1 without a database
 * object, and db::Attempt turns a database exception into -1 as well.
 */
#include "shared/queries/UrlTable.h"

#include "shared/db/records/URLRec.h"
#include "shared/queries/QueryKit.h"

int LoadUrlTable(CDBAccess* database, std::vector<UrlEntry>& entries) {
    if (!database)
        return -1;
    return db::Attempt(-1, [&] {
        auto rows = db::SelectRecords<URLRec>(queries::OpenDatabase(*database), db::QuoteName(URLRec::Table),
                                              "ORDER BY rowid");
        for (const URLRec& row : rows)
            entries.emplace_back(row.Name, row.URL, row.Type);
        return 0;
    });
}

int SaveUrlTable(CDBAccess* database, const std::vector<UrlEntry>& entries) {
    if (!database)
        return -1;
    // One transaction: a failure halfway must not leave the user's list half-written.
    return db::Attempt(-1, [&] {
        SQLite::Database& sqlite = queries::OpenDatabase(*database);
        db::WriteTransaction transaction(sqlite);
        // Emptying the table first means the new rows get rowids in list order, and LoadUrlTable
        // sorts by rowid to give that order back.
        queries::Execute(sqlite, "DELETE FROM \"URL\"");
        for (const UrlEntry& entry : entries)
            db::InsertRecord(sqlite, URLRec{entry.name, entry.URL, 0});
        transaction.commit();
        return 0;
    });
}
