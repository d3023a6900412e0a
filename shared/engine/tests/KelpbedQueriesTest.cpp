// The definition-tree queries on the tree that the real libkelp.so parses from wbd/kelpbed.inf
// (this folder's kelpbed.inf, copied into the test program's folder by the build).
#include "shared/engine/KelpbedQueries.h"

#include "shared/db/testing/DbTestKit.h"
#include "shared/engine/KelpIntWrapper.h"
#include "shared/engine/KelpbedHolder.h"
#include "shared/queries/testing/Fixtures.h"
#include "webdata/engine/DefinitionNode.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

std::string NameOf(DefinitionNode* section) {
    return section ? section->GetName() : "(none)";
}

TEST(KelpIntWrapperTest, BindsTheEntriesOfTheEngineBesideTheProgram) {
    const KelpIntWrapper* kelp = GetKelpIntWrapper();
    ASSERT_NE(kelp, nullptr);
    EXPECT_EQ(GetKelpIntWrapper(), kelp); // made once
    EXPECT_NE(kelp->loadKelpbed, nullptr);
    EXPECT_NE(kelp->freeKelpbed, nullptr);
    EXPECT_NE(kelp->createAttrs, nullptr); // found through the engine's own dependency
    EXPECT_NE(kelp->destroyAttrs, nullptr);
    EXPECT_EQ(kelp->wbdCallBack, nullptr);
    EXPECT_EQ(&EnsureKelpbedLoaded(), &EnsureKelpbedLoaded());
    EXPECT_STREQ(EnsureKelpbedLoaded().Root()->GetName(), "kelpbed.inf");
}

TEST(KelpbedQueriesTest, TablesAreFoundByNameAndClass) {
    struct Case {
        int dataType;
        const char* name;
        const char* found;
    } cases[] = {
        {2, "NYSE", "NYSE"},     {-1, "NYSE", "NYSE"},     {0, "NYSE", "(none)"},
        {1, "NYSE", "(none)"},   {1, "Funds", "Funds"}, // "fc" is FC in any case
        {7, "Funds", "Funds"},                          // another type takes any section with a class
        {7, "_Quote", "(none)"}, {-1, "_Quote", "_Quote"}, {2, "nyse", "(none)"}, // names compare exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(FindKelpbedTable(c.dataType, c.name)), c.found) << c.dataType << " " << c.name;
    EXPECT_EQ(NameOf(GetKelpbedQuoteSection()), "_Quote");
}

TEST(KelpbedQueriesTest, EntriesAreTheTableOrItsChild) {
    struct Case {
        const char* name;
        const char* subName;
        const char* found;
    } cases[] = {
        {"NYSE", "", "NYSE"},        {"NYSE", "Tech", "Tech"}, {"NYSE", "tech", "(none)"},
        {"NYSE", "NYSE", "(none)"}, // a table with children is never its own entry
        {"Solo", "Solo", "Solo"},   // one without children is
        {"Solo", "Other", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(FindKelpbedEntry(2, c.name, c.subName)), c.found) << c.name << "/" << c.subName;
}

TEST(KelpbedQueriesTest, MarketsAndTheirCurrencies) {
    EXPECT_EQ(NameOf(FindKelpbedTableByMarket(3)), "Indexes");
    EXPECT_EQ(NameOf(FindKelpbedTableByMarket(8)), "(none)");
    Names currencies = {"stale"};
    ListKelpbedCurrencies(currencies);
    EXPECT_EQ(currencies, Names({"$", "HK$", "EUR"}));
    EXPECT_EQ(GetMarketCurrency(2), "HK$");
    EXPECT_EQ(GetMarketCurrency(4), "EUR");
    EXPECT_EQ(GetMarketCurrency(8), "$");
}

TEST(KelpbedQueriesTest, SiteEntriesReadIntoWbdInfo) {
    WbdInfo fast;
    ASSERT_EQ(GetWbdInfo("FastSite", fast), 0);
    EXPECT_EQ(fast.Wbd, "fast.wbd"); // the first of two entries of that name: _Quote comes first
    EXPECT_EQ(fast.Name, "Fast Quotes");
    EXPECT_EQ(fast.Delay, 20);
    EXPECT_EQ(fast.Batch, 50);
    EXPECT_EQ(fast.MODE, 2);
    EXPECT_EQ(fast.INFO, 7);
    EXPECT_TRUE(fast.CNAME);
    EXPECT_TRUE(fast.LOGIN);
    EXPECT_EQ(fast.REGURL, "https://fast.example/signup");

    struct Case {
        const char* entry;
        int result;
        int delay;
        bool cname, login;
    } cases[] = {
        {"SlowSite", 0, 1440, false, false}, // "D1" is a day; "No" and "no" are unset flags
        {"HistSite", 0, 2880, false, false}, // "d2"
        {"LiveSite", 0, 0, false, true},     // 0 is real time; a bare LOGIN is set
        {"NoModule", -1, -1, false, false},  // no "Wbd": no site entry
        {"", -1, -1, false, false},          {"Missing", -1, -1, false, false},
    };
    for (const Case& c : cases) {
        WbdInfo info;
        EXPECT_EQ(GetWbdInfo(c.entry, info), c.result) << c.entry;
        EXPECT_EQ(info.Delay, c.delay) << c.entry;
        EXPECT_EQ(info.CNAME, c.cname) << c.entry;
        EXPECT_EQ(info.LOGIN, c.login) << c.entry;
    }

    WbdInfo byName;
    ASSERT_EQ(GetWbdInfoByDisplayName("History Site", byName), 0);
    EXPECT_EQ(byName.Wbd, "hist.wbd");
    EXPECT_EQ(byName.Batch, 0);
    // The display name finds the entry, whose name then finds the first entry of that name.
    ASSERT_EQ(GetWbdInfoByDisplayName("Fast History", byName), 0);
    EXPECT_EQ(byName.Wbd, "fast.wbd");
    EXPECT_EQ(GetWbdInfoByDisplayName("Nobody", byName), -1);
}

TEST(KelpbedQueriesTest, LoginSitesOfTheQuoteSection) {
    Names wbds = {"stale"};
    ListLoginWbds(wbds);
    EXPECT_EQ(wbds, Names({"fast.wbd", "live.wbd"}));
}

class SourceTablesTest : public db::testing::DatabaseTest {};

TEST_F(SourceTablesTest, QuoteAndListTablesOfADataSource) {
    queries::testing::AddRows(Database(), "DataSourceDictionary", R"(
        SecurityType | InformationType | MarketID | CategoryName | SubCategoryName
        2            | 0               | 1        | NYSE         |
        2            | 0               | 1        | NYSE         | Tech
        1            | 2               | 2        | Funds        |
        0            | 0               | 3        | Indexes      |
        2            | 0               | 5        | Elsewhere    |
        6            | 0               | 6        | Strange      |
    )");
    queries::testing::AddRows(Database(), "Securities", "Name | MarketID\nHK fund | 2\n");
    struct Case {
        int source;
        const char* quoteTable;
        const char* listTable;
    } cases[] = {
        {1, "NyseQuote", "NyseList"},
        {2, "TechQuote", "NyseList"},
        {3, "FundQuote", "FundList"},
        {4, "Bad Name", "IndexList"}, // the text as written: the caller decides what is a table
        {5, "StockQuote", "StockList"},
        {6, "", ""},
        {99, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSourceQuoteTable(c.source), c.quoteTable) << c.source;
        EXPECT_EQ(GetSourceListTable(c.source), c.listTable) << c.source;
    }
    EXPECT_EQ(GetSecurityCurrency(1), "HK$");
    EXPECT_EQ(GetSecurityCurrency(99), "$");
}

} // namespace
