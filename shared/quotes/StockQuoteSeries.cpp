/*
 * Adds a stock's detail row to its daily quotes by running the base class's load first and then
 * copying the row into public fields.
 */
#include "shared/quotes/StockQuoteSeries.h"

#include "shared/db/records/StockDetailRec.h"
#include "shared/queries/QueryKit.h"

#include <ctime>

int CStockQuoteSeries::LoadWithDetail(int symbolId, int maxCount) {
    LoadQuotes(symbolId, maxCount, 0); // its result does not matter; the details load regardless
    return db::Attempt(0, [&] {
        if (!database_ || !database_->Database())
            return 0;
        // Without a row a default record is copied, so values of a previously loaded stock do not
        // linger.
        CStockDetailRec detail =
            queries::SelectFirst<CStockDetailRec>(*database_, "WHERE \"SymbolID\" = ?", symbolId)
                .value_or(CStockDetailRec{});
        High52Wk = detail.High52Wk;
        Low52Wk = detail.Low52Wk;
        PE = detail.PE;
        MktCapM = detail.MktCapM;
        EarnShr = detail.EarnShr;
        DivShr = detail.DivShr;
        DivDate = detail.DivDate;
        ExDiv = detail.ExDiv;
        Yield = detail.Yield;
        AveVol = detail.AveVol;
        return 1;
    });
}

int CStockQuoteSeries::IsTradingHour(int32_t time) {
    if (time < 1)
        return 0;
    // Copied into a time_t because localtime_r takes a pointer to that type; the hour depends on
    // the process's time zone.
    time_t seconds = time;
    struct tm local {};
    if (!localtime_r(&seconds, &local))
        return 0;
    return local.tm_hour == 0 || local.tm_hour == 23 ? 0 : 1;
}
