#pragma once

#include "shared/quotes/Quote.h"
#include "shared/quotes/SecurityInfo.h"

#include <cstdint>
#include <vector>

class CDBAccess;

// One security with its Securities row and its quote history, newest quote first. The analysis
// libraries read the quote array; it stays owned by the series.
class CQuoteSeries {
public:
    CQuoteSeries() = default;
    virtual ~CQuoteSeries() = default;

    // Remembers the database object and loads (LoadQuotes).
    virtual int Load(CDBAccess* database, int symbolId, int maxCount, int realTime);

    // Loads the security's row and its quotes: intraday ones from RealTimeQuote (realTime 1, Open
    // 0), else daily ones from the security's quote table. Only rows with a Last above 0 and a
    // TimeStamp of 1 or more enter; at most maxCount of them when it is 1 or more. 1 when loaded
    // (possibly no quotes); 0 without a database object (the old quotes stay), for an unknown
    // SymbolID (no quotes), or on a database error while reading quotes (the quotes read so far
    // stay). A database error while reading the Securities row is not caught: SQLite::Exception.
    virtual int LoadQuotes(int symbolId, int maxCount, int realTime);

    // The Last of the newest quote at or before the time (time 0: the newest quote); 0.0 when
    // every quote is later or there are none.
    double PriceAt(int32_t time) const;
    // The newest TimeStamp; -1 without quotes.
    int32_t NewestTime() const;
    // The newest quote, the start of the array that runs to the oldest; null without quotes.
    const Quote* GetQuotes() const { return quotes_.empty() ? nullptr : quotes_.data(); }
    int GetCount() const { return static_cast<int>(quotes_.size()); }
    // The newest quote strictly before the time, else the oldest; null for a time below 1 or
    // without quotes.
    const Quote* QuoteBefore(int32_t time) const;
    // The oldest quote strictly after the time, else the newest; null for a time below 1 or
    // without quotes.
    const Quote* QuoteAfter(int32_t time) const;

    const SecurityInfo& Security() const { return security_; }
    int IsRealTimeLoad() const { return realTime_; } // 1 when loaded from RealTimeQuote
    int32_t RealTime() const { return realTimeColumn_; }
    int32_t Notified() const { return notified_; }
    CDBAccess* Database() const { return database_; }

protected:
    int realTime_ = 0;
    CDBAccess* database_ = nullptr;
    SecurityInfo security_;
    int32_t realTimeColumn_ = 0; // the security's RealTime column
    int32_t notified_ = 0;
    std::vector<Quote> quotes_; // newest first
};
