/*
 * Turns SQL rows into the SecurityInfo and QuoteRow values that list windows show, and writes
 * changes to securities back. Work on the database runs as a lambda inside db::Attempt, whose
 * first argument is the result when the lambda throws; the helpers therefore report trouble by
 * throwing SQLite::Exception and never return error codes. Quote rows are filled in two passes:
 * the newest quote row by row from the table of its market, then stock details in batches. Changes
 * that check first or need several statements hold a WriteTransaction, which counts only once
 * commit is reached. The manager itself keeps nothing but the database pointer.
 */
#include "shared/lists/SecurityManager.h"

#include "shared/db/DBAccess.h"
#include "shared/db/Record.h"
#include "shared/db/Sql.h"
#include "shared/db/records/ListRec.h"
#include "shared/db/records/SecurityRec.h"
#include "shared/queries/QueryKit.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The ListSecurities argument that means no filter. It is compared before any SQL is built and is
// never bound as a DataType.
constexpr int kAllTypes = -1;
constexpr int kStock = 2;
// Bound values per StockDetail query, well below SQLite's limit on variables.
constexpr size_t kDetailBatch = 500;

// The database object with its open database; throws without either, so the operation fails.
CDBAccess& Access(CDBAccess* access) {
    // Throwing here lets a manager made around a null pointer answer with the failure value of its
    // operation instead of crashing.
    if (!access)
        throw SQLite::Exception("no database object");
    queries::OpenDatabase(*access);
    return *access;
}

// Goes through Access first because Database() is dereferenced at once, which needs the database
// to be open already.
SQLite::Database& Open(CDBAccess* access) {
    return *Access(access).Database();
}

// The values are placed by position, so they must follow the member order of SecurityInfo.
// Neighbouring fields of the same type, such as Name and Symbol, would swap without a compile
// error.
SecurityInfo ToInfo(const CSecurityRec& row) {
    return SecurityInfo{row.Name,  row.Symbol,   row.Category, row.MarketID,    row.Url,
                        row.SubID, row.SymbolID, row.DataType, row.LastLoadTime};
}

// The rows arrive complete: SelectRecords has finished before the first push, so a failing query
// adds nothing to the list.
void AppendInfos(std::vector<SecurityInfo>& list, const std::vector<CSecurityRec>& rows) {
    for (const CSecurityRec& row : rows)
        list.push_back(ToInfo(row));
}

// The first column of every row of the query, values bound in order.
template <class... Values>
void AppendTexts(std::vector<std::string>& list, SQLite::Database& database, const std::string& sql,
                 const Values&... values) {
    SQLite::Statement query(database, sql);
    db::BindValues(query, values...);
    // Texts are pushed while the query is still stepping, so an error part way leaves the earlier
    // ones in the list.
    while (query.executeStep()) {
        std::string text;
        db::ReadValue(query.getColumn(0), text);
        list.push_back(std::move(text));
    }
}

// A table name from the definition tree, quoted; throws when it is no plain identifier, so the
// operation fails like on any database error.
std::string ListTable(const std::string& table) {
    // A table name cannot be a bound value in SQL, so it has to go into the statement text and is
    // checked and quoted for that. "NyseList" passes; "Nyse List" with its blank does not.
    auto quoted = db::QuoteIdentifier(table);
    if (!quoted)
        throw SQLite::Exception("the list table has no usable name");
    return *quoted;
}

// The column goes into the SQL as it stands, so callers pass a literal that is already quoted;
// only the text and the market are bound. When several rows match, the lowest SymbolID wins, which
// keeps the answer the same from call to call.
int FindFirst(SQLite::Database& database, const char* column, const std::string& text, int marketId) {
    SQLite::Statement query(database, std::string("SELECT \"SymbolID\" FROM \"Securities\" WHERE ") + column +
                                          " = ? AND \"MarketID\" = ? ORDER BY \"SymbolID\" LIMIT 1");
    query.bind(1, text);
    query.bind(2, marketId);
    return query.executeStep() ? query.getColumn(0).getInt() : -1;
}

// Reads the newest daily quote of the row from the table the quote-table lookup names (so a
// market with a table of its own shows its quotes). A security without quotes keeps the row as it
// is, also when its market's table is not made yet (before the market's first load). A list's
// securities share a few tables, whose statements the database object keeps.
void ReadNewestQuote(CDBAccess& access, QuoteRow& row) {
    // The existence check takes the plain name, while the SQL text takes the quoted one, so both
    // forms are kept.
    const std::string name = access.GetQuoteTableName(row.SymbolID);
    auto table = db::QuoteIdentifier(name);
    if (!table)
        throw SQLite::Exception("the quote table has no usable name");
    if (!db::TableExists(access, name))
        return;
    // Sorting by TimeStamp downwards with LIMIT 1 gives the newest quote: of rows at 1000 and 2000
    // it reads the one at 2000.
    auto query = access.Prepare("SELECT \"TimeStamp\", \"Last\", \"Change\", \"Vol\" FROM " + *table +
                                " WHERE \"SymbolID\" = ? ORDER BY \"TimeStamp\" DESC LIMIT 1");
    query->bind(1, row.SymbolID);
    if (!query->executeStep())
        return;
    db::ReadValue(query->getColumn(0), row.TimeStamp);
    db::ReadValue(query->getColumn(1), row.Last);
    db::ReadValue(query->getColumn(2), row.Change);
    db::ReadValue(query->getColumn(3), row.Vol);
    // The previous close is worked back from the quote. Last 11 and Change 1 give 10, so 1 / 10 *
    // 100 = 10 percent. Last 5 and Change 5 give 0, and Last 4 and Change 5 give -1; both show 0
    // percent, which also avoids a division by zero.
    const double previous = row.Last - row.Change;
    row.ChangePercent = previous > 0 ? row.Change / previous * 100 : 0;
}

// Fills P/E and MktCap(M) of the rows from StockDetail, in batches of bound SymbolIDs.
void ReadStockDetails(SQLite::Database& database, std::vector<QuoteRow>& rows) {
    // Maps a SymbolID to all its row positions, since the query returns details in no set order
    // and one security may stand in several rows.
    std::unordered_map<int32_t, std::vector<size_t>> rowsOf;
    for (size_t i = 0; i < rows.size(); ++i)
        rowsOf[rows[i].SymbolID].push_back(i);
    // With 1200 rows the batches hold 500, 500 and 200 IDs. The statement is built anew for each
    // batch because the number of placeholders can differ in the last one.
    for (size_t start = 0; start < rows.size(); start += kDetailBatch) {
        const size_t count = std::min(kDetailBatch, rows.size() - start);
        std::string placeholders;
        for (size_t i = 0; i < count; ++i)
            placeholders += i == 0 ? "?" : ",?";
        SQLite::Statement query(database, "SELECT \"SymbolID\", \"P/E\", \"MktCap(M)\" FROM \"StockDetail\" "
                                          "WHERE \"SymbolID\" IN (" +
                                              placeholders + ")");
        // SQLite numbers its parameters from 1, hence i + 1.
        for (size_t i = 0; i < count; ++i)
            query.bind(static_cast<int>(i + 1), rows[start + i].SymbolID);
        while (query.executeStep()) {
            auto found = rowsOf.find(query.getColumn(0).getInt());
            if (found == rowsOf.end())
                continue;
            // Rows whose security has no StockDetail entry are never reached here and keep their
            // zeros.
            for (size_t i : found->second) {
                db::ReadValue(query.getColumn(1), rows[i].PE);
                db::ReadValue(query.getColumn(2), rows[i].MktCapM);
            }
        }
    }
}

} // namespace

int CSecurityManager::ListSecurities(std::vector<SecurityInfo>& list, int dataType) {
    return db::Attempt(0, [&] {
        SQLite::Database& database = Open(database_);
        const auto table = db::QuoteName(CSecurityRec::Table);
        AppendInfos(list,
                    dataType == kAllTypes
                        ? db::SelectRecords<CSecurityRec>(database, table, "ORDER BY \"SymbolID\"")
                        : db::SelectRecords<CSecurityRec>(
                              database, table, "WHERE \"DataType\" = ? ORDER BY \"SymbolID\"", dataType));
        return 1;
    });
}

// The result is 1 for an unknown SymbolID too, so a caller that must tell the two apart has to
// look at info, for instance at a SymbolID it set beforehand.
int CSecurityManager::GetSecurity(int symbolId, SecurityInfo& info) {
    return db::Attempt(0, [&] {
        auto row = queries::SelectFirst<CSecurityRec>(Access(database_), "WHERE \"SymbolID\" = ?", symbolId);
        if (row)
            info = ToInfo(*row);
        return 1;
    });
}

int CSecurityManager::ListByCategory(std::vector<SecurityInfo>& list, int dataType,
                                     const std::string& category) {
    return db::Attempt(0, [&] {
        AppendInfos(list,
                    db::SelectRecords<CSecurityRec>(
                        Open(database_), db::QuoteName(CSecurityRec::Table),
                        "WHERE \"DataType\" = ? AND \"Category\" = ? ORDER BY \"Name\"", dataType, category));
        return 1;
    });
}

// Renaming to a category that already exists merges the two, and nothing afterwards tells their
// securities apart.
int CSecurityManager::RenameCategory(int dataType, const std::string& oldCategory,
                                     const std::string& newCategory) {
    return db::Attempt(0, [&] {
        SQLite::Database& database = Open(database_);
        db::WriteTransaction transaction(database);
        queries::Execute(
            database,
            "UPDATE \"Securities\" SET \"Category\" = ? WHERE \"DataType\" = ? AND \"Category\" = ?",
            newCategory, dataType, oldCategory);
        transaction.commit();
        return 1;
    });
}

int CSecurityManager::ListCategories(std::vector<std::string>& list, int dataType) {
    return db::Attempt(0, [&] {
        AppendTexts(
            list, Open(database_),
            "SELECT DISTINCT \"Category\" FROM \"Securities\" WHERE \"DataType\" = ? ORDER BY \"Category\"",
            dataType);
        return 1;
    });
}

// A failure and a missing symbol give the same -1, so a caller cannot take -1 as proof that the
// symbol is free.
int CSecurityManager::FindBySymbol(const std::string& symbol, int marketId) {
    return db::Attempt(-1, [&] { return FindFirst(Open(database_), "\"Symbol\"", symbol, marketId); });
}

int CSecurityManager::FindByName(const std::string& name, int marketId) {
    return db::Attempt(-1, [&] { return FindFirst(Open(database_), "\"Name\"", name, marketId); });
}

// A single UPDATE is atomic by itself, so no transaction is opened. In SQLite an UPDATE that
// matches no row is not an error.
int CSecurityManager::SetCategory(int symbolId, const std::string& category) {
    return db::Attempt(0, [&] {
        queries::Execute(Open(database_), "UPDATE \"Securities\" SET \"Category\" = ? WHERE \"SymbolID\" = ?",
                         category, symbolId);
        return 1;
    });
}

int CSecurityManager::AddSecurity(SecurityInfo& info) {
    return db::Attempt(0, [&] {
        SQLite::Database& database = Open(database_);
        // The checks and the insert under one write lock, so another program cannot add the same
        // name in between.
        db::WriteTransaction transaction(database);
        // "Acme Corp" with symbol ACX becomes "Acme Corp(ACX)" when the name is taken. The new
        // name stays in info even if the add is then refused. Returning before commit leaves the
        // database unchanged.
        if (FindFirst(database, "\"Name\"", info.Name, info.MarketID) > 0) {
            info.Name += "(" + info.Symbol + ")";
            if (FindFirst(database, "\"Name\"", info.Name, info.MarketID) > 0)
                return 0;
        }
        // An empty symbol is not checked, so a market can hold many securities without one.
        if (!info.Symbol.empty() && FindFirst(database, "\"Symbol\"", info.Symbol, info.MarketID) > 0)
            return 0;
        // LastLoadTime 0: never loaded.
        const CSecurityRec row{.Name = info.Name,
                               .Symbol = info.Symbol,
                               .DataType = info.DataType,
                               .MarketID = info.MarketID,
                               .SubID = info.SubID,
                               .Category = info.Category,
                               .Url = info.Url};
        const auto symbolId = static_cast<int32_t>(db::InsertRecord(database, row));
        transaction.commit();
        // Set only after the commit, so info never carries the key of a row that was not kept.
        info.SymbolID = symbolId;
        return 1;
    });
}

int CSecurityManager::DeleteSecurity(int symbolId) {
    return db::Attempt(0, [&] {
        // Open throws on a null database_, which is what allows the direct use of the pointer for
        // the table name.
        SQLite::Database& database = Open(database_);
        // The quote table is found through the Securities row, so before that row goes.
        const std::string quoteTableName = database_->GetQuoteTableName(symbolId);
        // Without a usable table name the daily quotes could not be deleted, so the delete is
        // refused before anything is touched.
        auto quoteTable = db::QuoteIdentifier(quoteTableName);
        if (!quoteTable)
            return 0;
        // An exception in any of the deletes skips the commit, and the rows already deleted come
        // back.
        db::WriteTransaction transaction(database);
        queries::Execute(database, "DELETE FROM \"Doom\" WHERE \"SecID\" = ?", symbolId);
        queries::Execute(database, "DELETE FROM \"Notification\" WHERE \"SecurityID\" = ?", symbolId);
        // A market whose first load has not made its table yet holds no quotes to delete.
        if (db::TableExists(database, quoteTableName))
            queries::Execute(database, "DELETE FROM " + *quoteTable + " WHERE \"SymbolID\" = ?", symbolId);
        queries::Execute(database, "DELETE FROM \"FundDetail\" WHERE \"SymbolID\" = ?", symbolId);
        queries::Execute(database, "DELETE FROM \"StockDetail\" WHERE \"SymbolID\" = ?", symbolId);
        queries::Execute(database, "DELETE FROM \"Securities\" WHERE \"SymbolID\" = ?", symbolId);
        transaction.commit();
        return 1;
    });
}

int CSecurityManager::ListFromListTable(std::vector<SecurityInfo>& list, const std::string& table,
                                        int marketId, int subId, const std::string& category) {
    return db::Attempt(0, [&] {
        SQLite::Database& database = Open(database_);
        // Called inside the lambda so that the exception for a bad name becomes the result 0.
        const std::string quoted = ListTable(table);
        // An empty category means no filter, so rows whose own category is empty cannot be asked
        // for alone.
        const auto rows =
            category.empty()
                ? db::SelectRecords<CListRec>(database, quoted,
                                              "WHERE \"MarketID\" = ? AND \"SubID\" = ? ORDER BY \"Name\"",
                                              marketId, subId)
                : db::SelectRecords<CListRec>(
                      database, quoted,
                      "WHERE \"MarketID\" = ? AND \"SubID\" = ? AND \"Category\" = ? ORDER BY \"Name\"",
                      marketId, subId, category);
        for (const CListRec& row : rows) {
            // Not in Securities yet: no SymbolID.
            list.push_back(
                SecurityInfo{row.Name, row.Symbol, row.Category, row.MarketID, row.Url, row.SubID, -1});
        }
        return 1;
    });
}

int CSecurityManager::ListListCategories(std::vector<std::string>& list, int marketId, int subId,
                                         const std::string& table) {
    return db::Attempt(0, [&] {
        AppendTexts(list, Open(database_),
                    "SELECT DISTINCT \"Category\" FROM " + ListTable(table) +
                        " WHERE \"MarketID\" = ? AND \"SubID\" = ? ORDER BY \"Category\"",
                    marketId, subId);
        return 1;
    });
}

int CSecurityManager::BuildQuoteRows(const std::vector<SecurityInfo>& securities, int dataType,
                                     std::vector<QuoteRow>& rows) {
    // Done before the database is touched: even when the result is 0, rows has one entry per
    // security with its name, symbol and SymbolID, and nothing of its former content.
    rows.assign(securities.size(), QuoteRow{});
    for (size_t i = 0; i < securities.size(); ++i) {
        rows[i].Symbol = securities[i].Symbol;
        rows[i].Name = securities[i].Name;
        rows[i].SymbolID = securities[i].SymbolID;
    }
    // An empty list succeeds without a database, even with a null database object.
    if (rows.empty())
        return 1;
    return db::Attempt(0, [&] {
        CDBAccess& access = Access(database_);
        for (QuoteRow& row : rows)
            ReadNewestQuote(access, row);
        // The caller's dataType decides for the whole list; the DataType of the single securities
        // is not looked at.
        if (dataType == kStock)
            ReadStockDetails(Open(database_), rows);
        return 1;
    });
}

int CSecurityManager::RefreshQuoteRows(const std::vector<int>& symbolIds, int dataType,
                                       std::vector<QuoteRow>& rows) {
    if (symbolIds.empty() || rows.empty())
        return 1;
    std::unordered_map<int32_t, size_t> rowOf;
    // Runs from the last row to the first, so the lowest index is written last and stays. With
    // SymbolIDs 7, 9, 7 the entry for 7 is first 2 and then 0. The test before the decrement ends
    // the loop at 0 without wrapping the unsigned index.
    for (size_t i = rows.size(); i-- > 0;)
        rowOf[rows[i].SymbolID] = i; // the first row of a SymbolID, as FindQuoteRow finds it
    return db::Attempt(0, [&] {
        CDBAccess& access = Access(database_);
        // IDs without a row are skipped. Only quote fields are reread; P/E and market
        // capitalisation stay as BuildQuoteRows left them.
        for (int symbolId : symbolIds)
            if (auto found = rowOf.find(symbolId); found != rowOf.end())
                ReadNewestQuote(access, rows[found->second]);
        return 1;
    });
}

int CSecurityManager::FindQuoteRow(const std::vector<QuoteRow>& rows, int symbolId) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].SymbolID == symbolId)
            return static_cast<int>(i);
    return -1;
}
