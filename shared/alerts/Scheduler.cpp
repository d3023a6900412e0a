/*
 * Keeps a Schedule row per message type by updating first and inserting when no row was updated.
 * Callers deal in minutes while the table holds seconds, and the first due time is stored
 * indirectly, as a last firing one period earlier. The database object is fetched through
 * GetDBAccess on each call; failures end in db::Attempt, silently in SetEntry and as -1 in
 * GetEntry.
 */
#include "shared/alerts/Scheduler.h"

#include "shared/db/DBAccess.h"
#include "shared/db/Record.h"
#include "shared/db/records/ScheduleRec.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

SQLite::Database& Open() {
    CDBAccess* db = GetDBAccess();
    if (!db || !db->Database())
        throw std::runtime_error("no database");
    return *db->Database();
}

// Times and periods are 32-bit columns: clamped, never wrapped.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::string WhereType() {
    return " WHERE " + db::QuoteName("MessageType") + " = ?";
}

} // namespace

CScheduler& CScheduler::GetInstance() {
    static CScheduler instance;
    return instance;
}

void CScheduler::SetEntry(int32_t type, int64_t firstDue, int32_t minutes, bool enabled) {
    CScheduleRec row;
    row.MessageType = type;
    row.RepeatFlag = 1;
    // Widened before multiplying: 40,000,000 minutes make 2,400,000,000 seconds, too many for 32
    // bits, and are stored as 2,147,483,647.
    row.Period = Clamp32(int64_t(minutes) * 60);
    // Last fired one period before the first due time, so that it is next due then.
    row.LastTriggeredTime = Clamp32(firstDue - row.Period);
    row.Enabled = enabled ? 1 : 0;
    db::Attempt(0, [&] {
        SQLite::Database& database = Open();
        // The update's row count decides on the insert, so both belong to one transaction.
        db::WriteTransaction transaction(database);
        SQLite::Statement update(
            database, "UPDATE " + db::QuoteName(CScheduleRec::Table) + " SET " + db::QuoteName("RepeatFlag") +
                          " = ?, " + db::QuoteName("LastTriggeredTime") + " = ?, " + db::QuoteName("Period") +
                          " = ?, " + db::QuoteName("Enabled") + " = ?" + WhereType());
        update.bind(1, static_cast<int>(row.RepeatFlag));
        update.bind(2, row.LastTriggeredTime);
        update.bind(3, row.Period);
        update.bind(4, static_cast<int>(row.Enabled));
        update.bind(5, type);
        // SQLite counts matched rows even if their values stay the same, so 0 means that the type
        // has no row.
        if (update.exec() == 0)
            db::InsertRecord(database, row);
        transaction.commit();
        return 1;
    });
}

int CScheduler::GetEntry(int32_t type, int32_t& lastTriggered, int32_t& minutes, int& enabled) {
    return db::Attempt(-1, [&] {
        SQLite::Statement select(Open(), db::SelectSql<CScheduleRec>() + WhereType());
        select.bind(1, type);
        if (!select.executeStep())
            return -1;
        CScheduleRec row = db::ReadRecord<CScheduleRec>(select);
        // Assigned after the whole row has been read, so a failure leaves the outputs untouched.
        lastTriggered = row.LastTriggeredTime;
        // Whole minutes, the rest dropped: 90 seconds give 1, 59 give 0.
        minutes = row.Period / 60;
        enabled = row.Enabled;
        return 0;
    });
}
