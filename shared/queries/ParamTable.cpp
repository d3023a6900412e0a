/*
 * Moves parameter items between memory and the VXParams table. Each operation returns 0 at once
 * without a database object, and db::Attempt turns an exception from the database into the same 0.
 * A type below 0 widens deleting and loading to the whole table.
 */
#include "shared/queries/ParamTable.h"

#include "shared/db/records/VXParamRec.h"
#include "shared/queries/QueryKit.h"

int CParamItem::Save(CDBAccess* database) const {
    if (!database)
        return 0;
    return db::Attempt(0, [&] {
        // The values go in by position, in the record's order and not that of CParamItem. The
        // leading 0 stands in the ID's place, so the item's own ID is not used.
        VXParamRec row{0, Type, Group, Parent, Name, Value, Desc, Ref1, Ref2, Ref3};
        db::InsertRecord(queries::OpenDatabase(*database), row);
        return 1;
    });
}

int CParamTable::DeleteByType(int type) {
    if (!database_)
        return 0;
    return db::Attempt(0, [&] {
        SQLite::Database& database = queries::OpenDatabase(*database_);
        if (type < 0)
            queries::Execute(database, "DELETE FROM \"VXParams\"");
        else
            queries::Execute(database, "DELETE FROM \"VXParams\" WHERE \"Type\" = ?", type);
        return 1;
    });
}

int CParamTable::LoadByType(std::vector<CParamItem>& items, int type) {
    if (!database_)
        return 0;
    return db::Attempt(0, [&] {
        SQLite::Database& database = queries::OpenDatabase(*database_);
        std::vector<VXParamRec> rows =
            type < 0
                ? db::SelectRecords<VXParamRec>(database, db::QuoteName(VXParamRec::Table), "ORDER BY \"ID\"")
                : db::SelectRecords<VXParamRec>(database, db::QuoteName(VXParamRec::Table),
                                                "WHERE \"Type\" = ? ORDER BY \"ID\"", type);
        for (const VXParamRec& row : rows)
            items.push_back(CParamItem{row.Name, row.Value, row.ID, row.Type, row.Ref1, row.Ref2, row.Ref3,
                                       row.Desc, row.Group, row.Parent});
        return 1;
    });
}
