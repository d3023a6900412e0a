// Data sources by name, for the data-source dialogs.
#include "shared/db/records/DataSourceDictionaryRec.h"
#include "shared/queries/QueryKit.h"

#include <algorithm>

namespace {

using Source = CDataSourceDictionaryRec;

// Information types whose sources are told apart by their sub-type or name.
bool IsNotificationOrInformation(int informationType) {
    // 4 is listed as "Notification" and 5 as "Information"; ListInformationNames and
    // ListInformationSubNames below use the same pair, so the three must change together.
    return informationType == 4 || informationType == 5;
}

// The sources of a category, and of a sub-category when one is given, in row order; further
// conditions with their values follow in extraWhere.
template <class... Values>
std::vector<Source> SourcesOfCategory(CDBAccess& access, int securityType, const std::string& category,
                                      const std::string& subCategory, std::string extraWhere,
                                      const Values&... values) {
    // extraWhere is pasted between the fixed conditions and the ORDER BY, so it must be empty or
    // start with " AND ". Its placeholders come after the fixed ones, and values must therefore
    // follow in the same order and number.
    SQLite::Database& database = queries::OpenDatabase(access);
    const char* order = " ORDER BY \"DataSourceID\"";
    // An empty sub-category means no restriction; it does not look for rows whose sub-category is
    // blank.
    if (subCategory.empty())
        return db::SelectRecords<Source>(database, db::QuoteName(Source::Table),
                                         "WHERE \"SecurityType\" = ? AND \"CategoryName\" = ?" + extraWhere +
                                             order,
                                         securityType, category, values...);
    return db::SelectRecords<Source>(
        database, db::QuoteName(Source::Table),
        "WHERE \"SecurityType\" = ? AND \"CategoryName\" = ? AND \"SubCategoryName\" = ?" + extraWhere +
            order,
        securityType, category, subCategory, values...);
}

std::optional<Source> SourceById(CDBAccess& access, int dataSourceId) {
    // An empty optional means that no row has this id, which the two lookups by id turn into -1.
    return queries::SelectFirst<Source>(access, "WHERE \"DataSourceID\" = ?", dataSourceId);
}

void AppendDistinct(std::vector<std::string>& names, const std::string& name) {
    // The linear search keeps the names in the order they first appear, which a sorted set would
    // lose. The comparison is exact, so names that differ only in case both stay.
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// Clears the list and fills it with the distinct values that pick gives for the rows; on error the
// names appended before it stay.
template <class Read, class Pick>
void ListDistinct(std::vector<std::string>& names, Read&& read, Pick&& pick) {
    // Clearing comes before the read, so a read that fails leaves an empty list rather than the
    // names of an earlier call.
    names.clear();
    // The result is dropped, so the caller cannot tell an error from a list without entries.
    db::Attempt(0, [&] {
        // read is called inside the attempt so that its errors are handled there too. pick returns
        // a pointer, null to skip the row; it may point into the row, so the name is copied before
        // the loop moves on.
        for (const Source& row : read())
            if (const std::string* name = pick(row))
                AppendDistinct(names, *name);
        return 0;
    });
}

} // namespace

// Returns the id of the first matching source, or -1 when there is none. For types 4 and 5 the
// sub-information name has to match as well; for other types it is ignored, so a call with type 2
// finds the same source whatever name is passed.
int CDBAccess::FindDataSourceByCategory(int securityType, const std::string& category,
                                        const std::string& subCategory, int informationType,
                                        const std::string& subInformationName) {
    return db::Attempt(-1, [&] {
        std::vector<Source> rows =
            IsNotificationOrInformation(informationType)
                ? SourcesOfCategory(*this, securityType, category, subCategory,
                                    " AND \"InformationType\" = ? AND \"SubInformationName\" = ?",
                                    informationType, subInformationName)
                : SourcesOfCategory(*this, securityType, category, subCategory,
                                    " AND \"InformationType\" = ?", informationType);
        // Rows come in order of DataSourceID, so the lowest id wins when several sources match.
        return rows.empty() ? -1 : rows.front().DataSourceID;
    });
}

int CDBAccess::GetDataSource(int dataSourceId, int& securityType, std::string& category,
                             std::string& subCategory, int& informationType,
                             std::string& subInformationName) {
    return db::Attempt(-1, [&] {
        auto row = SourceById(*this, dataSourceId);
        if (!row)
            return -1;
        // The outputs are written only once a row is found, so a result of -1 for an unknown id
        // leaves the caller's variables as they were.
        securityType = row->SecurityType;
        category = row->CategoryName;
        subCategory = row->SubCategoryName;
        informationType = row->InformationType;
        subInformationName = row->SubInformationName;
        return 0;
    });
}

// Works like GetDataSource, with 0 for found and -1 for not found, but gives the market,
// sub-category and sub-information as ids instead of names.
int CDBAccess::GetDataSourceIds(int dataSourceId, int& securityType, int& marketId, int& subId,
                                int& informationType, int& subInformationType) {
    return db::Attempt(-1, [&] {
        auto row = SourceById(*this, dataSourceId);
        if (!row)
            return -1;
        securityType = row->SecurityType;
        marketId = row->MarketID;
        subId = row->SubID;
        informationType = row->InformationType;
        subInformationType = row->SubInformationType;
        return 0;
    });
}

// Has no category to filter by, so it selects by security type itself instead of going through
// SourcesOfCategory. The names come in the order of the lowest DataSourceID that carries each.
void CDBAccess::ListCategoryNames(int securityType, std::vector<std::string>& names) {
    ListDistinct(
        names,
        [&] {
            return db::SelectRecords<Source>(queries::OpenDatabase(*this), db::QuoteName(Source::Table),
                                             "WHERE \"SecurityType\" = ? ORDER BY \"DataSourceID\"",
                                             securityType);
        },
        [](const Source& row) { return &row.CategoryName; });
}

void CDBAccess::ListSubCategoryNames(int securityType, const std::string& category,
                                     std::vector<std::string>& names) {
    // The empty sub-category leaves that condition out; a value here would reduce the list to that
    // one name.
    ListDistinct(
        names, [&] { return SourcesOfCategory(*this, securityType, category, std::string(), std::string()); },
        [](const Source& row) { return &row.SubCategoryName; });
}

void CDBAccess::ListInformationNames(int securityType, const std::string& category,
                                     const std::string& subCategory, std::vector<std::string>& names) {
    // The lambda below returns pointers to these labels, so they must outlive its call; being
    // static, they also need no capture.
    static const std::string notification = "Notification";
    static const std::string information = "Information";
    ListDistinct(
        names, [&] { return SourcesOfCategory(*this, securityType, category, subCategory, std::string()); },
        [](const Source& row) -> const std::string* {
            // Types 0 to 3 are listed under their own names, while all rows of type 4 or 5
            // collapse into one label each. Rows of types 1, 4, 4 and 5 thus give one name of
            // their own, "Notification" and "Information". Other types are left out.
            if (row.InformationType >= 0 && row.InformationType <= 3)
                return &row.SubInformationName;
            if (row.InformationType == 4)
                return &notification;
            if (row.InformationType == 5)
                return &information;
            return nullptr;
        });
}

void CDBAccess::ListInformationSubNames(int securityType, const std::string& category,
                                        const std::string& subCategory, const std::string& informationName,
                                        std::vector<std::string>& names) {
    names.clear();
    // Turns the labels of ListInformationNames back into their types, so the spelling must match
    // there exactly. Any other name gives -1 and an empty list, as types 0 to 3 have no second
    // level of names.
    int informationType = informationName == "Notification" ? 4 : informationName == "Information" ? 5 : -1;
    if (informationType == -1)
        return;
    ListDistinct(
        names,
        [&] {
            return SourcesOfCategory(*this, securityType, category, subCategory,
                                     " AND \"InformationType\" = ?", informationType);
        },
        [](const Source& row) { return &row.SubInformationName; });
}

void CDBAccess::ListInformationSources(int securityType, int marketId, int subId, int informationType,
                                       std::vector<std::string>& names, std::vector<int>& subTypes) {
    names.clear();
    // For types other than 4 and 5 the call ends here, with names emptied and no query made.
    if (!IsNotificationOrInformation(informationType))
        return;
    db::Attempt(0, [&] {
        auto rows =
            db::SelectRecords<Source>(queries::OpenDatabase(*this), db::QuoteName(Source::Table),
                                      "WHERE \"SecurityType\" = ? AND \"MarketID\" = ? AND \"SubID\" = ? AND "
                                      "\"InformationType\" = ? ORDER BY \"DataSourceID\"",
                                      securityType, marketId, subId, informationType);
        for (const Source& row : rows) {
            // The first row of a name decides its sub-type, and later rows with that name are
            // skipped. Rows (A, 7), (A, 9) and (B, 3) add the names A and B and the sub-types 7
            // and 3.
            if (std::find(names.begin(), names.end(), row.SubInformationName) != names.end())
                continue;
            names.push_back(row.SubInformationName);
            subTypes.push_back(row.SubInformationType);
        }
        return 0;
    });
}
