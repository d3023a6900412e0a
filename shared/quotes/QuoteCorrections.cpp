// Split detection, split adjustment and bad-tick removal on a loaded quote series.
#include "shared/db/DBAccess.h"
#include "shared/db/Sql.h"
#include "shared/queries/QueryKit.h"
#include "shared/quotes/Corrections.h"
#include "shared/quotes/QuoteSeries.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// A price off the last good one by more than this is a bad tick in a daily series...
constexpr double kBadTickFactor = 5.0;
// ...and an outlier against the newest quote in an intraday series.
constexpr double kIntradayOutlierFactor = 6.0;
// Caps the gap IsSameDay accepts, so that equal days of the month cannot come from two different
// months.
constexpr int32_t kHalfDaySeconds = 43200;

// One whole split ratio and the range of price quotients taken for it; the range leaves room for
// an ordinary price move on top of the split.
struct SplitBand {
    int ratio;
    double lower; // older / newer must lie strictly between the bounds
    double upper;
};
constexpr std::array<SplitBand, 4> kLowPriceBands{
    {{2, 1.9, 2.4}, {3, 2.7, 3.4}, {4, 3.7, 4.4}, {5, 4.7, 5.4}}};
// The lower bounds sit 0.1 below those for cheaper shares. A fall from 100 to 54 (quotient 1.85)
// is a 2:1 split here, while 40 to 21.6, the same quotient, matches nothing in the low-price
// bands.
constexpr std::array<SplitBand, 4> kHighPriceBands{
    {{2, 1.8, 2.4}, {3, 2.6, 3.4}, {4, 3.6, 4.4}, {5, 4.6, 5.4}}};
constexpr double kNoSplitAtOrBelow = 10.0;
constexpr double kHighPriceAbove = 50.0;

// The daily quote table of the security, quoted; throws when the lookup names no plain table.
std::string DailyTable(CDBAccess& access, int symbolId) {
    // A table name cannot be bound as a statement parameter, so it has to be quoted before it is
    // joined into the SQL text.
    auto table = db::QuoteIdentifier(access.GetQuoteTableName(symbolId));
    if (!table)
        throw SQLite::Exception("the security's quote table has no usable name");
    return *table;
}

// A pair of consecutive quotes (older a, newer b) that a split of the ratio explains.
bool MatchesSplit(double pa, double pb, double ratio) {
    // Allows 20% either way around the expected price: for a ratio of 2 and pa 100, pb must lie
    // between 40 and 60, bounds excluded. The test on pa rejects an empty older slot.
    return pa != 0 && 0.8 * pa / ratio < pb && pb < 1.2 * pa / ratio;
}

} // namespace

// Gives 1 when p is far below ref, -1 when it is far above, else 0. With factor 5 and ref 100, a p
// under about 22.2 gives 1 and one over 550 gives -1. Multiplying instead of dividing lets a price
// of 0 through without a special case.
int OutlierDirection(double ref, double p, double factor) {
    if (ref > 0.9 * factor * p)
        return 1;
    if (p > 1.1 * factor * ref)
        return -1;
    return 0;
}

// The older price alone picks the band table, and 10 or less never counts as a split. The bands of
// a table do not overlap, so their order does not affect the result. Example: 60 to 30 uses the
// high-price bands, and 54 < 60 < 72 gives 2.
int SplitRatio(double older, double newer) {
    if (older <= kNoSplitAtOrBelow)
        return 0;
    const auto& bands = older > kHighPriceAbove ? kHighPriceBands : kLowPriceBands;
    // Compared as older against newer * bound, so a newer price of 0 matches no band.
    for (const SplitBand& band : bands)
        if (older > newer * band.lower && older < newer * band.upper)
            return band.ratio;
    return 0;
}

int IsSameDay(int32_t t1, int32_t t2) {
    // Widened to 64 bits first, because the difference of two int32_t values can overflow.
    if (std::abs(static_cast<int64_t>(t1) - t2) > kHalfDaySeconds)
        return 0;
    const time_t a = t1;
    const time_t b = t2;
    std::tm dayA{};
    std::tm dayB{};
    if (!localtime_r(&a, &dayA) || !localtime_r(&b, &dayB))
        return 0;
    return dayA.tm_mday == dayB.tm_mday ? 1 : 0;
}

// Works in two passes over the same quotes. Bad ticks are looked for first and end the check,
// since a single wrong price could otherwise pass for a split.
int CQuoteSeries::DetectSplit(DataSeries& corrections) const {
    if (quotes_.size() < 2)
        return 0;
    // quotes_ runs newest first: walk it backwards, from the oldest quote.
    bool badTicks = false;
    // The oldest quote is the first reference and is itself not checked.
    double ref = quotes_.back().Last;
    for (auto quote = quotes_.rbegin() + 1; quote != quotes_.rend(); ++quote) {
        if (OutlierDirection(ref, quote->Last, kBadTickFactor) != 0) {
            corrections.push_back({quote->Last, static_cast<double>(quote->TimeStamp)});
            badTicks = true;
        } else {
            // The reference moves only on accepted prices, so a run of bad ticks is caught whole:
            // in 10, 100, 101, 10.5 both 100 and 101 are listed and 10.5 passes.
            ref = quote->Last;
        }
    }
    if (badTicks)
        return 2;
    if (realTime_ == 1)
        return 0;

    // The first pass left ref at the newest price, so the second has to start again from the
    // oldest.
    ref = quotes_.back().Last;
    for (auto quote = quotes_.rbegin() + 1; quote != quotes_.rend(); ++quote) {
        if (int ratio = SplitRatio(ref, quote->Last); ratio > 0) {
            // AdjustForSplit divides every quote at or before this time; one second less keeps the
            // first quote after the split out of it.
            corrections.push_back({static_cast<double>(ratio), static_cast<double>(quote->TimeStamp) - 1});
            return 1;
        }
        ref = quote->Last;
    }
    return 0;
}

int CQuoteSeries::FindIntradayOutliers(int& cutTime, DataSeries& corrections) const {
    if (quotes_.size() < 2)
        return 0;
    cutTime = -1;
    // Unlike in DetectSplit, the reference stays fixed at the newest price for the whole walk.
    const Quote& newest = quotes_.front();
    int found = 0;
    for (auto quote = quotes_.begin() + 1; quote != quotes_.end(); ++quote) {
        if (!IsSameDay(newest.TimeStamp, quote->TimeStamp)) {
            // DeleteRealTimeRows deletes up to and including the cut time, which takes in this
            // quote and the older ones. Outliers already listed stay in corrections, and the 1
            // returned here does not count them.
            cutTime = quote->TimeStamp + 1;
            return 1;
        }
        if (OutlierDirection(newest.Last, quote->Last, kIntradayOutlierFactor) != 0) {
            corrections.push_back({quote->Last, static_cast<double>(quote->TimeStamp)});
            ++found;
        }
    }
    return found;
}

int32_t CQuoteSeries::FindSplitTime(int symbolId, int32_t t, double ratio) {
    return db::Attempt(t, [&]() -> int32_t {
        if (!database_)
            return t;
        SQLite::Database& database = queries::OpenDatabase(*database_);
        const std::string table = DailyTable(*database_, symbolId);

        // Three slots, oldest in slot 0; a slot without a row has price 0, which matches nothing.
        struct Slot {
            double last = 0;
            int32_t time = 0;
        };
        // The time of the older quote of the first matching pair.
        auto matchingPair = [ratio](const std::array<Slot, 3>& slots) -> std::optional<int32_t> {
            // Relies on the slots running from oldest to newest, whichever way the query was
            // sorted.
            for (int i = 0; i < 2; ++i)
                if (MatchesSplit(slots[i].last, slots[i + 1].last, ratio))
                    return slots[i].time;
            return std::nullopt;
        };
        auto readSlots = [&](const char* condition, bool newestFirst) {
            std::array<Slot, 3> slots{};
            SQLite::Statement query(database, "SELECT \"Last\", \"TimeStamp\" FROM " + table +
                                                  " WHERE \"SymbolID\" = ? AND " + condition + " LIMIT 3");
            query.bind(1, symbolId);
            query.bind(2, t);
            for (int row = 0; row < 3 && query.executeStep(); ++row) {
                // A descending query fills the slots from the end: row 0 goes to slot 2. With only
                // two rows slot 0 stays empty.
                Slot& slot = slots[newestFirst ? 2 - row : row];
                slot.last = query.getColumn(0).getDouble();
                slot.time = query.getColumn(1).getInt();
            }
            return slots;
        };

        // The quotes up to t are tried first, so a match there wins over one after t. A quote at t
        // itself takes part in both searches.
        if (auto time = matchingPair(readSlots("\"TimeStamp\" <= ? ORDER BY \"TimeStamp\" DESC", true)))
            return *time;
        if (auto time = matchingPair(readSlots("\"TimeStamp\" >= ? ORDER BY \"TimeStamp\" ASC", false)))
            return *time;
        return t;
    });
}

int CQuoteSeries::AdjustForSplit(int symbolId, int32_t t, double ratio) {
    // Written as a negation so that NaN is refused along with 0 and negative ratios.
    if (!(ratio > 0))
        return 0;
    return db::Attempt(0, [&] {
        if (!database_)
            return 0;
        SQLite::Database& database = queries::OpenDatabase(*database_);
        const std::string table = DailyTable(*database_, symbolId);
        db::WriteTransaction transaction(database);
        // The numbered ?1 lets one bound ratio serve all five columns. The division is not
        // repeatable: with ratio 2 a Last of 100 becomes 50, and a second call makes it 25.
        queries::Execute(
            database,
            "UPDATE " + table +
                " SET \"Last\" = \"Last\" / ?1, \"Change\" = \"Change\" / ?1, \"Open\" = \"Open\" / ?1, "
                "\"High\" = \"High\" / ?1, \"Low\" = \"Low\" / ?1 "
                "WHERE \"SymbolID\" = ?2 AND \"TimeStamp\" <= ?3",
            ratio, symbolId, t);
        transaction.commit();
        return 1;
    });
}

// Both modes change the database only; quotes_ keeps the old prices until the series is loaded
// again.
int CQuoteSeries::ApplyCorrection(const DataSeries& corrections, int mode) {
    if (corrections.empty())
        return 0;
    if (mode == 1) {
        const Data& split = corrections.front();
        // A ratio below 1 is cut to 0, which AdjustForSplit refuses with 0.
        return AdjustForSplit(security_.SymbolID, static_cast<int32_t>(split.time),
                              static_cast<double>(static_cast<int>(split.value)));
    }
    if (mode != 0)
        return 1;
    if (!database_)
        throw SQLite::Exception("no database object");
    SQLite::Database& database = queries::OpenDatabase(*database_);
    const std::string table =
        realTime_ == 1 ? db::QuoteName("RealTimeQuote") : DailyTable(*database_, security_.SymbolID);
    db::WriteTransaction transaction(database);
    // Rows are matched by their exact TimeStamp, which a double holds without loss. A point
    // without a row deletes nothing and is no error.
    for (const Data& tick : corrections)
        queries::Execute(database, "DELETE FROM " + table + " WHERE \"SymbolID\" = ? AND \"TimeStamp\" = ?",
                         security_.SymbolID, static_cast<int32_t>(tick.time));
    transaction.commit();
    return 1;
}

// Takes what FindIntradayOutliers delivers; its cutTime of -1 skips the range delete. With an
// empty list as well, nothing is deleted and the result is still 1.
int CQuoteSeries::DeleteRealTimeRows(int cutTime, const DataSeries& corrections) {
    return db::Attempt(0, [&] {
        if (!database_)
            return 0;
        SQLite::Database& database = queries::OpenDatabase(*database_);
        db::WriteTransaction transaction(database);
        if (cutTime > 0)
            queries::Execute(database,
                             "DELETE FROM \"RealTimeQuote\" WHERE \"SymbolID\" = ? AND \"TimeStamp\" <= ?",
                             security_.SymbolID, cutTime);
        for (const Data& outlier : corrections)
            queries::Execute(database,
                             "DELETE FROM \"RealTimeQuote\" WHERE \"SymbolID\" = ? AND \"TimeStamp\" = ?",
                             security_.SymbolID, static_cast<int32_t>(outlier.time));
        transaction.commit();
        return 1;
    });
}
