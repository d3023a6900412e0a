#pragma once

#include "shared/quotes/QuoteSeries.h"

#include <cstdint>

// A stock's daily quotes together with its StockDetail row: the fundamentals the quote monitor
// shows beside the quotes. Every fundamental is -1 before a load and 0 after a load that found no
// details.
class CStockQuoteSeries : public CQuoteSeries {
public:
    explicit CStockQuoteSeries(CDBAccess* database) { database_ = database; }

    // Loads the daily quotes (whatever that gives) and then the details. 1, or 0 on a database
    // error while reading the details. An error reading the Securities row passes, as from
    // LoadQuotes.
    int LoadWithDetail(int symbolId, int maxCount);

    // 0 for a time below 1 or whose local hour is 23 or 0; otherwise 1.
    static int IsTradingHour(int32_t time);

    double High52Wk = -1.0;
    double Low52Wk = -1.0;
    double PE = -1.0;
    double MktCapM = -1.0; // market capitalisation in millions
    double EarnShr = -1.0; // earnings per share
    double DivShr = -1.0;  // dividend per share
    int32_t DivDate = -1;  // seconds since 1970
    int32_t ExDiv = -1;    // ex-dividend date, seconds since 1970
    double Yield = -1.0;
    int64_t AveVol = -1; // average volume
};
