/*
 * Rebuilds a portfolio at a chosen time from its row and its bookings. One pass over the bookings,
 * newest first, sums the money spent and picks the securities, and each security then loads its
 * own Holding.
 */
#include "shared/portfolio/Portfolio.h"

#include "shared/db/records/PortfolioTable.h"
#include "shared/portfolio/Bookings.h"
#include "shared/portfolio/Clock.h"
#include "shared/portfolio/ErrorReport.h"
#include "shared/queries/QueryKit.h"

#include <unordered_set>

Portfolio::Portfolio() : created_(portfolio::Now()) {}

int Portfolio::Load(int portfolioId, int32_t asOf) {
    asOf_ = asOf == -1 ? portfolio::Now() : asOf;
    id_ = portfolioId;
    return portfolio::Reported(0, [&] {
        CDBAccess& access = portfolio::Access();
        auto row = queries::SelectFirst<CPortfolioTable>(access, "WHERE \"ID\" = ?", portfolioId);
        if (!row)
            return 0;
        initialCash_ = row->InitailCashBalance;
        cash_ = initialCash_;
        created_ = row->TimeStamp;
        name_ = row->Name;
        description_ = row->Description;
        currency_ = row->Currency;

        // Newest first, so each security's first row is its newest booking and the holdings
        // stand in that order.
        auto bookings = access.Prepare("SELECT \"SymbolID\", \"TotalPrice\", \"Fee\" FROM \"Transactions\" "
                                       "WHERE \"PortfolioID\" = ? AND \"TimeStamp\" <= ? ORDER BY "
                                       "\"TimeStamp\" DESC, rowid DESC");
        bookings->bind(1, portfolioId);
        bookings->bind(2, asOf_);
        holdings_.clear();
        holdingsValue_ = 0;
        double spent = 0;
        std::unordered_set<int> held;
        while (bookings->executeStep()) {
            int symbolId = bookings->getColumn(0).getInt();
            // Counts cash rows and older bookings too, so it must come before the skip below. A
            // purchase of 1000 and a sale of -400, each with a fee of 5, give 610, and an initial
            // 10000 becomes 9390.
            spent += bookings->getColumn(1).getDouble() + bookings->getColumn(2).getDouble();
            // Negative ids are cash rows, and a failed insert means a newer booking of the
            // security was already seen.
            if (symbolId < 0 || !held.insert(symbolId).second)
                continue;
            Holding holding;
            // One failed position fails the whole load, so a total without it is not reported as
            // loaded.
            if (!holding.Load(portfolioId, symbolId, asOf_))
                return 0;
            holdingsValue_ += holding.Value();
            holdings_.push_back(std::move(holding));
        }
        cash_ = initialCash_ - spent;
        return 1;
    });
}
