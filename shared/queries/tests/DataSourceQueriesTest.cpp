// Data sources by name, as the data-source dialogs ask for them.
#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Runs the data-source lookups and lists against one small dictionary table that SetUp fills anew
// for each test. The rows name no DataSourceID, and the expected values take it to be the row's
// position, from 1 for "Fast Quotes" to 12 for "Other Quotes". Inserting or moving a row therefore
// shifts the numbers that the tests compare, and also the order of the expected lists.
class DataSourceQueriesTest : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Some rows differ from others in just one respect: row 5 repeats row 2, row 8 writes
        // "tech" in lower case, row 9 has the type 7, and row 12 writes "nyse". The tests on
        // duplicates, letter case and unlisted types depend on them.
        queries::testing::AddRows(Database(), "DataSourceDictionary", R"(
            SecurityType | InformationType | SubInformationType | SubInformationName | MarketID | SubID | CategoryName      | SubCategoryName
            2            | 0               | 0                  | Fast Quotes        | 1        | 0     | NYSE              |
            2            | 4               | 1                  | Site News          | 1        | 0     | NYSE              |
            2            | 4               | 2                  | Site Ranks         | 1        | 0     | NYSE              |
            2            | 5               | 0                  | Profile            | 1        | 0     | NYSE              |
            2            | 4               | 1                  | Site News          | 1        | 0     | NYSE              |
            2            | 0               | 0                  | Tech Quotes        | 1        | 1     | NYSE              | Tech
            2            | 2               | 0                  | Tech List          | 1        | 1     | NYSE              | Tech
            2            | 3               | 0                  | Old Prices         | 1        | 1     | NYSE              | tech
            2            | 7               | 0                  | Odd Type           | 1        | 1     | NYSE              | Tech
            1            | 0               | 0                  | Fund Quotes        | 2        | 0     | Rock'n'Roll Funds |
            1            | 4               | 1                  | Fund News          | 2        | 0     | Rock'n'Roll Funds |
            2            | 0               | 0                  | Other Quotes       | 3        | 0     | nyse              |
        )");
    }
    CDBAccess& Access() { return *GetDBAccess(); }
};

// The first case matches several rows, among them 1, 6 and 12, and expects the lowest ID. Its name
// "ignored" is in no row, so a match shows that type 0 doesn't compare names. The same kind of
// unknown name under type 4 must give -1.
TEST_F(DataSourceQueriesTest, FindByCategoryUsesTheFilterThatFitsItsArguments) {
    CDBAccess& access = Access();
    struct Case {
        int securityType;
        const char* category;
        const char* subCategory;
        int type;
        const char* subName;
        int expected;
    } cases[] = {
        {2, "NYSE", "", 0, "ignored", 1},    // no sub-category: any row of the category
        {2, "NYSE", "", 4, "Site Ranks", 3}, // types 4 and 5 compare the source name
        {2, "NYSE", "", 4, "Nothing", -1},
        {2, "NYSE", "Tech", 0, "", 6},
        {2, "NYSE", "Tech", 3, "", 8},                    // names compare without case, as they always did
        {1, "ROCK'N'ROLL FUNDS", "", 4, "fund news", 11}, // an apostrophe is an ordinary value
        {1, "NYSE", "", 0, "", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            access.FindDataSourceByCategory(c.securityType, c.category, c.subCategory, c.type, c.subName),
            c.expected)
            << c.category << "/" << c.subCategory << " type " << c.type << " " << c.subName;
}

TEST_F(DataSourceQueriesTest, GetDataSourceFillsTheOutsOrLeavesThem) {
    CDBAccess& access = Access();
    // -9 and "x" occur nowhere in the table, so an out that still holds one was not written.
    int securityType = -9, type = -9, market = -9, sub = -9, subType = -9;
    std::string category = "x", subCategory = "x", subName = "x";
    EXPECT_EQ(access.GetDataSource(7, securityType, category, subCategory, type, subName), 0);
    EXPECT_EQ(securityType, 2);
    EXPECT_EQ(category, "NYSE");
    EXPECT_EQ(subCategory, "Tech");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(subName, "Tech List");
    EXPECT_EQ(access.GetDataSourceIds(3, securityType, market, sub, type, subType), 0);
    // Row 3 is "Site Ranks": security type 2, market 1, sub 0, information type 4 and sub-type 2.
    EXPECT_EQ(std::vector<int>({securityType, market, sub, type, subType}),
              std::vector<int>({2, 1, 0, 4, 2}));

    // The calls above left 2 here. Setting -9 again lets the last check show that a search for the
    // missing ID 99 writes nothing to it.
    securityType = -9;
    EXPECT_EQ(access.GetDataSource(99, securityType, category, subCategory, type, subName), -1);
    EXPECT_EQ(access.GetDataSourceIds(99, securityType, market, sub, type, subType), -1);
    EXPECT_EQ(securityType, -9);
}

TEST_F(DataSourceQueriesTest, ListsHoldEachValueOnceInRowOrder) {
    CDBAccess& access = Access();
    // The old entry must be gone after the first call, which shows that the list is replaced and
    // not extended.
    Names names = {"stale"};
    access.ListCategoryNames(2, names);
    EXPECT_EQ(names, Names({"NYSE", "nyse"})); // distinct as written, though the filter ignores case
    access.ListSubCategoryNames(2, "NYSE", names);
    EXPECT_EQ(names, Names({"", "Tech", "tech"}));
    access.ListInformationNames(2, "NYSE", "", names);
    // Rows of types 4 and 5 appear under the group names "Notification" and "Information", each
    // placed where its first row stands (rows 2 and 4). The empty sub-category doesn't filter, so
    // the Tech rows are included, and "Other Quotes" comes in because "nyse" matches "NYSE".
    EXPECT_EQ(names, Names({"Fast Quotes", "Notification", "Information", "Tech Quotes", "Tech List",
                            "Old Prices", "Other Quotes"}));
    access.ListInformationNames(2, "NYSE", "Tech", names);
    EXPECT_EQ(names, Names({"Tech Quotes", "Tech List", "Old Prices"})); // type 7 gives nothing
    access.ListInformationSubNames(2, "NYSE", "", "Notification", names);
    // Rows 2 and 5 are both "Site News", yet the name is listed once.
    EXPECT_EQ(names, Names({"Site News", "Site Ranks"}));
    access.ListInformationSubNames(2, "NYSE", "", "Information", names);
    EXPECT_EQ(names, Names({"Profile"}));
    // "Fast Quotes" is a source of its own and not a group, so it has no sub-names. The list held
    // "Profile" before, so this also shows that it is emptied.
    access.ListInformationSubNames(2, "NYSE", "", "Fast Quotes", names);
    EXPECT_EQ(names, Names());
}

TEST_F(DataSourceQueriesTest, InformationSourcesOfAMarketWithTheirSubTypes) {
    CDBAccess& access = Access();
    Names names = {"stale"};
    std::vector<int> subTypes = {42}; // not cleared: the caller passes it empty
    // The arguments are security type 2, market 1, sub 0 and information type 4, which fit rows 2,
    // 3 and 5. The repeated row 5 adds neither a name nor a sub-type.
    access.ListInformationSources(2, 1, 0, 4, names, subTypes);
    EXPECT_EQ(names, Names({"Site News", "Site Ranks"}));
    EXPECT_EQ(subTypes, std::vector<int>({42, 1, 2}));
    // Row 1 fits this market with type 0, but the expected list is empty: a quote source is not
    // listed here.
    access.ListInformationSources(2, 1, 0, 0, names, subTypes);
    EXPECT_EQ(names, Names());
}

TEST_F(DataSourceQueriesTest, ADatabaseErrorGivesTheErrorResults) {
    // Without the table each query below fails, so the checks see the error results and not those
    // of an empty search.
    Database().exec("DROP TABLE DataSourceDictionary");
    CDBAccess& access = Access();
    int securityType = -9, type = -9;
    std::string category, subCategory, subName;
    Names names = {"stale"};
    EXPECT_EQ(access.FindDataSourceByCategory(2, "NYSE", "", 0, ""), -1);
    EXPECT_EQ(access.GetDataSource(1, securityType, category, subCategory, type, subName), -1);
    access.ListCategoryNames(2, names);
    // The list is emptied on an error too, so no old names remain.
    EXPECT_EQ(names, Names());
}

} // namespace
