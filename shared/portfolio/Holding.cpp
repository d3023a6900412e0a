/*
 * Fills a position from its newest booking up to a time and revalues it at the security's price at
 * that time. Portfolio::Load builds its holdings this way.
 */
#include "shared/portfolio/Holding.h"

#include "shared/portfolio/Bookings.h"
#include "shared/portfolio/Clock.h"
#include "shared/portfolio/ErrorReport.h"
#include "shared/portfolio/PortfolioManager.h"

int Holding::Load(int portfolioId, int symbolId, int32_t asOf) {
    return portfolio::Reported(0, [&] {
        PortfolioManager& manager = GetPortfolioManager();
        asOf_ = asOf == -1 ? portfolio::Now() : asOf;
        portfolioId_ = portfolioId;
        symbolId_ = symbolId;
        portfolioName_ = manager.GetPortfolioName(portfolioId);
        securityName_ = symbolId == kCashSymbolId ? std::string() : manager.GetSecurityName(symbolId);
        // An empty name is how GetPortfolioName reports a missing portfolio.
        if (portfolioName_.empty())
            return 0;
        price_ = manager.GetPriceAt(symbolId, asOf_);
        auto booking = portfolio::NewestBooking(portfolio::Access(), portfolioId, symbolId, asOf_);
        if (!booking)
            return 0;
        tradeTime_ = booking->TimeStamp;
        tradePrice_ = booking->Price;
        totalPrice_ = booking->TotalPrice;
        positionValue_ = booking->CurrentValue;
        memo_ = booking->Memo;
        fee_ = booking->Fee;
        // The booked value scales with the price: 1000 booked at 50 is worth 1200 at 60.
        value_ = positionValue_ * price_ / tradePrice_;
        return 1;
    });
}
