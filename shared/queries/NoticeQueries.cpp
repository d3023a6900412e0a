// News and rank-change notices, and whether a security has alert conditions.
#include "shared/db/records/NotificationRec.h"
#include "shared/queries/QueryKit.h"

namespace {

// The first count characters of a UTF-8 text (a character never loses its trailing bytes).
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == count)
            return text.substr(0, i);
    }
    return text;
}

const char* NoticeName(int notificationType) {
    return notificationType == 1 ? "News" : notificationType == 2 ? "Rank Change" : "Unknown";
}

} // namespace

int CDBAccess::SaveNotification(const CNotificationRec& notice) {
    return db::Attempt(-1, [&] {
        constexpr size_t kTextCharacters = 128;
        CNotificationRec row = notice;
        row.Url = FirstCharacters(row.Url, kTextCharacters);
        row.NewsTitle = FirstCharacters(row.NewsTitle, kTextCharacters);
        row.EMailAddress = FirstCharacters(row.EMailAddress, kTextCharacters);
        // One row per security and type (a unique index): a second notice replaces the first.
        SQLite::Statement upsert(
            queries::OpenDatabase(*this),
            "INSERT INTO \"Notification\" (" + db::ColumnList<CNotificationRec>() +
                ") VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (\"SecurityID\", \"NotificationType\") "
                "DO UPDATE SET \"Time_Or_Rank\" = excluded.\"Time_Or_Rank\", \"Url\" = "
                "excluded.\"Url\", \"NewsTitle\" = excluded.\"NewsTitle\", \"EMailAddress\" = "
                "excluded.\"EMailAddress\"");
        db::BindRecord(upsert, row);
        upsert.exec();
        return 0;
    });
}

int CDBAccess::DeleteNotification(int securityId, int notificationType) {
    return db::Attempt(-1, [&] {
        queries::Execute(queries::OpenDatabase(*this),
                         "DELETE FROM \"Notification\" WHERE \"SecurityID\" = ? AND \"NotificationType\" = ?",
                         securityId, notificationType);
        return 0;
    });
}

int CDBAccess::ListNotifications(int securityId, std::vector<std::string>& names, std::vector<int>& types) {
    names.clear();
    types.clear();
    return db::Attempt(-1, [&] {
        auto rows = db::SelectRecords<CNotificationRec>(
            queries::OpenDatabase(*this), db::QuoteName(CNotificationRec::Table),
            "WHERE \"SecurityID\" = ? ORDER BY rowid", securityId);
        for (const CNotificationRec& row : rows) {
            names.push_back(NoticeName(row.NotificationType));
            types.push_back(row.NotificationType);
        }
        return 0;
    });
}

int CDBAccess::HasAlerts(int symbolId) {
    // Lets database errors through: the market tree decides what a failure means for its icon.
    auto query = Prepare("SELECT 1 FROM \"Doom\" WHERE \"SecID\" = ? LIMIT 1");
    query->bind(1, symbolId);
    return query->executeStep() ? 1 : 0;
}
