/*
 * Checks the text of alert conditions on plain objects, and the alert list and the scheduler
 * against the database of the DatabaseTest fixture. The code under test reaches that database
 * through GetDBAccess, while the tests use Database() to plant rows, count them or drop a table.
 * Dropping a table is how a database error is provoked while the connection stays open.
 */
#include "shared/alerts/AlertList.h"
#include "shared/alerts/Scheduler.h"
#include "shared/db/DBAccess.h"
#include "shared/db/testing/DbTestKit.h"

#include <gtest/gtest.h>

namespace {

using AlertsTest = db::testing::DatabaseTest;

CAlertCondition Condition(const char* name, int32_t secId, double value, int16_t valuetype, int16_t condition,
                          int32_t id) {
    return CAlertCondition{name, secId, value, valuetype, condition, id, 2, std::string(name) + "@mail.test"};
}

// Keeps the list's order, so one comparison checks both which rows came back and their sequence.
std::vector<int32_t> Ids(const std::vector<CAlertCondition>& conditions) {
    std::vector<int32_t> ids;
    for (const CAlertCondition& c : conditions)
        ids.push_back(c.ID);
    return ids;
}

TEST(AlertCondition, DescribesItselfByValueTypeAndCondition) {
    struct Case {
        int16_t valuetype, condition;
        double value;
        const char* text;
    };
    // The values also pin the format: three decimals, rounded (12.34567 becomes 12.346), and no
    // number after "Changed". In the last case both codes are unknown and the condition decides:
    // the text is empty, without the leading space of the case with type 9.
    const std::vector<Case> cases = {
        {0, 0, 50, "Price Greater than 50.000"},
        {1, 3, 7, "Volume Changed"},
        {2, 1, -1.5, "Change Equal to -1.500"},
        {3, 2, 12.34567, "Rank Less than 12.346"},
        {4, 0, 3, "Rank Change Greater than 3.000"},
        {9, 2, 1, " Less than 1.000"}, // unknown value type: an empty word
        {0, 4, 1, ""},                 // unknown condition: an empty text
        {-1, -1, 1, ""},
    };
    for (const Case& c : cases) {
        CAlertCondition condition;
        condition.valuetype = c.valuetype;
        condition.condition = c.condition;
        condition.value = c.value;
        EXPECT_EQ(condition.Describe(), c.text) << c.valuetype << "/" << c.condition;
    }
}

TEST_F(AlertsTest, LoadGivesAllSecuritiesOrOneInTableOrderWithEveryField) {
    CAlertList list;
    EXPECT_EQ(list.SetDatabase(GetDBAccess()), 1);
    // The apostrophe would break the SQL if the name were pasted into it instead of bound.
    // Security 17 gets two rows with 40 between them, so the filtered load must skip one.
    ASSERT_EQ(list.Add(Condition("IBM's", 17, 50, 0, 0, 301)), 1);
    ASSERT_EQ(list.Add(Condition("T", 40, 1e6, 1, 3, 302)), 1);
    ASSERT_EQ(list.Add(Condition("IBM's", 17, -2.5, 2, 2, 303)), 1);

    const std::vector<CAlertCondition>* all = list.Load(0);
    ASSERT_TRUE(all);
    EXPECT_EQ(Ids(*all), (std::vector<int32_t>{301, 302, 303}));
    // Refers into the list's own vector, so these checks must come before the next Load, which
    // empties it.
    const CAlertCondition& second = (*all)[1];
    EXPECT_EQ(second.name, "T");
    EXPECT_EQ(second.SecID, 40);
    EXPECT_EQ(second.value, 1e6);
    EXPECT_EQ(second.valuetype, 1);
    EXPECT_EQ(second.condition, 3);
    EXPECT_EQ(second.method, 2);
    EXPECT_EQ(second.address, "T@mail.test");

    const std::vector<CAlertCondition>* one = list.Load(17);
    ASSERT_TRUE(one);
    EXPECT_EQ(Ids(*one), (std::vector<int32_t>{301, 303}));
    EXPECT_EQ((*one)[0].name, "IBM's");
    EXPECT_EQ(Ids(*list.Load(-3)), (std::vector<int32_t>{301, 302, 303}));
    // An unknown security is no error: the list is empty, not null.
    EXPECT_TRUE(list.Load(99)->empty());
}

TEST_F(AlertsTest, DeleteRemovesOnlyThatIdAndReportsAMissingOne) {
    CAlertList list;
    list.SetDatabase(GetDBAccess());
    list.Add(Condition("A", 1, 1, 0, 0, 11));
    list.Add(Condition("B", 2, 2, 0, 0, 12));
    EXPECT_EQ(list.Delete(11), 1);
    // The row went with the first call, so the same ID now counts as missing.
    EXPECT_EQ(list.Delete(11), 0);
    EXPECT_EQ(list.Delete(999), 0);
    EXPECT_EQ(Ids(*list.Load(0)), std::vector<int32_t>{12});
}

TEST_F(AlertsTest, DatabaseErrorsBecomeResults) {
    // SetDatabase is left out, so each call meets a null database pointer.
    CAlertList unset;
    EXPECT_EQ(unset.Load(0), nullptr);
    EXPECT_EQ(unset.Add(Condition("A", 1, 1, 0, 0, 1)), 0);
    EXPECT_EQ(unset.Delete(1), 0);

    CAlertList list;
    list.SetDatabase(GetDBAccess());
    list.Add(Condition("A", 1, 1, 0, 0, 1));
    // Fills the list first; otherwise its being empty after the failed Load below would prove
    // nothing.
    ASSERT_TRUE(list.Load(0));
    Database().exec("DROP TABLE \"Doom\"");
    EXPECT_EQ(list.Load(0), nullptr);
    EXPECT_TRUE(list.Conditions().empty());
    EXPECT_EQ(list.Add(Condition("A", 1, 1, 0, 0, 2)), 0);
    EXPECT_EQ(list.Delete(1), 0);
}

using SchedulerTest = db::testing::DatabaseTest;

TEST_F(SchedulerTest, AnEntryIsNextDueAtItsFirstDueTime) {
    CScheduler& scheduler = CScheduler::GetInstance();
    EXPECT_EQ(&scheduler, &CScheduler::GetInstance());
    const int64_t t = 1'700'000'000;
    scheduler.SetEntry(4, t, 1440, true);
    int32_t last = 0, minutes = 0;
    int enabled = 0;
    ASSERT_EQ(scheduler.GetEntry(4, last, minutes, enabled), 0);
    // 1440 minutes are 86400 seconds, so the last firing lies one day before t.
    EXPECT_EQ(last, t - 86400);
    EXPECT_EQ(minutes, 1440);
    EXPECT_EQ(enabled, 1);

    // Written again: the same row changes.
    scheduler.SetEntry(4, t + 60, 5, false);
    ASSERT_EQ(scheduler.GetEntry(4, last, minutes, enabled), 0);
    // The new period of 300 seconds is taken off the new first due time, t + 60.
    EXPECT_EQ(last, t + 60 - 300);
    EXPECT_EQ(minutes, 5);
    EXPECT_EQ(enabled, 0);
    // A count of 1 shows that the second SetEntry updated the row instead of adding another.
    SQLite::Statement rows(Database(),
                           "SELECT COUNT(*), MIN(RepeatFlag) FROM Schedule WHERE MessageType = 4");
    ASSERT_TRUE(rows.executeStep());
    EXPECT_EQ(rows.getColumn(0).getInt(), 1);
    EXPECT_EQ(rows.getColumn(1).getInt(), 1);
}

TEST_F(SchedulerTest, PeriodsReadInWholeMinutesAndMissingRowsLeaveTheOutputs) {
    // Planted by SQL because SetEntry takes whole minutes and could not store a period of 90
    // seconds.
    Database().exec("INSERT INTO Schedule (MessageType, RepeatFlag, LastTriggeredTime, Period, Enabled) "
                    "VALUES (1, 1, 1000, 90, 1)");
    CScheduler& scheduler = CScheduler::GetInstance();
    int32_t last = -7, minutes = -7;
    int enabled = -7;
    ASSERT_EQ(scheduler.GetEntry(1, last, minutes, enabled), 0);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(last, 1000);

    // A marker that no successful read here would give, so any write to the outputs shows.
    last = minutes = enabled = -7;
    EXPECT_EQ(scheduler.GetEntry(0, last, minutes, enabled), -1);
    EXPECT_EQ(std::vector<int>({last, minutes, enabled}), std::vector<int>({-7, -7, -7}));

    Database().exec("DROP TABLE Schedule");
    scheduler.SetEntry(0, 1000, 10, true); // ignored
    // Type 1 had a row before the drop, so this -1 comes from the database error, not from a
    // missing row.
    EXPECT_EQ(scheduler.GetEntry(1, last, minutes, enabled), -1);
}

} // namespace
