#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One security of a market as last loaded from a web site: a row of StockList, FundList,
// IndexList or a list table named by the definition tree.
struct CListRec {
    int32_t MarketID = 0;
    int32_t SubID = 0;
    std::string Name;     // at most 64 characters
    std::string Symbol;   // at most 20 characters
    std::string Url;      // at most 64 characters
    std::string Category; // at most 64 characters

    static constexpr auto Columns() {
        return std::tuple{
            db::Column{"MarketID", &CListRec::MarketID}, db::Column{"SubID", &CListRec::SubID},
            db::Column{"Name", &CListRec::Name},         db::Column{"Symbol", &CListRec::Symbol},
            db::Column{"Url", &CListRec::Url},           db::Column{"Category", &CListRec::Category}};
    }
};
