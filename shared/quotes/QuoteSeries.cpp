/*
 * Loads one security and its quotes from the database and answers price lookups by time from
 * memory. Load stores the database object and hands over to LoadQuotes, which reads the Securities
 * row first, because an unknown security ends the load, and then fills quotes_ through ReadQuotes.
 * The query sorts by falling TimeStamp, and the lookups depend on that order: each finds its quote
 * by binary search. Pointers they return point into quotes_, so another load can invalidate them.
 */
#include "shared/quotes/QuoteSeries.h"

#include "shared/db/records/SecurityRec.h"
#include "shared/queries/QueryKit.h"

#include <algorithm>

namespace {

// Rows that are no quote at all (no price, no time) never enter a series.
constexpr const char* kGoodRows = "\"SymbolID\" = ? AND \"Last\" > 0 AND \"TimeStamp\" >= 1";

// Appends the statement's rows (Last, High, Low, Vol, Open, Change, TimeStamp) to the quotes.
void ReadQuotes(SQLite::Statement& query, std::vector<Quote>& quotes) {
    // Columns are read by position, so both SELECT lists in LoadQuotes must keep this order.
    while (query.executeStep()) {
        Quote quote;
        db::ReadValue(query.getColumn(0), quote.Last);
        db::ReadValue(query.getColumn(1), quote.High);
        db::ReadValue(query.getColumn(2), quote.Low);
        db::ReadValue(query.getColumn(3), quote.Vol);
        db::ReadValue(query.getColumn(4), quote.Open);
        db::ReadValue(query.getColumn(5), quote.Change);
        db::ReadValue(query.getColumn(6), quote.TimeStamp);
        quotes.push_back(quote);
    }
}

} // namespace

int CQuoteSeries::Load(CDBAccess* database, int symbolId, int maxCount, int realTime) {
    database_ = database;
    return LoadQuotes(symbolId, maxCount, realTime);
}

int CQuoteSeries::LoadQuotes(int symbolId, int maxCount, int realTime) {
    realTime_ = realTime;
    // Checked before the clear, which is why the old quotes survive a missing database; realTime_
    // has already changed by then.
    if (!database_ || !database_->Database())
        return 0;
    quotes_.clear();
    security_.SymbolID = symbolId;

    auto found = queries::SelectFirst<CSecurityRec>(*database_, "WHERE \"SymbolID\" = ?", symbolId);
    if (!found)
        return 0;
    const CSecurityRec& row = *found;
    security_ = SecurityInfo{row.Name,  row.Symbol,   row.Category, row.MarketID,    row.Url,
                             row.SubID, row.SymbolID, row.DataType, row.LastLoadTime};
    realTimeColumn_ = row.RealTime;
    notified_ = row.Notified;

    return db::Attempt(0, [&] {
        std::string source;
        if (realTime == 1) {
            // The constant 0 stands in the place of Open, so that both sources give seven columns.
            source = "SELECT \"Last\", \"High\", \"Low\", \"Vol\", 0, \"Change\", \"TimeStamp\" FROM "
                     "\"RealTimeQuote\"";
        } else {
            // GetQuoteTableName only ever names a plain identifier; a table not made yet fails
            // the read like any database error.
            auto table = db::QuoteIdentifier(database_->GetQuoteTableName(symbolId));
            if (!table)
                return 0;
            source =
                "SELECT \"Last\", \"High\", \"Low\", \"Vol\", \"Open\", \"Change\", \"TimeStamp\" FROM " +
                *table;
        }
        // Sorting in descending order before the limit keeps the newest maxCount rows.
        auto query =
            database_->Prepare(source + " WHERE " + kGoodRows + " ORDER BY \"TimeStamp\" DESC LIMIT ?");
        query->bind(1, symbolId);
        query->bind(2, maxCount >= 1 ? maxCount : -1); // -1: no limit
        ReadQuotes(*query, quotes_);
        return 1;
    });
}

double CQuoteSeries::PriceAt(int32_t time) const {
    if (quotes_.empty())
        return 0.0;
    if (time == 0)
        return quotes_.front().Last;
    // Newest first: the quotes later than the time form a prefix.
    auto found = std::partition_point(quotes_.begin(), quotes_.end(),
                                      [time](const Quote& quote) { return quote.TimeStamp > time; });
    // With quotes at 3000, 2000 and 1000, time 2500 skips 3000 and gives the Last of 2000; time
    // 500 skips them all and gives 0.0.
    return found == quotes_.end() ? 0.0 : found->Last;
}

int32_t CQuoteSeries::NewestTime() const {
    return quotes_.empty() ? -1 : quotes_.front().TimeStamp;
}

const Quote* CQuoteSeries::QuoteBefore(int32_t time) const {
    if (time < 1 || quotes_.empty())
        return nullptr;
    // The >= also skips a quote exactly at the time: with 3000, 2000 and 1000, time 2000 gives
    // 1000.
    auto found = std::partition_point(quotes_.begin(), quotes_.end(),
                                      [time](const Quote& quote) { return quote.TimeStamp >= time; });
    return found == quotes_.end() ? &quotes_.back() : &*found;
}

const Quote* CQuoteSeries::QuoteAfter(int32_t time) const {
    if (time < 1 || quotes_.empty())
        return nullptr;
    auto later = std::partition_point(quotes_.begin(), quotes_.end(),
                                      [time](const Quote& quote) { return quote.TimeStamp > time; });
    // The quote just before the partition point is the oldest later one: for time 2000 among 3000,
    // 2000 and 1000 that is 3000.
    return later == quotes_.begin() ? &quotes_.front() : &*(later - 1);
}
