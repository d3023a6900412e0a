#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One security that the user follows.
struct CSecurityRec {
    static constexpr std::string_view Table = "Securities";
    static constexpr std::string_view AssignedKey = "SymbolID";

    int32_t SymbolID = 0; // assigned by the database
    std::string Name;
    std::string Symbol;   // ticker symbol
    int32_t DataType = 0; // 0 index, 1 fund, 2 stock
    int32_t MarketID = 0; // market code of the definition tree
    int32_t SubID = 0;    // sub-market code
    std::string Category;
    std::string Url;          // copied from the market-list row it was added from
    int32_t LastLoadTime = 0; // seconds since 1970 of the last quote load
    int32_t RealTime = 0;     // 1 when its intraday quotes are loaded
    int32_t Notified = 0;     // last notice raised: 1 alert, 2 news, 4 rank change

    static constexpr auto Columns() {
        return std::tuple{db::Column{"SymbolID", &CSecurityRec::SymbolID},
                          db::Column{"Name", &CSecurityRec::Name},
                          db::Column{"Symbol", &CSecurityRec::Symbol},
                          db::Column{"DataType", &CSecurityRec::DataType},
                          db::Column{"MarketID", &CSecurityRec::MarketID},
                          db::Column{"SubID", &CSecurityRec::SubID},
                          db::Column{"Category", &CSecurityRec::Category},
                          db::Column{"Url", &CSecurityRec::Url},
                          db::Column{"LastLoadTime", &CSecurityRec::LastLoadTime},
                          db::Column{"RealTime", &CSecurityRec::RealTime},
                          db::Column{"Notified", &CSecurityRec::Notified}};
    }
};
