// Parameter rows (the chosen indicators) and the user's web resources.
#include "shared/queries/ParamTable.h"

#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/UrlTable.h"
#include "shared/queries/testing/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Covers two small tables that are edited as a whole: parameter rows through CParamItem and
// CParamTable, and web resources through LoadUrlTable and SaveUrlTable. In both cases the tests
// write rows, load them again and compare content and order. The two interfaces report
// differently: the parameter calls give 1 for success and 0 for failure, the URL functions 0 and
// -1.
class ParamTableTest : public db::testing::DatabaseTest {};

// A chosen indicator as the selection dialog writes it.
CParamItem Indicator(int id, std::string name, std::string label, std::string description) {
    // The fields don't follow the argument names: the label goes to Name, the name to Ref1 and the
    // id, as decimal text, to Value. Indicator(4, "RSI", ...) thus has Value "4" and Ref1 "RSI".
    CParamItem item;
    item.Type = 0;
    item.Name = std::move(label);
    item.Value = std::to_string(id);
    item.Ref1 = std::move(name);
    item.Desc = std::move(description);
    return item;
}

TEST_F(ParamTableTest, ChosenIndicatorsComeBackAsTheyWereSaved) {
    CDBAccess* access = GetDBAccess();
    // This row of another type is saved first and takes key 1. It must survive the deletion of
    // type 0 below.
    CParamItem other;
    other.Type = 3;
    other.Name = "other";
    other.Ref3 = "kept";
    other.Group = 4;
    other.Parent = 9;
    ASSERT_EQ(other.Save(access), 1);

    CParamTable table(access);
    // No row of type 0 exists yet, and deleting nothing still counts as success.
    ASSERT_EQ(table.DeleteByType(0), 1);
    // The ids 4, 0, 9 are unsorted, so a load ordered by Value would show. The apostrophes must
    // pass through the SQL unchanged, and the last description is empty.
    std::vector<CParamItem> chosen = {Indicator(4, "RSI", "Relative Strength", "Momentum 'oscillator'"),
                                      Indicator(0, "MACD", "MACD", "Trend"), Indicator(9, "CCI", "CCI", "")};
    for (const CParamItem& item : chosen)
        ASSERT_EQ(item.Save(access), 1);

    std::vector<CParamItem> loaded(1); // not cleared: appended to
    ASSERT_EQ(table.LoadByType(loaded, 0), 1);
    ASSERT_EQ(loaded.size(), 4u);
    for (size_t i = 0; i < chosen.size(); ++i) {
        // loaded[0] is the element that was there before the load, so chosen[0] is compared with
        // loaded[1].
        const CParamItem& item = loaded[i + 1];
        EXPECT_EQ(item.Value, chosen[i].Value);
        EXPECT_EQ(item.Ref1, chosen[i].Ref1);
        EXPECT_EQ(item.Name, chosen[i].Name);
        EXPECT_EQ(item.Desc, chosen[i].Desc);
        EXPECT_EQ(item.Type, 0);
        EXPECT_EQ(item.ID, static_cast<int>(i) + 2); // the database's keys
    }

    std::vector<CParamItem> all;
    // Type -1 stands for all types: the one row of type 3 and the three indicators make 4.
    ASSERT_EQ(table.LoadByType(all, -1), 1);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].Ref3, "kept");
    EXPECT_EQ(all[0].Group, 4);
    EXPECT_EQ(all[0].Parent, 9);

    ASSERT_EQ(table.DeleteByType(-1), 1);
    all.clear();
    ASSERT_EQ(table.LoadByType(all, -1), 1);
    EXPECT_TRUE(all.empty());
}

TEST_F(ParamTableTest, WithoutDatabaseOrTableTheOperationsFail) {
    CParamItem item;
    EXPECT_EQ(item.Save(nullptr), 0);
    Database().exec("DROP TABLE VXParams");
    CParamTable table(GetDBAccess());
    std::vector<CParamItem> items;
    EXPECT_EQ(item.Save(GetDBAccess()), 0);
    EXPECT_EQ(table.DeleteByType(0), 0);
    EXPECT_EQ(table.LoadByType(items, 0), 0);
}

TEST_F(ParamTableTest, WebResourcesAreRewrittenInOrderWithType0) {
    CDBAccess* access = GetDBAccess();
    queries::testing::AddRows(Database(), "URL", R"(
        Name    | URL                  | Type
        Quotes  | https://quotes.test  | 3
        News    | https://news.test    | 0
    )");
    std::vector<UrlEntry> entries;
    ASSERT_EQ(LoadUrlTable(access, entries), 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Quotes");
    EXPECT_EQ(entries[0].URL, "https://quotes.test");
    EXPECT_EQ(entries[0].type, 3);

    // The swap makes the wanted order differ from the stored one, so the reload shows that the
    // rows follow the vector. Quotes had type 3 and comes back with 0.
    std::swap(entries[0], entries[1]);
    ASSERT_EQ(SaveUrlTable(access, entries), 0);
    std::vector<UrlEntry> again;
    ASSERT_EQ(LoadUrlTable(access, again), 0);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].name, "News");
    EXPECT_EQ(again[1].name, "Quotes");
    EXPECT_EQ(again[1].type, 0);

    // An empty list is a valid rewrite and leaves the table empty.
    ASSERT_EQ(SaveUrlTable(access, {}), 0);
    again.clear();
    ASSERT_EQ(LoadUrlTable(access, again), 0);
    EXPECT_TRUE(again.empty());
}

TEST_F(ParamTableTest, AFailedRewriteKeepsTheOldResources) {
    CDBAccess* access = GetDBAccess();
    queries::testing::AddRows(Database(), "URL", "Name | URL\nKept | https://kept.test\n");
    // The trigger aborts each insert into URL, so the rewrite fails once it adds its row. That
    // Kept is still there afterwards shows that removing the old rows is undone with it.
    Database().exec("CREATE TRIGGER refuse BEFORE INSERT ON URL BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(SaveUrlTable(access, {UrlEntry("New", "https://new.test", 0)}), -1);
    std::vector<UrlEntry> entries;
    ASSERT_EQ(LoadUrlTable(access, entries), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Kept");
    EXPECT_EQ(LoadUrlTable(nullptr, entries), -1);
}

} // namespace
