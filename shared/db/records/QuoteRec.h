#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One daily quote: a row of StockQuote, FundQuote, IndexQuote or a quote table named by the
// definition tree; one row per security per local day.
struct CQuoteRec {
    int32_t SymbolID = 0;
    int32_t TimeStamp = 0; // seconds since 1970
    double Last = 0;       // last (closing) price
    double Open = 0;       // 0 or less when unknown
    double High = 0;       // 0 or less when unknown
    double Low = 0;        // 0 or less when unknown
    double Change = 0;     // against the previous close
    int64_t Vol = 0;       // 0 or less when unknown; index volumes pass 2^31

    static constexpr auto Columns() {
        return std::tuple{
            db::Column{"SymbolID", &CQuoteRec::SymbolID}, db::Column{"TimeStamp", &CQuoteRec::TimeStamp},
            db::Column{"Last", &CQuoteRec::Last},         db::Column{"Open", &CQuoteRec::Open},
            db::Column{"High", &CQuoteRec::High},         db::Column{"Low", &CQuoteRec::Low},
            db::Column{"Change", &CQuoteRec::Change},     db::Column{"Vol", &CQuoteRec::Vol}};
    }
};
