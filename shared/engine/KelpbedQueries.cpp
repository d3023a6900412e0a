/*
 * Answers lookups in the master definition tree, and picks the quote and list tables of a data
 * source. The searches walk the sections through FirstChild, where a visitor that returns true
 * ends the walk with that child as the result, and one that returns false throughout sees every
 * child, which makes the listings. Root() loads the tree at its first use, which ends the program
 * if that fails. Lookups that start from a data source id or a security read the database first.
 * The nodes returned belong to the tree and are not for the caller to free.
 */
#include "shared/engine/KelpbedQueries.h"

#include "shared/db/DBAccess.h"
#include "shared/engine/KelpbedHolder.h"
#include "webdata/engine/DefinitionNode.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace {

DefinitionNode* Root() {
    return EnsureKelpbedLoaded().Root();
}

// Calls visit on each child in order until it returns true; that child, or null.
template <class Visit> DefinitionNode* FirstChild(DefinitionNode* section, Visit&& visit) {
    // A null section counts as one without children, so callers can pass on a failed lookup.
    int count = section ? section->GetChildCount() : 0;
    for (int i = 0; i < count; ++i)
        if (DefinitionNode* child = section->GetChild(i); child && visit(child))
            return child;
    return nullptr;
}

bool NameIs(DefinitionNode* section, std::string_view name) {
    const char* own = section->GetName();
    return own && name == own;
}

bool IsSiteSection(DefinitionNode* section) {
    const char* name = section->GetName();
    return name && name[0] == '_';
}

// Strips blanks and tabs alone; null or blank text gives an empty string. For " $ " the first and
// the last kept positions are both 1, so the length is 1 - 1 + 1 = 1.
std::string Trimmed(const char* text) {
    std::string_view value = text ? text : "";
    size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string();
    return std::string(value.substr(first, value.find_last_not_of(" \t") - first + 1));
}

// The whole number at the start of the text (blanks, a sign, digits), as the C library's atoi
// reads it but clamped instead of overflowing; 0 when there is none.
int64_t LeadingNumber(const char* text) {
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    // The cap of 2^40 lies far above INT_MAX, so ClampToInt still ends at the int limit, yet is
    // low enough that the next value * 10 and Delay's * 1440 fit in 64 bits.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min<int64_t>(value * 10 + (*text - '0'), INT64_C(1) << 40);
    return negative ? -value : value;
}

int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// -1 takes even a section without a "C", so it is tested before the key is read. With 1 the
// section fits if its "C" is "FC" or "fc".
bool ClassFits(DefinitionNode* section, int dataType) {
    if (dataType == -1)
        return true;
    const char* kind = section->GetString("C");
    if (!kind)
        return false;
    static const char* const classes[] = {"I", "FC", "SC"};
    if (dataType >= 0 && dataType <= 2)
        return strcasecmp(kind, classes[dataType]) == 0;
    return true;
}

// A flag of a site entry: set when present and not beginning with "N" or "n".
bool Flag(DefinitionNode* entry, const char* key) {
    const char* value = entry->GetString(key);
    // An empty value counts as set, since its first character is the terminating zero; "No" and
    // "none" both clear the flag.
    return value && value[0] != 'N' && value[0] != 'n';
}

// Minutes of delay: "D<n>" is n days, a plain number minutes, absent -1.
int Delay(DefinitionNode* entry) {
    const char* value = entry->GetString("Delay");
    if (!value)
        return -1;
    // "D2" gives 2 * 1440 = 2880, and a lone "D" gives 0. The product is made in 64 bits and
    // clamped after.
    if (value[0] == 'D' || value[0] == 'd')
        return ClampToInt(LeadingNumber(value + 1) * 1440);
    return ClampToInt(LeadingNumber(value));
}

WbdInfo ReadWbdInfo(DefinitionNode* entry) {
    auto text = [&](const char* key) {
        const char* value = entry->GetString(key);
        return std::string(value ? value : "");
    };
    // LeadingNumber takes null, so an absent key reads as 0.
    auto number = [&](const char* key) { return ClampToInt(LeadingNumber(entry->GetString(key))); };
    WbdInfo info;
    info.Wbd = text("Wbd");
    info.Name = text("Name");
    info.Delay = Delay(entry);
    info.Batch = number("Batch");
    info.MODE = number("MODE");
    info.INFO = number("INFO");
    info.CNAME = Flag(entry, "CNAME");
    info.LOGIN = Flag(entry, "LOGIN");
    info.REGURL = text("REGURL");
    return info;
}

// The first site entry (a child with a "Wbd" of a "_" section) that fits.
template <class Fits> DefinitionNode* FindSiteEntry(Fits&& fits) {
    // FirstChild returns the section it stopped at, not the entry, so the entry is carried out
    // through found.
    DefinitionNode* found = nullptr;
    FirstChild(Root(), [&](DefinitionNode* section) {
        if (!IsSiteSection(section))
            return false;
        found = FirstChild(section,
                           [&](DefinitionNode* entry) { return entry->GetString("Wbd") && fits(entry); });
        return found != nullptr;
    });
    return found;
}

// Indexed by security type, 0 index, 1 fund, 2 stock, the same order as the classes in ClassFits.
const char* const kQuoteTableDefaults[3] = {"IndexQuote", "FundQuote", "StockQuote"};
const char* const kListTableDefaults[3] = {"IndexList", "FundList", "StockList"};

// The trimmed key of the entry, else the default of the security type.
std::string EntryTable(int securityType, const std::string& category, const std::string& subCategory,
                       const char* key, const char* const defaults[3]) {
    if (DefinitionNode* entry = FindKelpbedEntry(securityType, category, subCategory)) {
        std::string table = Trimmed(entry->GetString(key));
        if (!table.empty())
            return table;
    }
    // Reached when there is no entry or its key is absent or blank. The range check keeps types
    // such as -1 from indexing outside the defaults.
    return securityType >= 0 && securityType <= 2 ? defaults[securityType] : "";
}

// EntryTable of the data source's entry; "" when the source cannot be read.
std::string SourceTable(int dataSourceId, const char* key, const char* const defaults[3]) {
    CDBAccess* database = GetDBAccess();
    int securityType = -1;
    int informationType = 0;
    std::string category, subCategory, subInformationName;
    // GetDataSource reports success with 0, while GetMarketSub below returns a true value.
    if (!database || database->GetDataSource(dataSourceId, securityType, category, subCategory,
                                             informationType, subInformationName) != 0)
        return std::string();
    return EntryTable(securityType, category, subCategory, key, defaults);
}

} // namespace

DefinitionNode* FindKelpbedTable(int dataType, const std::string& name) {
    return FirstChild(Root(), [&](DefinitionNode* section) {
        return NameIs(section, name) && ClassFits(section, dataType);
    });
}

DefinitionNode* FindKelpbedEntry(int dataType, const std::string& name, const std::string& subName) {
    DefinitionNode* table = FindKelpbedTable(dataType, name);
    if (!table || subName.empty())
        return table;
    if (table->GetChildCount() == 0 && NameIs(table, subName))
        return table;
    return FirstChild(table, [&](DefinitionNode* child) { return NameIs(child, subName); });
}

DefinitionNode* FindKelpbedTableByMarket(int marketId) {
    return FirstChild(Root(), [&](DefinitionNode* section) {
        const char* market = section->GetString("M");
        // The null check matters: LeadingNumber gives 0 for null, so without it market 0 would
        // match the first section with no "M".
        return market && LeadingNumber(market) == marketId;
    });
}

void ListKelpbedCurrencies(std::vector<std::string>& currencies) {
    currencies.clear();
    FirstChild(Root(), [&](DefinitionNode* section) {
        std::string currency = Trimmed(section->GetString("CURRENCY"));
        if (!currency.empty() &&
            std::find(currencies.begin(), currencies.end(), currency) == currencies.end())
            currencies.push_back(currency);
        return false;
    });
    // Added last, so a "$" that a section gave keeps its place: the signs "EUR", "$", "EUR" give
    // "EUR", "$".
    if (std::find(currencies.begin(), currencies.end(), "$") == currencies.end())
        currencies.push_back("$");
}

std::string GetMarketCurrency(int marketId) {
    DefinitionNode* market = FindKelpbedTableByMarket(marketId);
    std::string currency = market ? Trimmed(market->GetString("CURRENCY")) : std::string();
    // Covers an unknown market as well as a blank sign.
    return currency.empty() ? "$" : currency;
}

std::string GetSecurityCurrency(int symbolId) {
    CDBAccess* database = GetDBAccess();
    int marketId = 0;
    int subId = 0;
    // A security whose market cannot be read gets "$" too, with no sign of the failure.
    if (!database || !database->GetMarketSub(symbolId, marketId, subId))
        return "$";
    return GetMarketCurrency(marketId);
}

DefinitionNode* GetKelpbedQuoteSection() {
    return FindKelpbedTable(-1, "_Quote");
}

void ListLoginWbds(std::vector<std::string>& wbds) {
    wbds.clear();
    // With no "_Quote" section the list stays empty. An entry that wants a login but has no "Wbd"
    // is left out.
    FirstChild(GetKelpbedQuoteSection(), [&](DefinitionNode* entry) {
        if (Flag(entry, "LOGIN"))
            if (const char* wbd = entry->GetString("Wbd"))
                wbds.push_back(wbd);
        return false;
    });
}

std::string GetSourceQuoteTable(int dataSourceId) {
    return SourceTable(dataSourceId, "QTable", kQuoteTableDefaults);
}

std::string GetSourceListTable(int dataSourceId) {
    return SourceTable(dataSourceId, "LTable", kListTableDefaults);
}

std::string GetEntryQuoteTable(int securityType, const std::string& category,
                               const std::string& subCategory) {
    return EntryTable(securityType, category, subCategory, "QTable", kQuoteTableDefaults);
}

int GetWbdInfo(const std::string& entryName, WbdInfo& info) {
    if (entryName.empty())
        return -1;
    DefinitionNode* entry =
        FindSiteEntry([&](DefinitionNode* candidate) { return NameIs(candidate, entryName); });
    if (!entry)
        return -1;
    // info is written only on success; after -1 it holds what the caller put there.
    info = ReadWbdInfo(entry);
    return 0;
}

int GetWbdInfoByDisplayName(const std::string& displayName, WbdInfo& info) {
    DefinitionNode* found = nullptr;
    FirstChild(Root(), [&](DefinitionNode* section) {
        if (!IsSiteSection(section))
            return false;
        found = FirstChild(section, [&](DefinitionNode* entry) {
            const char* name = entry->GetString("Name");
            return name && displayName == name;
        });
        return found != nullptr;
    });
    if (!found)
        return -1;
    // Goes through GetWbdInfo by the entry's own name, which also demands a "Wbd"; an entry
    // without a name passes "" and gets -1.
    return GetWbdInfo(found->GetName() ? found->GetName() : "", info);
}
