#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// A news or rank-change notice that the user asked for; at most one row per security and type.
struct CNotificationRec {
    static constexpr std::string_view Table = "Notification";

    int32_t SecurityID = 0;       // the security's SymbolID
    int32_t NotificationType = 1; // 1 news, 2 rank change
    int32_t Time_Or_Rank = 0;     // news: time of the newest item; rank change: last rank
    std::string Url;              // page of the newest item
    std::string NewsTitle;
    std::string EMailAddress;

    static constexpr auto Columns() {
        return std::tuple{db::Column{"SecurityID", &CNotificationRec::SecurityID},
                          db::Column{"NotificationType", &CNotificationRec::NotificationType},
                          db::Column{"Time_Or_Rank", &CNotificationRec::Time_Or_Rank},
                          db::Column{"Url", &CNotificationRec::Url},
                          db::Column{"NewsTitle", &CNotificationRec::NewsTitle},
                          db::Column{"EMailAddress", &CNotificationRec::EMailAddress}};
    }
};
