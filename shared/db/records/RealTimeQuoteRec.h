/*
 * Maps a row of the RealTimeQuote table to a C++ struct, pairing column names with members.
 */
#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One intraday quote; many per security and day. The table has no Open column.
struct CRealTimeQuoteRec {
    static constexpr std::string_view Table = "RealTimeQuote";

    int32_t SymbolID = 0;
    // Indexed together with SymbolID and also alone, so a search by time needs no security.
    // Neither index is unique, so equal times are accepted.
    int32_t TimeStamp = 0; // seconds since 1970
    double Last = 0;
    double High = 0;   // high so far
    double Low = 0;    // low so far
    double Change = 0; // against the previous close
    // 64 bits, matching SQLite's integers: a volume of 3000000000 would not fit int32_t, which
    // ends at 2147483647.
    int64_t Vol = 0;
    double AskPrice = 0;
    double AskSize = 0;
    double BidPrice = 0;
    double BidSize = 0;

    // Adding a member takes a pair here and a column in the table's CREATE statement.
    static constexpr auto Columns() {
        return std::tuple{db::Column{"SymbolID", &CRealTimeQuoteRec::SymbolID},
                          db::Column{"TimeStamp", &CRealTimeQuoteRec::TimeStamp},
                          db::Column{"Last", &CRealTimeQuoteRec::Last},
                          db::Column{"High", &CRealTimeQuoteRec::High},
                          db::Column{"Low", &CRealTimeQuoteRec::Low},
                          db::Column{"Change", &CRealTimeQuoteRec::Change},
                          db::Column{"Vol", &CRealTimeQuoteRec::Vol},
                          db::Column{"AskPrice", &CRealTimeQuoteRec::AskPrice},
                          db::Column{"AskSize", &CRealTimeQuoteRec::AskSize},
                          db::Column{"BidPrice", &CRealTimeQuoteRec::BidPrice},
                          db::Column{"BidSize", &CRealTimeQuoteRec::BidSize}};
    }
};
