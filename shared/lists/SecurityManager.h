#pragma once

#include "shared/lists/QuoteRow.h"
#include "shared/quotes/SecurityInfo.h"

#include <string>
#include <vector>

class CDBAccess;

// The user's securities and the downloaded market lists, as the market tree, the list windows,
// the quote monitor and the add-security dialogs ask for them. Made on the stack around the
// process's database object. Unless said otherwise an operation returns 1, or 0 when the database
// reports an error (or none is open); lists are appended to and keep what was appended before an
// error. Names, symbols and categories compare without regard to case.
class CSecurityManager {
public:
    explicit CSecurityManager(CDBAccess* database) : database_(database) {}

    // The securities of the DataType (0 index, 1 fund, 2 stock), or all of them for -1, by SymbolID.
    int ListSecurities(std::vector<SecurityInfo>& list, int dataType);
    // info stays as it was when there is no such security.
    int GetSecurity(int symbolId, SecurityInfo& info);
    int ListByCategory(std::vector<SecurityInfo>& list, int dataType, const std::string& category); // by name
    int RenameCategory(int dataType, const std::string& oldCategory, const std::string& newCategory);
    int ListCategories(std::vector<std::string>& list, int dataType); // distinct, sorted
    // The SymbolID of the first security of the market with the symbol or the name; -1 when there
    // is none or on a database error.
    int FindBySymbol(const std::string& symbol, int marketId);
    int FindByName(const std::string& name, int marketId);
    int SetCategory(int symbolId, const std::string& category);

    // Adds the security. A name taken in its market becomes "Name(Symbol)" (written into info);
    // when that is taken too, or the symbol is taken in the market, the add is refused (0).
    // On 1, info.SymbolID is the new security's.
    int AddSecurity(SecurityInfo& info);
    // Deletes the security with its alert conditions, notices, daily quotes and details, all or
    // nothing. Its intraday quotes stay.
    int DeleteSecurity(int symbolId);

    // The rows of a market-list table (a name from the definition tree) for the market, optionally
    // only those of a category, by name, as securities with SymbolID -1. 0 for a table name that
    // is no plain identifier.
    int ListFromListTable(std::vector<SecurityInfo>& list, const std::string& table, int marketId, int subId,
                          const std::string& category);
    int ListListCategories(std::vector<std::string>& list, int marketId, int subId, const std::string& table);

    // rows becomes one row per security with its newest daily quote, and for stocks (dataType 2)
    // its P/E and market capitalisation. A security without quotes keeps zeros.
    int BuildQuoteRows(const std::vector<SecurityInfo>& securities, int dataType,
                       std::vector<QuoteRow>& rows);
    // Rereads the newest quote of each row whose SymbolID is given; other rows stay.
    int RefreshQuoteRows(const std::vector<int>& symbolIds, int dataType, std::vector<QuoteRow>& rows);
    // The index of the row of the security; -1 when none.
    static int FindQuoteRow(const std::vector<QuoteRow>& rows, int symbolId);

private:
    CDBAccess* database_;
};
