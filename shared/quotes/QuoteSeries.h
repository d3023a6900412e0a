#pragma once

#include "shared/quotes/Data.h"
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
    // A series without quotes on the database, for the split-time search and adjustment by hand.
    explicit CQuoteSeries(CDBAccess* database) : database_(database) {}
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

    // Damage checks after a load. A correction list gets one point {Last, TimeStamp} per bad
    // tick or outlier, or for a split one point {ratio, TimeStamp of the first quote after the
    // split - 1}. The lists are appended to.
    //
    // Daily check: 2 bad ticks (a price off the last good one by a factor of 5, see
    // OutlierDirection), else for a daily series 1 and the oldest split, else 0.
    int DetectSplit(DataSeries& corrections) const;
    // Intraday check against the newest quote: the outliers by a factor of 6 of the newest day.
    // cutTime becomes -1, or the TimeStamp + 1 of the newest quote of an earlier day, which ends
    // the check with 1. Otherwise the number of outliers. Fewer than 2 quotes: 0, cutTime kept.
    int FindIntradayOutliers(int& cutTime, DataSeries& corrections) const;

    // The TimeStamp of the last daily quote before a split of the ratio near t: of the three
    // quotes at or before t, then of the three at or after t, the older of the first consecutive
    // pair whose newer price lies strictly between 0.8 and 1.2 times older / ratio. t when none
    // matches or on a database error.
    int32_t FindSplitTime(int symbolId, int32_t t, double ratio);
    // Divides Last, Change, Open, High and Low of every daily quote at or before t by the ratio
    // (volumes stay), all rows or none. 1 when done; 0 for a ratio of 0 or less or on a database
    // error, with every row as it was.
    int AdjustForSplit(int symbolId, int32_t t, double ratio);
    // Mode 1: AdjustForSplit of this security at the first point, its value cut to a whole ratio.
    // Mode 0: deletes the quote of each point (from RealTimeQuote for an intraday series), all or
    // none; 1, and a database error reaches the caller as SQLite::Exception with no row deleted.
    // An empty list: 0; any other mode: 1 without a change.
    int ApplyCorrection(const DataSeries& corrections, int mode);
    // Deletes this security's intraday quotes at or before the cut time (when above 0) and at the
    // time of each point, all or none. 1 when done, 0 on a database error.
    int DeleteRealTimeRows(int cutTime, const DataSeries& corrections);

    // Series for the charts, oldest first, appended to the caller's (empty) arrays; each point's
    // time is the quote's TimeStamp.
    //
    // One point per quote in each series; a missing High is max(Open, Last), a missing Low
    // min(Open, Last) (Last without an Open), a missing Open is Last. A flag is 1 for a stock
    // with fewer than n / 3 quotes missing that price, else 0. Returns n.
    int GetChartSeries(DataSeries& high, int& highUsable, DataSeries& low, int& lowUsable, DataSeries& open,
                       int& openUsable, DataSeries& last) const;
    int GetLastSeries(DataSeries& last) const; // returns n
    // The volumes above 0; -1 for a fund or with more than n / 3 of them missing, else 0.
    int GetVolumeSeries(DataSeries& volume) const;
    // Last of the quotes in [from, to] (to below 0: no upper end) scaled so that the oldest quote
    // of the series is 100. The number of points in the array; 0 without quotes.
    int GetRelativeSeries(DataSeries& relative, int32_t from, int32_t to) const;
    // Appends the series' prices to history and forecasts them (ARForecast); its result.
    int Forecast(int order, int steps, int shift, DataSeries& history, DataSeries& forecast,
                 double& meanSquare, int& interval) const;

protected:
    int realTime_ = 0;
    CDBAccess* database_ = nullptr;
    SecurityInfo security_;
    int32_t realTimeColumn_ = 0; // the security's RealTime column
    int32_t notified_ = 0;
    std::vector<Quote> quotes_; // newest first
};
