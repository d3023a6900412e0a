/*
 * Carries alert conditions between memory and the Doom table. Load, Add and Delete each run inside
 * db::Attempt, so a failure, including the exception thrown when no database is set, comes back as
 * null or 0. SetDatabase has to come first, and since the list keeps just the pointer, the
 * database object must outlive its use here.
 */
#include "shared/alerts/AlertList.h"

#include "shared/db/DBAccess.h"
#include "shared/db/Record.h"
#include "shared/db/records/DoomRec.h"

#include <stdexcept>

namespace {

SQLite::Database& Open(CDBAccess* db) {
    if (!db || !db->Database())
        throw std::runtime_error("no database");
    return *db->Database();
}

// Values are matched by position, so they must follow the member order of CAlertCondition; two
// swapped int16_t fields would still compile.
CAlertCondition FromRow(const DoomRec& row) {
    return CAlertCondition{row.name,      row.SecID, row.value,  row.valuetype,
                           row.condition, row.ID,    row.method, row.address};
}

DoomRec ToRow(const CAlertCondition& c) {
    DoomRec row;
    row.name = c.name;
    row.SecID = c.SecID;
    row.value = c.value;
    row.valuetype = c.valuetype;
    row.condition = c.condition;
    row.ID = c.ID;
    row.method = c.method;
    row.address = c.address;
    return row;
}

} // namespace

int CAlertList::SetDatabase(CDBAccess* db) {
    db_ = db;
    return 1;
}

const std::vector<CAlertCondition>* CAlertList::Load(int32_t secID) {
    conditions_.clear();
    return db::Attempt<const std::vector<CAlertCondition>*>(nullptr, [&] {
        std::string sql = db::SelectSql<DoomRec>();
        if (secID > 0)
            sql += " WHERE " + db::QuoteName("SecID") + " = ?";
        SQLite::Statement select(Open(db_), sql + " ORDER BY rowid");
        // Bound under the same test that added the placeholder.
        if (secID > 0)
            select.bind(1, secID);
        std::vector<CAlertCondition> loaded;
        while (select.executeStep())
            loaded.push_back(FromRow(db::ReadRecord<DoomRec>(select)));
        // Moved in after the last row, so an error halfway leaves conditions_ empty, not partly
        // filled.
        conditions_ = std::move(loaded);
        return &conditions_;
    });
}

int CAlertList::Add(const CAlertCondition& condition) {
    return db::Attempt(0, [&] {
        db::InsertRecord(Open(db_), ToRow(condition));
        return 1;
    });
}

int CAlertList::Delete(int32_t id) {
    return db::Attempt(0, [&] {
        SQLite::Statement remove(Open(db_), "DELETE FROM " + db::QuoteName(DoomRec::Table) + " WHERE " +
                                                db::QuoteName("ID") + " = ?");
        remove.bind(1, id);
        return remove.exec() > 0 ? 1 : 0;
    });
}
