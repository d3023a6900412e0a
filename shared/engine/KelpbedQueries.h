#pragma once

#include <string>
#include <vector>

class DefinitionNode;

// What the programs read from the master definition tree (EnsureKelpbedLoaded). Top-level
// sections whose names do not begin with "_" are tables of securities ("C" the class: "I" index,
// "FC" fund, "SC" stock; "M" the MarketID; "CURRENCY"; "QTable" and "LTable"), with their
// sub-categories as children; those whose names begin with "_" hold site entries ("_Quote" the
// quote sites). Keys are read with GetString, so a section inherits them from enclosing ones.

// A site entry as the programs read it.
struct WbdInfo {
    std::string Wbd;  // module file name
    std::string Name; // shown to the user
    int Delay = -1;   // minutes; 0 real time, -1 unknown ("D<n>" in the file: n days)
    int Batch = 0;
    int MODE = 0;
    int INFO = 0;
    bool CNAME = false;
    bool LOGIN = false; // the site wants the user's login
    std::string REGURL; // sign-up page
};

// The first table of that exact name whose class fits: dataType 0, 1, 2 want "I", "FC", "SC"
// (any case), -1 takes any section, another value any section with a "C". Null when absent.
DefinitionNode* FindKelpbedTable(int dataType, const std::string& name);
// The table itself for an empty subName (also when the table has no children and is named
// subName), else its first child of exactly that name. Null when absent.
DefinitionNode* FindKelpbedEntry(int dataType, const std::string& name, const std::string& subName);
// The first top-level section whose "M" equals the market id.
DefinitionNode* FindKelpbedTableByMarket(int marketId);
// The distinct currency signs of the top-level sections, trimmed, in order; "$" is added when no
// section gave it.
void ListKelpbedCurrencies(std::vector<std::string>& currencies);
// The market's currency sign, "$" when it has none.
std::string GetMarketCurrency(int marketId);
// The currency sign of the security's market.
std::string GetSecurityCurrency(int symbolId);
// The section of the quote sites, "_Quote".
DefinitionNode* GetKelpbedQuoteSection();
// The module files of the quote sites that want a login, in order.
void ListLoginWbds(std::vector<std::string>& wbds);
// The daily quote table and the list table that the data source fills, from its entry in the
// tree, else the default of its security type ("IndexQuote"/"IndexList", "FundQuote"/"FundList",
// "StockQuote"/"StockList"; "" for others). A name from the file is data: callers quote it with
// db::QuoteIdentifier.
std::string GetSourceQuoteTable(int dataSourceId);
std::string GetSourceListTable(int dataSourceId);
// GetSourceQuoteTable for a source already read: its security type, category and sub-category.
std::string GetEntryQuoteTable(int securityType, const std::string& category, const std::string& subCategory);
// Fills info from the first site entry of that exact name (a child of a "_" section that has a
// "Wbd"); 0, or -1 for an empty name or none found.
int GetWbdInfo(const std::string& entryName, WbdInfo& info);
// The same for the entry whose "Name" is the display name.
int GetWbdInfoByDisplayName(const std::string& displayName, WbdInfo& info);
