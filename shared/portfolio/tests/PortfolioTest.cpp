// A portfolio and its holdings valued as of a time, from the bookings and the stored quotes.
#include "shared/portfolio/Portfolio.h"

#include "shared/db/DBAccess.h"
#include "shared/portfolio/PortfolioManager.h"
#include "shared/portfolio/tests/PortfolioFixture.h"
#include "shared/quotes/QuoteSeries.h"

#include <gtest/gtest.h>

namespace {

using namespace portfolio::testing;

// Checks how bookings and stored quotes turn into a portfolio's cash, holdings and total value at
// a chosen time. The tests book trades and cash through the manager, then load a Portfolio or a
// Holding as of a time and compare what it reports. Bookings later than that time must not count,
// so the same rows give different answers for different times. Positions are booked as money, and
// the share count follows from the trade price: 300 at 10 is 30 shares.
std::vector<int> HeldSymbols(const Portfolio& portfolio) {
    std::vector<int> ids;
    for (const Holding& holding : portfolio.Holdings())
        ids.push_back(holding.SymbolId());
    return ids;
}

class ValuationTest : public PortfolioTest {
protected:
    // The base SetUp has to run first, since the portfolio is created on what it prepares. The
    // creation time is the Sunday before the bookings. The tests rely on id 1, and a failed
    // assertion here makes googletest skip the test body.
    void SetUp() override {
        PortfolioTest::SetUp();
        p = manager.NewPortfolio("Core", kMonday - kDay, 1000, "long term", "$");
        ASSERT_EQ(p, 1);
    }

    PortfolioManager& manager = GetPortfolioManager();
    int p = 0;
};

TEST_F(ValuationTest, CashIsTheInitialCashLessEveryBookingAndFeeUpToTheTime) {
    // 1000 initial cash, a buy of 300 with fee 10 and a dividend of 20, in either order.
    int dividendFirst = manager.NewPortfolio("Income", kMonday - kDay, 1000, "", "$");
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 10, kMonday, ""), 1);
    // A cash booking counts as money spent, so a negative amount raises the cash: -20 adds 20.
    ASSERT_EQ(manager.AddCash(p, -20, kWednesday, "dividend"), 1);
    ASSERT_EQ(manager.AddCash(dividendFirst, -20, kMonday, "dividend"), 1);
    ASSERT_EQ(manager.Buy(dividendFirst, 1, 10.0, 300, 10, kWednesday, ""), 1);
    struct Case {
        int id;
        int32_t asOf;
        double cash;
        size_t holdings;
    };
    // After both bookings the cash is 1000 - 300 - 10 + 20 = 710 in either order. On Tuesday the
    // first portfolio has only its buy (690) and the second only its dividend (1020). One second
    // before Monday's buy nothing is booked yet. The dividend changes the cash but is not counted
    // among the holdings.
    const Case cases[] = {
        {p, kThursday, 710, 1},
        {p, kTuesday, 690, 1},
        {p, kMonday - 1, 1000, 0},
        {dividendFirst, kThursday, 710, 1},
        {dividendFirst, kTuesday, 1020, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "portfolio " << c.id << " as of " << c.asOf);
        Portfolio portfolio;
        ASSERT_EQ(portfolio.Load(c.id, c.asOf), 1);
        EXPECT_EQ(portfolio.Cash(), c.cash);
        EXPECT_EQ(portfolio.InitialCash(), 1000);
        EXPECT_EQ(portfolio.Holdings().size(), c.holdings);
    }
}

TEST_F(ValuationTest, AHoldingIsWorthItsPositionAtThePriceOfTheTime) {
    AddRows("StockQuote", R"(
        SymbolID | TimeStamp  | Last
        1        | 1704816000 | 12.0
        1        | 1704902400 | 9.0
    )"); // Tuesday and Wednesday 16:00
    // 300 at 10 is 30 shares, and the fee of 4 comes out of the cash only: 1000 - 304 leaves the
    // 696 used below.
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 4, kMonday, "start"), 1);
    struct Case {
        int32_t asOf;
        double price, value;
    };
    // Tuesday evening takes Tuesday's close, 30 * 12 = 360, and Wednesday evening 30 * 9 = 270. An
    // hour into Monday there is no quote yet, so the trade price of 10 stands in and the value is
    // the 300 paid.
    for (const Case& c : {Case{kTuesday + 20 * kHour, 12.0, 360}, Case{kWednesday + 20 * kHour, 9.0, 270},
                          Case{kMonday + kHour, 10.0, 300}}) {
        SCOPED_TRACE(c.asOf);
        Portfolio portfolio;
        ASSERT_EQ(portfolio.Load(p, c.asOf), 1);
        ASSERT_EQ(portfolio.Holdings().size(), 1u);
        const Holding& holding = portfolio.Holdings()[0];
        EXPECT_EQ(holding.Price(), c.price);
        EXPECT_NEAR(holding.Value(), c.value, 1e-9);
        EXPECT_NEAR(portfolio.HoldingsValue(), c.value, 1e-9);
        EXPECT_NEAR(portfolio.Value(), 696 + c.value, 1e-9);
        EXPECT_EQ(holding.AsOf(), c.asOf);
        // The fields of the booking stay the same in all three cases; only price, value and time
        // follow the quotes.
        EXPECT_EQ(holding.TradeTime(), kMonday);
        EXPECT_EQ(holding.TradePrice(), 10.0);
        EXPECT_EQ(holding.TotalPrice(), 300);
        EXPECT_EQ(holding.PositionValue(), 300);
        EXPECT_EQ(holding.Memo(), "start");
        EXPECT_EQ(holding.Fee(), 4);
        EXPECT_EQ(holding.PortfolioId(), p);
        EXPECT_EQ(holding.PortfolioName(), "Core");
        EXPECT_EQ(holding.SecurityName(), "Acme");
    }
}

TEST_F(ValuationTest, HoldingsStandNewestBookingFirstAndKeepPositionsSoldToZero) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kMonday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 300, 0, kTuesday, ""), 1);
    ASSERT_EQ(manager.Sell(p, 2, 10.0, 300, 0, kTuesday + kHour, ""), 1);
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kWednesday, ""), 1);
    // This is the newest booking of all, yet cash does not appear among the holdings; it only
    // lifts the balance.
    ASSERT_EQ(manager.AddCash(p, -50, kThursday, ""), 1);

    Portfolio portfolio;
    // A time of -1 means now. Without quotes the positions are valued at their trade price of 10.
    ASSERT_EQ(portfolio.Load(p, -1), 1);
    EXPECT_EQ(portfolio.AsOf(), kNow);
    // Security 1 was last booked on Wednesday and security 2 on Tuesday, hence this order. The
    // sale brings security 2 to zero, but its entry stays.
    EXPECT_EQ(HeldSymbols(portfolio), std::vector<int>({1, 2}));
    EXPECT_EQ(portfolio.Holdings()[1].Value(), 0);
    EXPECT_EQ(portfolio.HoldingsValue(), 200);
    // 1000 - 100 - 300 + 300 - 100 + 50 = 850, and with the 200 held the total is 1050.
    EXPECT_EQ(portfolio.Cash(), 850);
    EXPECT_EQ(portfolio.Value(), 1050);
    EXPECT_EQ(portfolio.Id(), p);
    EXPECT_EQ(portfolio.Name(), "Core");
    EXPECT_EQ(portfolio.Description(), "long term");
    EXPECT_EQ(portfolio.Currency(), "$");
    EXPECT_EQ(portfolio.Created(), kMonday - kDay);

    // A second load keeps only its own holdings.
    ASSERT_EQ(portfolio.Load(p, kMonday + kHour), 1);
    EXPECT_EQ(HeldSymbols(portfolio), std::vector<int>({1}));
    EXPECT_EQ(portfolio.HoldingsValue(), 100);
    EXPECT_EQ(portfolio.Cash(), 900);
}

TEST_F(ValuationTest, APortfolioThatDoesNotExistChangesOnlyItsTimeAndId) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kMonday, ""), 1);
    Portfolio portfolio;
    EXPECT_EQ(portfolio.Created(), kNow);
    ASSERT_EQ(portfolio.Load(p, kTuesday), 1);
    // The failed load overwrites the time and the id but leaves name, cash and holdings from the
    // load before it, so a caller has to check the result before using them.
    EXPECT_EQ(portfolio.Load(99, kWednesday), 0);
    EXPECT_EQ(portfolio.AsOf(), kWednesday);
    EXPECT_EQ(portfolio.Id(), 99);
    EXPECT_EQ(portfolio.Name(), "Core");
    EXPECT_EQ(portfolio.Cash(), 900);
    EXPECT_EQ(HeldSymbols(portfolio), std::vector<int>({1}));
    // A missing portfolio is reported through the return value alone; no message is shown, unlike
    // for a database error.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ValuationTest, HoldingLoadsTheNewestBookingUpToItsTime) {
    ASSERT_EQ(manager.AddCash(p, -50, kMonday, "first"), 1);
    ASSERT_EQ(manager.AddCash(p, 20, kWednesday, "taken out"), 1);
    // Entered last but dated Tuesday: what counts is the time of a booking and its security, not
    // the order of entry.
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kTuesday, ""), 1);
    Holding cash;
    // Cash loads like a security, under its own symbol id, with a price of 1 and no security name.
    // Wednesday's booking wins over Monday's, and TotalPrice is that booking's 20, not a sum of
    // both.
    ASSERT_EQ(cash.Load(p, kCashSymbolId, kThursday), 1);
    EXPECT_EQ(cash.TradeTime(), kWednesday);
    EXPECT_EQ(cash.TotalPrice(), 20);
    EXPECT_EQ(cash.Memo(), "taken out");
    EXPECT_EQ(cash.Price(), 1.0);
    EXPECT_EQ(cash.SecurityName(), "");

    Holding holding;
    EXPECT_EQ(holding.Load(p, 1, kMonday), 0);    // not bought yet
    EXPECT_EQ(holding.Load(99, 1, kThursday), 0); // no such portfolio
    EXPECT_EQ(holding.Load(p, 1, kThursday), 1);
    EXPECT_EQ(holding.Value(), 100);
}

TEST_F(ValuationTest, ADatabaseErrorIsShownAndFailsTheLoad) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kMonday, ""), 1);
    // The table goes only after the buy, which needs it. The load then fails inside SQLite, whose
    // message must reach the prompter exactly once.
    Database().exec("DROP TABLE Transactions");
    Portfolio portfolio;
    EXPECT_EQ(portfolio.Load(p, kTuesday), 0);
    EXPECT_EQ(prompter.shown, std::vector<std::string>({"no such table: Transactions"}));
}

TEST_F(ValuationTest, AfterASplitOfQuotesAndBookingsAPositionKeepsItsValue) {
    // A 2-for-1 split between Tuesday's and Wednesday's close.
    AddRows("StockQuote", R"(
        SymbolID | TimeStamp  | Last
        1        | 1704729600 | 20.0
        1        | 1704816000 | 20.4
        1        | 1704902400 | 10.1
        1        | 1704988800 | 10.5
    )");
    ASSERT_EQ(manager.Buy(p, 1, 20.0, 400, 0, kMonday + 18 * kHour, ""), 1); // 20 shares
    const int32_t thursdayEvening = kThursday + 20 * kHour;
    Portfolio before;
    ASSERT_EQ(before.Load(p, thursdayEvening), 1);
    // 400 * 10.5 / 20 = 210: the price is from after the split, the trade price from before it.
    EXPECT_EQ(before.HoldingsValue(), 210); // read as if the stock had lost half

    CQuoteSeries series;
    ASSERT_EQ(series.Load(GetDBAccess(), 1, 0, 0), 1);
    // The result is the time of the last quote before the split, Tuesday's 20.4, after which the
    // price falls to 10.1.
    const int32_t splitTime = series.FindSplitTime(1, kWednesday + 16 * kHour, 2.0);
    ASSERT_EQ(splitTime, kTuesday + 16 * kHour);
    // Quotes and bookings must both be adjusted, with the same split time. The quotes up to it are
    // halved, and the trade price goes from 20 to 10, which turns 20 shares into 40.
    ASSERT_EQ(series.AdjustForSplit(1, splitTime, 2.0), 1);
    ASSERT_EQ(manager.SplitAdjust(1, splitTime, 1.0, 2.0), 1);

    Portfolio after;
    ASSERT_EQ(after.Load(p, thursdayEvening), 1);
    EXPECT_EQ(after.Holdings().at(0).TradePrice(), 10.0);
    EXPECT_EQ(after.HoldingsValue(), 420); // 40 shares at 10.5
    std::vector<double> values;
    ASSERT_EQ(GetDBAccess()->BuildValueSeries(p, values, thursdayEvening, true), 1);
    ASSERT_EQ(values.size(), 4u);
    // 40 shares at the halved 10 and 10.2, then at the untouched 10.1 and 10.5. The 600 of cash
    // left is not part of the series.
    const double expected[] = {400, 408, 404, 420};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-9) << i;
}

} // namespace
