// Single facts of a security and the data source and quote table of its market.
#include "shared/db/records/DataSourceDictionaryRec.h"
#include "shared/db/records/SecurityRec.h"
#include "shared/engine/KelpbedQueries.h"
#include "shared/queries/QueryKit.h"

namespace {

// Gives nullopt when no row has this ID, but lets database errors through, so callers wrap it in
// db::Attempt.
std::optional<CSecurityRec> ReadSecurity(CDBAccess& access, int symbolId) {
    return queries::SelectFirst<CSecurityRec>(access, "WHERE \"SymbolID\" = ?", symbolId);
}

// A text column of the security's row; "" without a row or on error.
std::string SecurityText(CDBAccess& access, int symbolId, std::string CSecurityRec::*member) {
    // The member pointer picks the column, so GetSymbol, GetName and GetUrl share one lookup and
    // one error rule.
    return db::Attempt(std::string(), [&] {
        auto security = ReadSecurity(access, symbolId);
        return security ? (*security).*member : std::string();
    });
}

// The SubInformationName of the security's notification source of that sub-type.
std::string NotificationSourceName(CDBAccess& access, int symbolId, int subInformationType) {
    return db::Attempt(std::string(), [&] {
        auto security = ReadSecurity(access, symbolId);
        if (!security)
            return std::string();
        // FindDataSource catches its own errors and gives -1. That value goes into the next lookup
        // like any other, and the name is "" when no row has it.
        int source = access.FindDataSource(security->MarketID, security->SubID, 4, subInformationType);
        auto row =
            queries::SelectFirst<CDataSourceDictionaryRec>(access, "WHERE \"DataSourceID\" = ?", source);
        return row ? row->SubInformationName : std::string();
    });
}

// Any type other than 0 and 1 counts as a stock, including the 2 that GetDataType falls back to.
std::string DefaultQuoteTable(int dataType) {
    return dataType == 0 ? "IndexQuote" : dataType == 1 ? "FundQuote" : "StockQuote";
}

} // namespace

std::string CDBAccess::GetSymbol(int symbolId) {
    return SecurityText(*this, symbolId, &CSecurityRec::Symbol);
}

std::string CDBAccess::GetName(int symbolId) {
    return SecurityText(*this, symbolId, &CSecurityRec::Name);
}

std::string CDBAccess::GetUrl(int symbolId) {
    return SecurityText(*this, symbolId, &CSecurityRec::Url);
}

int CDBAccess::GetDataType(int symbolId) {
    // 2 is the answer for an unknown security and for a database error alike, so a caller can't
    // tell these from a stored 2.
    return db::Attempt(2, [&] {
        auto security = ReadSecurity(*this, symbolId);
        return security ? security->DataType : 2;
    });
}

// Returns 1 when the security exists. On 0 both outs keep the values that the caller gave them, so
// the result must be checked before they are used.
int CDBAccess::GetMarketSub(int symbolId, int& marketId, int& subId) {
    return db::Attempt(0, [&] {
        auto security = ReadSecurity(*this, symbolId);
        if (!security)
            return 0;
        marketId = security->MarketID;
        subId = security->SubID;
        return 1;
    });
}

int CDBAccess::IsRealTime(int symbolId) {
    if (symbolId < 1)
        return 0;
    return db::Attempt(0, [&] {
        auto security = ReadSecurity(*this, symbolId);
        return security ? security->RealTime : 0;
    });
}

void CDBAccess::SetRealTime(int symbolId, int value) {
    if (symbolId < 1)
        return;
    // The result is dropped: neither a database error nor an ID without a row is reported to the
    // caller.
    db::Attempt(0, [&] {
        return queries::Execute(queries::OpenDatabase(*this),
                                "UPDATE \"Securities\" SET \"RealTime\" = ? WHERE \"SymbolID\" = ?", value,
                                symbolId);
    });
}

// Gives the lowest matching DataSourceID, or -1 for no match or an error. The sub-type counts only
// for information types 4 and 5; for the others it is ignored, which is why GetQuoteDataSource and
// HasHistorySource can pass 0. If sources 2 and 5 both have type 4 and sub-type 1 in one market,
// the answer is 2.
int CDBAccess::FindDataSource(int marketId, int subId, int informationType, int subInformationType) {
    return db::Attempt(-1, [&] {
        std::optional<CDataSourceDictionaryRec> row;
        const char* where = "WHERE \"MarketID\" = ? AND \"SubID\" = ? AND \"InformationType\" = ?";
        if (informationType == 4 || informationType == 5)
            row = queries::SelectFirst<CDataSourceDictionaryRec>(
                *this, std::string(where) + " AND \"SubInformationType\" = ? ORDER BY \"DataSourceID\"",
                marketId, subId, informationType, subInformationType);
        else
            row = queries::SelectFirst<CDataSourceDictionaryRec>(
                *this, std::string(where) + " ORDER BY \"DataSourceID\"", marketId, subId, informationType);
        return row ? row->DataSourceID : -1;
    });
}

int CDBAccess::GetQuoteDataSource(int symbolId) {
    int marketId = 0;
    int subId = 0;
    if (!GetMarketSub(symbolId, marketId, subId))
        return -1;
    return FindDataSource(marketId, subId, 0, 0);
}

std::string CDBAccess::GetQuoteTableName(int symbolId) {
    // The LEFT JOIN keeps the security's row even when its market has no quote source; the source
    // columns are then null. A fund (type 1) without a source thus still reaches DefaultQuoteTable
    // and gives "FundQuote", while a missing security gives "StockQuote".
    return db::Attempt(std::string("StockQuote"), [&] {
        // The security with its market's first quote source, in one statement: every quote load
        // asks this.
        auto query = Prepare(
            "SELECT s.\"DataType\", d.\"DataSourceID\", d.\"SecurityType\", d.\"CategoryName\", "
            "d.\"SubCategoryName\" FROM \"Securities\" s LEFT JOIN \"DataSourceDictionary\" d ON "
            "d.\"DataSourceID\" = "
            "(SELECT \"DataSourceID\" FROM \"DataSourceDictionary\" WHERE \"MarketID\" = s.\"MarketID\" AND "
            "\"SubID\" = s.\"SubID\" AND \"InformationType\" = 0 ORDER BY \"DataSourceID\" LIMIT 1) "
            "WHERE s.\"SymbolID\" = ? LIMIT 1");
        query->bind(1, symbolId);
        if (!query->executeStep())
            return std::string("StockQuote");
        int dataType = 0, securityType = 0;
        std::string category, subCategory;
        db::ReadValue(query->getColumn(0), dataType);
        // DataSourceID is null exactly when the join found no source, so it decides whether the
        // other source columns are read.
        if (!query->getColumn(1).isNull()) {
            db::ReadValue(query->getColumn(2), securityType);
            db::ReadValue(query->getColumn(3), category);
            db::ReadValue(query->getColumn(4), subCategory);
            // A name from the definition file becomes SQL only when it is a plain identifier.
            std::string table = GetEntryQuoteTable(securityType, category, subCategory);
            // A table name can't be bound as a value, so a name that fails this test is dropped in
            // favour of the default for the data type.
            if (db::IsPlainIdentifier(table))
                return table;
        }
        return DefaultQuoteTable(dataType);
    });
}

int CDBAccess::HasHistorySource(int symbolId) {
    if (symbolId < 1)
        return 0;
    return db::Attempt(0, [&] {
        auto security = ReadSecurity(*this, symbolId);
        // -1 covers both no source and a failed search, so either one reads as no history.
        return security && FindDataSource(security->MarketID, security->SubID, 3, 0) != -1 ? 1 : 0;
    });
}

std::string CDBAccess::GetNewsSourceName(int symbolId) {
    // Sub-type 1 selects the news source and 2, below, the rank source, both within information
    // type 4.
    return NotificationSourceName(*this, symbolId, 1);
}

std::string CDBAccess::GetRankSourceName(int symbolId) {
    return NotificationSourceName(*this, symbolId, 2);
}
