// News and rank-change notices, and the alert test that lets database errors through.
#include "shared/db/records/NotificationRec.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/queries/testing/Fixtures.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Checks how notices are saved, listed and deleted through CDBAccess, and how those calls report a
// failing database. The tests act through Access() and reach the same tables with raw SQL through
// Database(), so a result is compared with what is stored and not only with what another access
// call says. Tables are dropped only at the end of the last test, since nothing after that could
// still use them.
class NoticeQueriesTest : public db::testing::DatabaseTest {
protected:
    CDBAccess& Access() { return *GetDBAccess(); }
    std::string Column(const char* sql) { return Database().execAndGet(sql).getString(); }
};

TEST_F(NoticeQueriesTest, SavingTwiceKeepsOneRowWithTheSecondValuesCutTo128Characters) {
    CDBAccess& access = Access();
    CNotificationRec first{7, 1, 100, "http://first", "First title", "a@example.test"};
    ASSERT_EQ(access.SaveNotification(first), 0);
    // 130 characters of two bytes each: the cut keeps whole characters.
    std::string title;
    for (int i = 0; i < 130; ++i)
        title += "\xc3\xa9"; // é
    // The first two fields, 7 and 1, equal those of the first record, so this save has to replace
    // that row. The texts are 200, 130 and 129 characters long, the last just one over the limit.
    CNotificationRec second{7, 1, 200, std::string(200, 'u'), title, std::string(129, 'm')};
    ASSERT_EQ(access.SaveNotification(second), 0);

    EXPECT_EQ(Column("SELECT count(*) FROM Notification"), "1");
    EXPECT_EQ(Column("SELECT Time_Or_Rank FROM Notification"), "200");
    EXPECT_EQ(Column("SELECT Url FROM Notification"), std::string(128, 'u'));
    // 128 characters of two bytes are 256 bytes; a cut that counted bytes would leave only 64
    // characters.
    EXPECT_EQ(Column("SELECT NewsTitle FROM Notification"), title.substr(0, 256));
    EXPECT_EQ(Column("SELECT EMailAddress FROM Notification"), std::string(128, 'm'));
}

TEST_F(NoticeQueriesTest, ListAndDeleteNotices) {
    CDBAccess& access = Access();
    queries::testing::AddRows(Database(), "Notification", R"(
        SecurityID | NotificationType | Url
        3          | 2                | r
        3          | 1                | n
        3          | 5                | x
        4          | 1                | other
    )");
    // The stale entries must vanish: listing replaces what the vectors held.
    Names names = {"stale"};
    std::vector<int> types = {42};
    ASSERT_EQ(access.ListNotifications(3, names, types), 0);
    // The order is that of the added rows, not of the type numbers, and type 5 has no name of its
    // own.
    EXPECT_EQ(names, Names({"Rank Change", "News", "Unknown"}));
    EXPECT_EQ(types, std::vector<int>({2, 1, 5}));

    ASSERT_EQ(access.DeleteNotification(3, 2), 0);
    ASSERT_EQ(access.ListNotifications(3, names, types), 0);
    EXPECT_EQ(types, std::vector<int>({1, 5}));
    ASSERT_EQ(access.ListNotifications(4, names, types), 0);
    EXPECT_EQ(names, Names({"News"}));
}

TEST_F(NoticeQueriesTest, HasAlertsAnswersAndLetsDatabaseErrorsThrough) {
    CDBAccess& access = Access();
    queries::testing::AddRows(Database(), "Doom", R"(
        name | SecID | value
        Acme | 5     | 10.5
    )");
    EXPECT_EQ(access.HasAlerts(5), 1);
    EXPECT_EQ(access.HasAlerts(6), 0);

    Database().exec("DROP TABLE Doom");
    // HasAlerts is the exception here: the other three calls below turn a missing table into -1.
    EXPECT_THROW(access.HasAlerts(5), SQLite::Exception);
    Database().exec("DROP TABLE Notification");
    Names names = {"stale"};
    std::vector<int> types = {42};
    EXPECT_EQ(access.SaveNotification(CNotificationRec{}), -1);
    EXPECT_EQ(access.DeleteNotification(1, 1), -1);
    EXPECT_EQ(access.ListNotifications(1, names, types), -1);
    // Even the failed listing has emptied both vectors.
    EXPECT_EQ(names, Names());
    EXPECT_EQ(types, std::vector<int>());
}

} // namespace
