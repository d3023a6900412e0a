// The value series, returns, value at risk and Sharpe-style ratio of CDBAccess.
#include "shared/db/DBAccess.h"
#include "shared/portfolio/Bookings.h"
#include "shared/portfolio/Clock.h"
#include "shared/portfolio/Portfolio.h"
#include "shared/portfolio/ValueAtRisk.h"
#include "shared/queries/QueryKit.h"
#include "shared/stats/Statistics.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <numeric>

namespace {

constexpr double kConfidence = 0.95; // of the portfolio reports

struct DailyQuote {
    int64_t time;
    double last;
};

// The quotes of a security with a Last above 0, oldest first, up to until; first is the time of
// its first quote even when that is later than until.
struct History {
    int64_t first = 0;
    std::vector<DailyQuote> quotes;
};

// nullopt when the security has no quote at all.
std::optional<History> ReadHistory(CDBAccess& access, int symbolId, int64_t until) {
    auto table = portfolio::QuoteTable(access, symbolId);
    if (!table)
        return std::nullopt;
    auto query = access.Prepare("SELECT \"TimeStamp\", \"Last\" FROM " + *table +
                                " WHERE \"SymbolID\" = ? AND \"Last\" > 0 ORDER BY \"TimeStamp\", rowid");
    query->bind(1, symbolId);
    std::optional<History> history;
    while (query->executeStep()) {
        int64_t time = query->getColumn(0).getInt64();
        if (!history)
            history = History{time, {}};
        if (time > until)
            break;
        history->quotes.push_back({time, query->getColumn(1).getDouble()});
    }
    return history;
}

// The same local clock time on each calendar day from first on, up to until: a day is 23 or 25
// hours long when the clocks change, and each step still lands on the next day's quote.
std::vector<int64_t> CalendarDays(int64_t first, int64_t until) {
    std::vector<int64_t> days;
    time_t start = static_cast<time_t>(first);
    tm local{};
    if (!localtime_r(&start, &local))
        return days;
    for (int k = 0;; ++k) {
        tm day = local;
        day.tm_mday += k;
        day.tm_isdst = -1;
        time_t time = mktime(&day);
        if (time == -1 || time > until || (k > 0 && time <= days.back()))
            break;
        days.push_back(time);
    }
    return days;
}

// Adds shares times the Last of each day (the newest quote at or before it) to values.
void AddDailyValues(const std::vector<DailyQuote>& quotes, const std::vector<int64_t>& days, double shares,
                    std::vector<double>& values) {
    size_t next = 0;
    double last = 0;
    for (size_t d = 0; d < days.size(); ++d) {
        while (next < quotes.size() && quotes[next].time <= days[d])
            last = quotes[next++].last;
        values[d] += shares * last;
    }
}

int BuildSecuritySeries(CDBAccess& access, int symbolId, int64_t until, std::vector<double>& values) {
    auto history = ReadHistory(access, symbolId, until);
    if (!history)
        return 0;
    auto days = CalendarDays(history->first, until);
    values.assign(days.size(), 0.0);
    AddDailyValues(history->quotes, days, 1.0, values);
    return 1;
}

// The holdings of now, each as its number of shares (CurrentValue over Price of its newest
// booking), from the latest first quote among them.
int BuildPortfolioSeries(CDBAccess& access, int portfolioId, int64_t until, std::vector<double>& values) {
    Portfolio portfolio;
    if (!portfolio.Load(portfolioId, -1))
        return 0;
    std::vector<History> histories;
    int64_t start = std::numeric_limits<int64_t>::min();
    for (const Holding& holding : portfolio.Holdings()) {
        auto history = ReadHistory(access, holding.SymbolId(), until);
        if (!history)
            return 0;
        start = std::max(start, history->first);
        histories.push_back(std::move(*history));
    }
    if (histories.empty())
        return 1;
    auto days = CalendarDays(start, until);
    values.assign(days.size(), 0.0);
    for (size_t i = 0; i < histories.size(); ++i) {
        const Holding& holding = portfolio.Holdings()[i];
        AddDailyValues(histories[i].quotes, days, holding.PositionValue() / holding.TradePrice(), values);
    }
    return 1;
}

} // namespace

int CDBAccess::BuildValueSeries(int id, std::vector<double>& values, int32_t until, bool isPortfolio) {
    values.clear();
    const int64_t end = until < 1 ? int64_t{portfolio::Now()} + 86400 : until;
    return db::Attempt(0, [&] {
        std::vector<double> built;
        int result = isPortfolio ? BuildPortfolioSeries(*this, id, end, built)
                                 : BuildSecuritySeries(*this, id, end, built);
        values = std::move(built);
        return result;
    });
}

int CDBAccess::BuildReturnSeries(int id, std::vector<double>& returns, int32_t until, bool isPortfolio) {
    returns.clear();
    std::vector<double> values;
    if (!BuildValueSeries(id, values, until, isPortfolio))
        return 0;
    // Over the newer value, and across days valued 0 (no price) to the last value before them.
    std::optional<double> previous;
    for (double value : values) {
        if (value == 0)
            continue;
        returns.push_back((value - previous.value_or(value)) / value);
        previous = value;
    }
    return 1;
}

double CDBAccess::ValueAtRiskOneDay(int id, double confidence, int32_t until, bool isPortfolio) {
    std::vector<double> returns;
    if (!BuildReturnSeries(id, returns, until, isPortfolio))
        return 0.0;
    return stats::NormalQuantile(returns, 1 - confidence);
}

double CDBAccess::ValueAtRisk(int id, double confidence, int days, int32_t until, bool isPortfolio) {
    if (days == 1)
        return ValueAtRiskOneDay(id, confidence, until, isPortfolio);
    if (days < 1)
        return 0.0;
    std::vector<double> returns;
    if (!BuildReturnSeries(id, returns, until, isPortfolio))
        return 0.0;
    const size_t span = static_cast<size_t>(days);
    if (span >= returns.size())
        return 0.0;
    // The sums over each window of span returns that ends before the newest return.
    std::vector<double> sums(returns.size() - span);
    double sum = std::accumulate(returns.begin(), returns.begin() + static_cast<long>(span), 0.0);
    for (size_t j = 0; j < sums.size(); ++j) {
        sums[j] = sum;
        sum += returns[j + span] - returns[j];
    }
    return stats::NormalQuantile(sums, 1 - confidence);
}

double CDBAccess::SharpeRatio(int id, int32_t until, bool isPortfolio) {
    std::vector<double> values;
    if (!BuildValueSeries(id, values, until, isPortfolio))
        return 0.0;
    return stats::SeriesSharpeRatio(values);
}

double PortfolioValueAtRisk(int portfolioId, int days) {
    CDBAccess* access = GetDBAccess();
    return access ? access->ValueAtRisk(portfolioId, kConfidence, days, 0, true) : 0.0;
}

double SecurityValueAtRisk(int symbolId, int days) {
    CDBAccess* access = GetDBAccess();
    return access ? access->ValueAtRisk(symbolId, kConfidence, days, 0, false) : 0.0;
}
