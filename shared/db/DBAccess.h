#pragma once

#include "shared/db/StatementCache.h"

#include <SQLiteCpp/Database.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CNotificationRec;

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

    // Single facts of a Securities row by SymbolID. A missing row or a database error gives ""
    // for texts, 2 (stock) for the data type, 0 from GetMarketSub (outs untouched) and IsRealTime.
    std::string GetSymbol(int symbolId);
    std::string GetName(int symbolId);
    std::string GetUrl(int symbolId);
    int GetDataType(int symbolId);
    int GetMarketSub(int symbolId, int& marketId, int& subId); // 1 when found
    int IsRealTime(int symbolId);                              // 0 for a SymbolID below 1
    void SetRealTime(int symbolId, int value);                 // nothing for a SymbolID below 1

    // The data source of a market and sub-market for an information type (0 quote, 1 level 2,
    // 2 list, 3 history, 4 notification, 5 information); the sub-type counts only for 4 and 5.
    // -1 when none or on error.
    int FindDataSource(int marketId, int subId, int informationType, int subInformationType);
    // The quote source (type 0) of the security's market; -1 when it cannot be read.
    int GetQuoteDataSource(int symbolId);
    // The daily quote table of the security: its quote source's table in the definition tree,
    // else by DataType ("IndexQuote", "FundQuote", "StockQuote"); "StockQuote" without a row.
    std::string GetQuoteTableName(int symbolId);
    // 1 when the security's market has a history source (type 3), else 0.
    int HasHistorySource(int symbolId);
    // The names of the security's news (4/1) and rank-change (4/2) sources; "" when none.
    std::string GetNewsSourceName(int symbolId);
    std::string GetRankSourceName(int symbolId);

    // Data sources by name, for the data-source dialogs. An empty subCategory matches any; the
    // subInformationName counts only for information types 4 and 5. -1 when none or on error.
    int FindDataSourceByCategory(int securityType, const std::string& category,
                                 const std::string& subCategory, int informationType,
                                 const std::string& subInformationName);
    // 0 with the outs filled from the source's row, -1 when there is none or on error.
    int GetDataSource(int dataSourceId, int& securityType, std::string& category, std::string& subCategory,
                      int& informationType, std::string& subInformationName);
    int GetDataSourceIds(int dataSourceId, int& securityType, int& marketId, int& subId, int& informationType,
                         int& subInformationType);
    // Lists for the dialogs: the list is cleared, then gets each distinct value (compared exactly)
    // in row order. On error it keeps what was appended before.
    void ListCategoryNames(int securityType, std::vector<std::string>& names);
    void ListSubCategoryNames(int securityType, const std::string& category, std::vector<std::string>& names);
    // Source names of types 0 to 3; "Notification" for type 4 and "Information" for type 5.
    void ListInformationNames(int securityType, const std::string& category, const std::string& subCategory,
                              std::vector<std::string>& names);
    // The source names under "Notification" or "Information"; empty for any other name.
    void ListInformationSubNames(int securityType, const std::string& category,
                                 const std::string& subCategory, const std::string& informationName,
                                 std::vector<std::string>& names);
    // Source names of a market for information type 4 or 5 (empty for others), and for each name
    // appended its sub-type appended to subTypes, which is not cleared.
    void ListInformationSources(int securityType, int marketId, int subId, int informationType,
                                std::vector<std::string>& names, std::vector<int>& subTypes);

    // Web-data modules. Texts are "" and ids -1 when there is no row or on error.
    std::string GetWbdName(int wbdId);
    // The site name, or the module name up to its first '.' when the site name is empty.
    std::string GetWbdSiteName(int wbdId);
    std::string GetSiteNameByWbdName(const std::string& wbdName);
    int GetWbdId(const std::string& wbdName);
    // The user's login at the module's site: 0 with the user name and the clear password (kept
    // encrypted in the database; see docs/queries.md), -1 when there is no row, the password
    // cannot be decrypted, or on error. Only the caller that hands it to the module asks.
    int GetWbdLogin(int wbdId, std::string& user, std::string& password);
    // Stores the user name and the password, encrypted. 0 after the row is changed, -1 when there
    // is no row or on error.
    int SetWbdLogin(int wbdId, const std::string& user, const std::string& password);
    // The source's modules in the order they are tried; a module without a WbdDictionary row
    // gives "". The list is cleared first and stays empty on error.
    void ListSourceWbdNames(int dataSourceId, std::vector<std::string>& names);
    void ListSourceWbdIds(int dataSourceId, std::vector<int>& wbdIds);
    // Replaces the source's modules by the given ones, tried in this order. All or nothing.
    void SetSourceWbds(int dataSourceId, const std::vector<int>& wbdIds);

    // Notices. 0, or -1 on error. SaveNotification keeps one row per security and type, with the
    // texts cut to 128 characters.
    int SaveNotification(const CNotificationRec& notice);
    int DeleteNotification(int securityId, int notificationType);
    // Clears both lists, then for each notice of the security its name ("News", "Rank Change",
    // "Unknown") and its type.
    int ListNotifications(int securityId, std::vector<std::string>& names, std::vector<int>& types);

    // 1 when the security has alert conditions, else 0. Database errors are not caught: they
    // reach the caller as SQLite::Exception.
    int HasAlerts(int symbolId);

    // Daily value series of a security (its Last) or of a portfolio (its holdings of now at each
    // day's Last, cash left out), oldest first: one value per local calendar day from the first
    // quote (for a portfolio the latest first quote of its holdings) up to until; until below 1
    // means now + 1 day. A day without a quote repeats the one before. 1 when built (a portfolio
    // without holdings gives no values); 0 when the portfolio cannot be valued, a security has no
    // quotes, or on a database error. Defined in shared/portfolio.
    int BuildValueSeries(int id, std::vector<double>& values, int32_t until, bool isPortfolio);
    // The returns of the value series, each over the newer value: (v - previous) / v, skipping
    // values of 0; the first return is 0. 1 when built, else 0.
    int BuildReturnSeries(int id, std::vector<double>& returns, int32_t until, bool isPortfolio);
    // Value at risk as a fraction of the value (negative for a loss): the (1 - confidence)
    // quantile of a normal distribution fitted to the returns over one day, or to the sums of
    // days successive returns (the newest return in none); 0.0 when the returns cannot be built,
    // days is below 1, or there are not more returns than days.
    double ValueAtRiskOneDay(int id, double confidence, int32_t until, bool isPortfolio);
    double ValueAtRisk(int id, double confidence, int days, int32_t until, bool isPortfolio);
    // The yearly Sharpe-style ratio of the value series (stats::SeriesSharpeRatio); 0.0 when it
    // cannot be built.
    double SharpeRatio(int id, int32_t until, bool isPortfolio);

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return database_ != nullptr; }
    // The open database; null when none is open.
    SQLite::Database* Database() { return database_.get(); }
    // The statement for the SQL on the open database, prepared once and then reused (see
    // db::StatementCache); use it for queries that run again and again. Cached statements go
    // whenever the connection does. Throws SQLite::Exception when no database is open or the SQL
    // does not prepare.
    db::CachedStatement Prepare(const std::string& sql);

private:
    std::string path_;
    std::unique_ptr<SQLite::Database> database_;
    db::StatementCache statements_; // after database_: finalized before it closes
};

// The process's database object, opened on first use on GetDatabasePath(). When no DSN22 is set
// and the default database is missing, it is created first. Null when the file cannot be opened;
// the next call then tries again from the start. Never closed or reopened once it opened.
CDBAccess* GetDBAccess();
