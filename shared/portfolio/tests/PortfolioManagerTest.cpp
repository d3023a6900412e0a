// Bookings of portfolios: buys, sales, cash, back-dated bookings, deletion, the split rescale,
// prices at a time, the lookups and the return cells, on a real database file.
#include "shared/portfolio/PortfolioManager.h"

#include "shared/db/Schema.h"
#include "shared/portfolio/tests/PortfolioFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace portfolio::testing;

// Compares bookings row by row in the order given, so callers select their rows by rowid. The size
// check comes first because the loop indexes both vectors with the same i. A failed ASSERT leaves
// only this helper, so the calling test still runs on to its next line. Money is compared to
// within 1e-9 because positions come out of floating-point divisions.
void ExpectBookings(const std::vector<CTransTable>& actual, const std::vector<CTransTable>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("booking " + std::to_string(i));
        EXPECT_EQ(actual[i].PortfolioID, expected[i].PortfolioID);
        EXPECT_EQ(actual[i].TimeStamp, expected[i].TimeStamp);
        EXPECT_EQ(actual[i].SymbolID, expected[i].SymbolID);
        EXPECT_NEAR(actual[i].Price, expected[i].Price, 1e-9);
        EXPECT_NEAR(actual[i].TotalPrice, expected[i].TotalPrice, 1e-9);
        EXPECT_NEAR(actual[i].CurrentValue, expected[i].CurrentValue, 1e-9);
        EXPECT_EQ(actual[i].Memo, expected[i].Memo);
        EXPECT_NEAR(actual[i].Fee, expected[i].Fee, 1e-9);
    }
}

// Every test starts with portfolio p, "Growth", opened the day before kMonday with 1000 in cash.
// The cash figures expected below are all counted from that 1000.
class PortfolioManagerTest : public PortfolioTest {
protected:
    void SetUp() override {
        // The base set-up has to run first: it prepares the database, the clock and the Securities
        // rows that the manager's calls then work on.
        PortfolioTest::SetUp();
        p = manager.NewPortfolio("Growth", kMonday - kDay, 1000, "", "$");
        // Some tests depend on this ID being 1: one inserts a raw Transactions row for portfolio
        // 1, others expect the next portfolios to get 2 and 3.
        ASSERT_EQ(p, 1);
    }
    // Reads the row from the database on each call, so it shows what was really stored and not a
    // figure remembered from before a booking.
    double Cash(int id) { return PortfolioRow(id).CurrentCashBalance; }

    PortfolioManager& manager = GetPortfolioManager();
    int p = 0;
};

// A position is revalued at the new price before the new amount is added. The first buy gives 300
// at 10.0, which is worth 300 * 20 / 10 = 600 at 20.0, and another 300 makes 900. Cash goes 1000 -
// 305 = 695, then 695 - 305 = 390.
TEST_F(PortfolioManagerTest, FirstBuyStoresTheAmountAndASecondAtTwiceThePriceTripleIt) {
    EXPECT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kMonday, "first"), 1);
    EXPECT_EQ(Cash(p), 695);
    EXPECT_EQ(manager.Buy(p, 1, 20.0, 300, 5, kTuesday, "second"), 1);
    ExpectBookings(Bookings(), {{p, kMonday, 1, 10.0, 300, 300, "first", 5},
                                {p, kTuesday, 1, 20.0, 300, 900, "second", 5}});
    EXPECT_EQ(Cash(p), 390);
    // The initial cash is a record of the opening figure; bookings move only the current cash.
    EXPECT_EQ(PortfolioRow(p).InitailCashBalance, 1000);
    EXPECT_TRUE(prompter.shown.empty());
}

// The amount of a sale is checked against the position revalued at the sale price, not against the
// money once paid. 300 bought at 10.0 is worth 360 at 12.0, so 360 may be sold and 360.0002 may
// not. A remainder within the tolerance on either side is stored as exactly 0, as the sales of
// 300.0001 and 359.99995 show, so no sliver of a position stays behind.
TEST_F(PortfolioManagerTest, ASaleMayOverdrawThePositionBy0point0001AndNoMore) {
    struct Case {
        double bought, price, amount;
        int result;
        // Not looked at when result is 0, because a refused sale leaves no row to compare.
        double position; // CurrentValue of the sale
    };
    const Case cases[] = {
        {300, 10.0, 100, 1, 200},
        {300, 10.0, 300, 1, 0},
        {300, 10.0, 300.0001, 1, 0},
        {300, 10.0, 300.0002, 0, 0},
        {300, 12.0, 360, 1, 0},
        {300, 12.0, 100, 1, 260},
        {300, 12.0, 360.0002, 0, 0},
        {300, 12.0, 359.99995, 1, 0},
        // 100 - 100.0001 comes out a little below -0.0001 in binary.
        {100, 10.0, 100.0001, 1, 0},
        {100, 10.0, 100.00015, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sell " << c.amount << " at " << c.price << " of " << c.bought);
        // A portfolio of its own for each case keeps the positions apart. They all share the name
        // "Sale", which is allowed, so the rows are selected by ID.
        int id = manager.NewPortfolio("Sale", kMonday - kDay, 1000, "", "$");
        ASSERT_EQ(manager.Buy(id, 1, 10.0, c.bought, 5, kMonday, ""), 1);
        EXPECT_EQ(manager.Sell(id, 1, c.price, c.amount, 2, kTuesday, "out"), c.result);
        auto rows = db::SelectRecords<CTransTable>(Database(), "\"Transactions\"",
                                                   "WHERE \"PortfolioID\" = ? ORDER BY rowid", id);
        // The purchase fee is always 5 here, so 300 bought leaves 695.
        const double cashAfterBuy = 1000 - c.bought - 5;
        // A refused sale must leave the purchase as the only row and must not charge the fee of 2
        // either.
        if (c.result == 0) {
            EXPECT_EQ(rows.size(), 1u);
            EXPECT_EQ(Cash(id), cashAfterBuy);
            continue;
        }
        ASSERT_EQ(rows.size(), 2u);
        ExpectBookings({rows[1]}, {{id, kTuesday, 1, c.price, -c.amount, c.position, "out", 2}});
        // A sale pays its amount less its fee: 100 sold out of the 300 position gives 695 + 100 -
        // 2 = 793.
        EXPECT_NEAR(Cash(id), cashAfterBuy + c.amount - 2, 1e-9);
    }
}

// The portfolio does hold a security, but security 2, which must not cover a sale of security 1.
// Comparing snapshots shows that neither the bookings nor the cash moved.
TEST_F(PortfolioManagerTest, NothingIsSoldThatWasNeverBought) {
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 300, 5, kMonday, ""), 1);
    std::string before = Snapshot();
    EXPECT_EQ(manager.Sell(p, 1, 10.0, 1, 0, kTuesday, ""), 0);
    EXPECT_EQ(Snapshot(), before);
}

// Revaluing divides by the Price of the newest booking and multiplies by the new price, so both
// have to be usable. A refusal is an ordinary result and not a database error, which is why no
// message is expected.
TEST_F(PortfolioManagerTest, PricesThatCannotRevalueAPositionAreRefused) {
    // An old row with Price 0 leaves the position's number of shares unknown.
    AddRows("Transactions", "PortfolioID | TimeStamp | SymbolID | Price | TotalPrice | CurrentValue\n"
                            "1           | 1704672000 | 1       | 0     | 100        | 100\n");
    // Taken after the raw row went in, so that row counts as part of the unchanged state.
    std::string before = Snapshot();
    EXPECT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kTuesday, ""), 0);
    EXPECT_EQ(manager.Sell(p, 1, 10.0, 50, 0, kTuesday, ""), 0);
    // Security 2 has no earlier booking, so here the given price alone is the reason for the
    // refusal, first zero and then negative.
    EXPECT_EQ(manager.Buy(p, 2, 0.0, 100, 0, kTuesday, ""), 0);
    EXPECT_EQ(manager.Buy(p, 2, -5.0, 100, 0, kTuesday, ""), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(prompter.shown.empty());
}

// Cash before the back-dated booking is 1000 - 305 - 51 = 644. Afterwards it is 544: the amount of
// 100 is taken but the fee of 7 is only recorded in the row.
TEST_F(PortfolioManagerTest, BackDatedBuyRaisesTheLaterPositionAndTakesTheAmountWithoutFee) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kWednesday, "later"), 1);
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 50, 1, kThursday, "other"), 1);
    EXPECT_EQ(Cash(p), 644);
    EXPECT_EQ(manager.Buy(p, 1, 10.0, 100, 7, kMonday, "back-dated"), 1);
    // The new row revalues the security's newest position, whatever its time; the later row of
    // the security gains the amount; the other security's row stays.
    ExpectBookings(Bookings(), {{p, kWednesday, 1, 10.0, 300, 400, "later", 5},
                                {p, kThursday, 2, 10.0, 50, 50, "other", 1},
                                {p, kMonday, 1, 10.0, 100, 400, "back-dated", 7}});
    EXPECT_EQ(Cash(p), 544);
}

// Back-dated means strictly earlier than the newest booking of the portfolio, whichever security
// that one is for. At an equal time the normal cash update applies, fee included: 695 - 107 = 588.
TEST_F(PortfolioManagerTest, ABookingAtTheTimeOfTheNewestIsNotBackDated) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kWednesday, ""), 1);
    EXPECT_EQ(manager.Buy(p, 2, 10.0, 100, 7, kWednesday, ""), 1);
    EXPECT_EQ(Cash(p), 588);
    // The booking of security 2 must leave the position of security 1 alone.
    EXPECT_EQ(Bookings()[0].CurrentValue, 300);
}

// The sale on Tuesday falls between two buys. The Wednesday position drops from 400 to 350, while
// the Monday row, being earlier, keeps its 100. The sale's own row also shows 350, since it starts
// from the newest position of 400. Cash rises from 590 to 640, without the fee of 3.
TEST_F(PortfolioManagerTest, BackDatedSaleLowersTheLaterPositionAndPaysTheAmountWithoutFee) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 5, kMonday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kWednesday, ""), 1);
    EXPECT_EQ(Cash(p), 590);
    EXPECT_EQ(manager.Sell(p, 1, 10.0, 50, 3, kTuesday, "trim"), 1);
    ExpectBookings(Bookings(), {{p, kMonday, 1, 10.0, 100, 100, "", 5},
                                {p, kWednesday, 1, 10.0, 300, 350, "", 5},
                                {p, kTuesday, 1, 10.0, -50, 350, "trim", 3}});
    EXPECT_EQ(Cash(p), 640);
}

// Cash paid in is booked with a negative total, so -500 adds 500 to the running cash. Both
// payments count in full, the one dated before the existing rows as well: 1500, then 1195 after
// the buy, then 1695.
TEST_F(PortfolioManagerTest, CashPaidInRaisesTheCashBy500AlsoWhenBackDated) {
    EXPECT_EQ(manager.AddCash(p, -500, kWednesday, "paid in"), 1);
    EXPECT_EQ(Cash(p), 1500);
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kThursday, ""), 1);
    EXPECT_EQ(Cash(p), 1195);
    // The back-dated cash row keeps its own -500 as CurrentValue and does not start from the
    // newest cash row, unlike a back-dated buy of a security.
    EXPECT_EQ(manager.AddCash(p, -500, kTuesday, "earlier"), 1);
    EXPECT_EQ(Cash(p), 1695);
    // The later cash row carries the earlier one in its running figure.
    ExpectBookings(Bookings(), {{p, kWednesday, kCashSymbolId, 1.0, -500, -1000, "paid in", 0},
                                {p, kThursday, 1, 10.0, 300, 300, "", 5},
                                {p, kTuesday, kCashSymbolId, 1.0, -500, -500, "earlier", 0}});
}

// Only TotalPrice is reversed. After a buy of 300 with a fee of 5 the cash is 695, and deleting
// that buy brings it to 995, not 1000.
TEST_F(PortfolioManagerTest, DeletingABookingGivesItsAmountBackButNotItsFee) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kMonday, ""), 1);
    EXPECT_EQ(manager.DeleteTransaction(p, 1, kMonday), 1);
    EXPECT_TRUE(Bookings().empty());
    EXPECT_EQ(Cash(p), 995);

    // A booking with later ones: they lose its amount.
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 100, 5, kMonday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 300, 5, kWednesday, ""), 1);
    ASSERT_EQ(manager.Sell(p, 2, 10.0, 50, 5, kThursday, ""), 1);
    // From 995 the three bookings give 995 - 105 = 890, then 890 - 305 = 585, then 585 + 50 - 5 =
    // 630.
    EXPECT_EQ(Cash(p), 630);
    EXPECT_EQ(manager.DeleteTransaction(p, 2, kMonday), 1);
    // Both later rows lose the deleted 100: the position goes from 400 to 300 on Wednesday and
    // from 350 to 250 on Thursday.
    ExpectBookings(Bookings(),
                   {{p, kWednesday, 2, 10.0, 300, 300, "", 5}, {p, kThursday, 2, 10.0, -50, 250, "", 5}});
    EXPECT_EQ(Cash(p), 730);
    // A sale deleted takes back what it paid.
    EXPECT_EQ(manager.DeleteTransaction(p, 2, kThursday), 1);
    // The TotalPrice of the sale was -50, so putting it back lowers the cash from 730 to 680.
    EXPECT_EQ(Cash(p), 680);

    // The one row left is security 2 on Wednesday in portfolio p. Each of the next calls misses it
    // in one respect: the time, the security, then the portfolio. All three have to match for a
    // deletion.
    std::string before = Snapshot();
    EXPECT_EQ(manager.DeleteTransaction(p, 2, kTuesday), 0);
    EXPECT_EQ(manager.DeleteTransaction(p, 1, kWednesday), 0);
    EXPECT_EQ(manager.DeleteTransaction(2, 2, kWednesday), 0);
    EXPECT_EQ(Snapshot(), before);
}

// Of two rows that match equally, the one booked first goes. The survivor keeps its CurrentValue
// of 300, because only bookings strictly later than the deleted time are lowered. Cash goes from
// 700 back up to 800.
TEST_F(PortfolioManagerTest, DeletingOneOfTwoBookingsAtTheSameTimeDeletesOne) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kMonday, "a"), 1);
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 200, 0, kMonday, "b"), 1);
    EXPECT_EQ(manager.DeleteTransaction(p, 1, kMonday), 1);
    ExpectBookings(Bookings(), {{p, kMonday, 1, 10.0, 200, 300, "b", 0}});
    EXPECT_EQ(Cash(p), 800);
}

// Only Price changes in a split. The Monday row stood for 300 / 10 = 30 shares and now stands for
// 300 / 5 = 60, at the same value. The Wednesday row lies after the split and keeps its price,
// along with the 240 it got when booked: 300 * 6 / 10 + 60.
TEST_F(PortfolioManagerTest, SplitRescalesThePriceOfEarlierBookingsOfThatSecurityOnly) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kMonday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 100, 5, kMonday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 1, 6.0, 60, 5, kWednesday, ""), 1);
    int other = manager.NewPortfolio("Other", kMonday, 1000, "", "$");
    // One second before the split and in another portfolio: the rescale reaches every portfolio,
    // right up to the split time.
    ASSERT_EQ(manager.Buy(other, 1, 12.0, 120, 0, kTuesday - 1, ""), 1);

    EXPECT_EQ(manager.SplitAdjust(1, kTuesday, 1.0, 2.0), 1);
    ExpectBookings(Bookings(), {{p, kMonday, 1, 5.0, 300, 300, "", 5},
                                {p, kMonday, 2, 10.0, 100, 100, "", 5},
                                {p, kWednesday, 1, 6.0, 60, 240, "", 5},
                                {other, kTuesday - 1, 1, 6.0, 120, 120, "", 0}});
    // A 3-for-2 split: the ratio is not a whole number.
    EXPECT_EQ(manager.SplitAdjust(2, kTuesday, 1.0, 1.5), 1);
    EXPECT_NEAR(Bookings()[1].Price, 10.0 / 1.5, 1e-9);

    // A factor or ratio of zero or less would give a zero, negative or undefined price, so the
    // call has to return before it touches a row.
    std::string before = Snapshot();
    EXPECT_EQ(manager.SplitAdjust(1, kThursday, 1.0, 0.0), 0);
    EXPECT_EQ(manager.SplitAdjust(1, kThursday, 1.0, -2.0), 0);
    EXPECT_EQ(manager.SplitAdjust(1, kThursday, 0.0, 2.0), 0);
    EXPECT_EQ(Snapshot(), before);
}

// Quotes and bookings compete by time, and what lies after the asked time is ignored. The row with
// Last 0 at 19:00 is no price: the question for 20:00 still gets the 10.0 from 16:00. The 55.0 for
// security 3 sits in a table that is not the one for its market and must never come back.
TEST_F(PortfolioManagerTest, PriceAtATimeIsTheNewerOfTheLastQuoteAndTheLastBooking) {
    AddRows("StockQuote", R"(
        SymbolID | TimeStamp  | Last
        1        | 1704729600 | 10.0
        1        | 1704740400 | 0
        3        | 1704729600 | 55.0
    )"); // Monday 16:00, and a row without a price at 19:00
    ASSERT_EQ(manager.Buy(p, 1, 12.0, 120, 0, kTuesday + 12 * kHour, ""), 1);
    struct Case {
        int symbolId;
        int32_t time;
        double price;
    };
    const Case cases[] = {
        {1, kWednesday + 12 * kHour, 12.0}, // the booking came after the newest quote
        {1, kMonday + 20 * kHour, 10.0},    // Monday evening: the quote
        {1, kMonday + 12 * kHour, -1.0},    // before anything was known
        {2, kWednesday, -1.0},              // no quotes, no bookings
        {kCashSymbolId, kWednesday, -1.0},  // no cash row yet
        {3, kWednesday, -1.0},              // its market's table has no quotes yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.GetPriceAt(c.symbolId, c.time), c.price) << c.symbolId << " at " << c.time;

    // The cash row is dated Tuesday, so cash has the price 1.0 on Wednesday but is still unknown
    // on Monday.
    ASSERT_EQ(manager.AddCash(p, -100, kTuesday, ""), 1);
    EXPECT_EQ(manager.GetPriceAt(kCashSymbolId, kWednesday), 1.0);
    EXPECT_EQ(manager.GetPriceAt(kCashSymbolId, kMonday), -1.0);
    // Security 3 reads its market's table, not StockQuote.
    ASSERT_TRUE(db::CreateQuoteTable(Database(), "NyseQuote"));
    AddRows("NyseQuote", "SymbolID | TimeStamp | Last\n3 | 1704729600 | 42.5\n");
    EXPECT_EQ(manager.GetPriceAt(3, kWednesday), 42.5);
    // Also covers the question about security 3 before its quote table was made: a missing quote
    // table counts as no quotes and is not reported as an error.
    EXPECT_TRUE(prompter.shown.empty());
}

// The texts hold single quotes, double quotes and a piece of SQL. They come back unchanged only if
// they reach the database as values and never as part of a statement.
TEST_F(PortfolioManagerTest, QuotesInNamesAndMemosAreStoredAndFoundUnchanged) {
    const std::string name = "Rock'n'Roll Fund";
    const std::string memo = "Bob's \"big\" buy'); DROP TABLE Transactions; --";
    int id = manager.NewPortfolio(name, kMonday, 2500.5, "Bob's pot", "HK$");
    ASSERT_EQ(id, 2);
    EXPECT_EQ(manager.GetPortfolioName(id), name);
    EXPECT_EQ(manager.FindPortfolioIdByName(name), id);
    EXPECT_EQ(manager.FindPortfolioIdByName("ROCK'N'ROLL FUND"), id);
    EXPECT_EQ(manager.PortfolioNameExists("rock'n'roll fund"), 1);
    // The whole name has to match; a leading part of it does not.
    EXPECT_EQ(manager.FindPortfolioIdByName("Rock'n'Roll"), -1);
    EXPECT_EQ(manager.PortfolioNameExists("Rock'n'Roll"), 0);
    ASSERT_EQ(manager.Buy(id, 1, 10.0, 100, 0, kTuesday, memo), 1);
    EXPECT_EQ(Bookings().at(0).Memo, memo);

    CPortfolioTable row;
    EXPECT_EQ(manager.GetPortfolio(id, row), 0);
    EXPECT_EQ(row.ID, id);
    EXPECT_EQ(row.Name, name);
    EXPECT_EQ(row.TimeStamp, kMonday);
    EXPECT_EQ(row.InitailCashBalance, 2500.5);
    // The current cash started at the initial 2500.5 and the buy took 100 from it, while the
    // initial figure above stays as it was.
    EXPECT_EQ(row.CurrentCashBalance, 2400.5);
    EXPECT_EQ(row.Description, "Bob's pot");
    EXPECT_EQ(row.Currency, "HK$");
    EXPECT_EQ(manager.GetPortfolio(99, row), -1);
    EXPECT_EQ(manager.GetPortfolioName(99), "");
}

// Names need not be unique, and two that differ only in case count as the same. The lookup then
// gives -1 although the name is taken, so -1 from FindPortfolioIdByName does not mean that a name
// is free; PortfolioNameExists answers that.
TEST_F(PortfolioManagerTest, ANameThatTwoPortfoliosShareNamesNone) {
    ASSERT_EQ(manager.NewPortfolio("twin", kMonday, 0, "", "$"), 2);
    ASSERT_EQ(manager.NewPortfolio("Twin", kMonday, 0, "", "$"), 3);
    EXPECT_EQ(manager.FindPortfolioIdByName("Twin"), -1);
    EXPECT_EQ(manager.PortfolioNameExists("Twin"), 1);
}

TEST_F(PortfolioManagerTest, SecurityLookups) {
    EXPECT_EQ(manager.GetSecurityName(2), "Beta");
    EXPECT_EQ(manager.GetSecurityName(99), "");
    EXPECT_EQ(manager.GetSecurityDataType(1), 2);
    EXPECT_EQ(manager.GetSecurityDataType(99), -1);
}

TEST_F(PortfolioManagerTest, DeletingAPortfolioDeletesItsBookingsAndNothingElse) {
    int other = manager.NewPortfolio("Other", kMonday, 500, "", "$");
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kMonday, ""), 1);
    // Same security, time and amount as the booking in p, so only the portfolio ID can tell the
    // two rows apart when p is deleted.
    ASSERT_EQ(manager.Buy(other, 1, 10.0, 100, 0, kMonday, ""), 1);
    std::string before = Snapshot();
    EXPECT_EQ(manager.DeletePortfolio(0), 0);
    EXPECT_EQ(manager.DeletePortfolio(-100), 0);
    // IDs below 1 are turned down before anything is deleted.
    EXPECT_EQ(Snapshot(), before);

    EXPECT_EQ(manager.DeletePortfolio(p), 1);
    EXPECT_EQ(manager.GetPortfolioName(p), "");
    ExpectBookings(Bookings(), {{other, kMonday, 1, 10.0, 100, 100, "", 0}});
    std::vector<int> ids;
    EXPECT_EQ(manager.ListPortfolioIds(ids), 1);
    EXPECT_EQ(ids, std::vector<int>({other}));
    // A deleted id is never handed out again.
    EXPECT_EQ(manager.NewPortfolio("Growth", kMonday, 0, "", "$"), other + 1);
}

// Bookings are made out of time order on purpose: the list is sorted by time, and "newest" goes by
// TimeStamp and not by the order of entry.
TEST_F(PortfolioManagerTest, TimesAndIdsOfBookingsAndPortfolios) {
    int other = manager.NewPortfolio("Other", kMonday, 500, "", "$");
    // Filled beforehand to show that the call clears the vector instead of appending to it. An
    // empty list with result 1 means there are no bookings; an error would give 0.
    std::vector<int32_t> times{1, 2};
    EXPECT_EQ(manager.ListTransactionTimes(p, times), 1);
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(manager.LastTransactionTime(p), -1);
    EXPECT_EQ(LastSymbolTransactionTime(p, 1), -1);

    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kWednesday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 100, 0, kMonday, ""), 1);
    ASSERT_EQ(manager.AddCash(p, -10, kWednesday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 100, 0, kTuesday, ""), 1);
    ASSERT_EQ(manager.Buy(other, 1, 10.0, 100, 0, kThursday, ""), 1);
    EXPECT_EQ(manager.ListTransactionTimes(p, times), 1);
    // The cash row counts like any other booking, which is why Wednesday appears twice. The
    // Thursday booking belongs to the other portfolio and is left out.
    EXPECT_EQ(times, std::vector<int32_t>({kMonday, kTuesday, kWednesday, kWednesday}));
    EXPECT_EQ(manager.LastTransactionTime(p), kWednesday);
    EXPECT_EQ(LastSymbolTransactionTime(p, 2), kMonday);
    // The booking of security 1 entered last is dated Tuesday, yet Wednesday is its newest time.
    EXPECT_EQ(LastSymbolTransactionTime(p, 1), kWednesday);
    std::vector<int> ids{7};
    EXPECT_EQ(manager.ListPortfolioIds(ids), 1);
    EXPECT_EQ(ids, std::vector<int>({p, other}));
}

// The newest booking is looked up for each portfolio separately. The buy in the other portfolio is
// dated Monday, before the sale on Tuesday that emptied p, and it still makes the security held.
TEST_F(PortfolioManagerTest, ASecurityIsHeldWhileSomePortfolioHasAPositionAboveZero) {
    int other = manager.NewPortfolio("Other", kMonday, 500, "", "$");
    ASSERT_EQ(manager.Buy(p, 2, 10.0, 100, 0, kMonday, ""), 1);
    ASSERT_EQ(manager.Sell(p, 2, 10.0, 100, 0, kTuesday, ""), 1);
    EXPECT_EQ(manager.IsSymbolHeld(2), 0);
    ASSERT_EQ(manager.Buy(other, 2, 10.0, 100, 0, kMonday, ""), 1);
    EXPECT_EQ(manager.IsSymbolHeld(2), 1);
    EXPECT_EQ(manager.IsSymbolHeld(1), 0);
}

// The cell's markup depends on the result: bold for a gain, red for a loss and also for exactly 0,
// and a dash when no percentage can be given. The dash is centred when the start value is 0 or
// unknown, and bold when it is negative.
TEST_F(PortfolioManagerTest, ReturnCells) {
    AddRows("StockQuote", R"(
        SymbolID | TimeStamp  | Last
        1        | 1704729600 | 10.0
        1        | 1704816000 | 12.0
        1        | 1704902400 | 9.0
    )"); // Monday, Tuesday and Wednesday 16:00
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 500, 0, kMonday + 12 * kHour, ""), 1);
    int negative = manager.NewPortfolio("Overdrawn", kMonday, -50, "", "$");
    int empty = manager.NewPortfolio("Empty", kMonday, 0, "", "$");
    // 20:00 lies after the 16:00 quote of the same day, so each time picks up that day's price.
    // The cells take the later time first.
    const int32_t monday = kMonday + 20 * kHour, tuesday = kTuesday + 20 * kHour,
                  wednesday = kWednesday + 20 * kHour;
    const std::string centred = "<center>&nbsp;&nbsp;-&nbsp;&nbsp;</center>";
    const std::string bold = "<b>&nbsp;&nbsp;-&nbsp;&nbsp;</b>";
    struct Case {
        std::function<std::string()> cell;
        std::string html;
    };
    // Wednesday against Tuesday for the portfolio: the 50 shares are worth 450 at 9.0, so the
    // value goes from 1100 to 950, and -150 / 1100 is -13.636%.
    const Case cases[] = {
        {[&] { return manager.SecurityReturnCell(1, tuesday, monday); },
         "<b>&nbsp;&nbsp;20.000%&nbsp;&nbsp;</b>"},
        {[&] { return manager.SecurityReturnCell(1, wednesday, monday); },
         "<font color='#FF0000'>&nbsp;&nbsp;-10.000%&nbsp;&nbsp;</font>"},
        {[&] { return manager.SecurityReturnCell(1, monday, monday); },
         "<font color='#FF0000'>&nbsp;&nbsp;0.000%&nbsp;&nbsp;</font>"},
        {[&] { return manager.SecurityReturnCell(1, tuesday, kMonday); }, centred},
        {[&] { return manager.SecurityReturnCell(2, tuesday, monday); }, centred},
        // 500 cash and 500 at 10.0; at 12.0 the holding is worth 600.
        {[&] { return manager.PortfolioReturnCell(p, tuesday, monday); },
         "<b>&nbsp;&nbsp;10.000%&nbsp;&nbsp;</b>"},
        {[&] { return manager.PortfolioReturnCell(p, wednesday, tuesday); },
         "<font color='#FF0000'>&nbsp;&nbsp;-13.636%&nbsp;&nbsp;</font>"},
        {[&] { return manager.PortfolioReturnCell(negative, tuesday, monday); }, bold},
        {[&] { return manager.PortfolioReturnCell(empty, tuesday, monday); }, centred},
        {[&] { return manager.PortfolioReturnCell(99, tuesday, monday); }, centred},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].cell(), cases[i].html) << "case " << i;
}

// RAISE(ABORT) undoes only the statement that fired the trigger; what ran earlier in the same
// transaction stays until it is rolled back. An unchanged snapshot therefore shows that the
// operation rolled back its own earlier steps.
TEST_F(PortfolioManagerTest, AFailurePartWayThroughAnOperationLeavesEveryRowAsItWas) {
    // Each trigger fails the last statement of the operation, after the others have run.
    const char* cashUpdate =
        "CREATE TRIGGER fail BEFORE UPDATE ON Portfolios BEGIN SELECT RAISE(ABORT, 'disk "
        "on fire'); END";
    // Deleting a portfolio needs a trigger of its own, on the removal of its bookings, since the
    // cash trigger fires only on updates of Portfolios.
    const char* bookingsDeletion = "CREATE TRIGGER fail BEFORE DELETE ON Transactions BEGIN SELECT "
                                   "RAISE(ABORT, 'disk on fire'); END";
    const std::vector<std::string> shown{"disk on fire"};
    struct Case {
        const char* what;
        const char* trigger;
        std::function<int()> operation;
        // Empty for the portfolio deletion, which fails without showing a message.
        std::vector<std::string> shown;
    };
    // The lambdas are only stored here. They run in the loop further down, after the two buys they
    // rely on have been booked.
    const Case cases[] = {
        {"newest buy", cashUpdate, [&] { return manager.Buy(p, 1, 10.0, 100, 5, kThursday, ""); }, shown},
        {"back-dated buy", cashUpdate, [&] { return manager.Buy(p, 1, 10.0, 100, 5, kMonday, ""); }, shown},
        {"back-dated sale", cashUpdate, [&] { return manager.Sell(p, 1, 10.0, 100, 5, kMonday, ""); }, shown},
        {"back-dated cash", cashUpdate, [&] { return manager.AddCash(p, -100, kMonday, ""); }, shown},
        {"deletion", cashUpdate, [&] { return manager.DeleteTransaction(p, 1, kTuesday); }, shown},
        {"replay", cashUpdate, [&] { return manager.ReplayLater(p, 1, kMonday, 10); }, shown},
        {"portfolio deletion", bookingsDeletion, [&] { return manager.DeletePortfolio(p); }, {}},
    };
    // With bookings on Tuesday and Wednesday, anything dated Monday is back-dated, Thursday is the
    // newest, and the deleted Tuesday booking has a later row to lower. The position of 500 covers
    // the sale of 100.
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 200, 5, kTuesday, ""), 1);
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 300, 5, kWednesday, ""), 1);
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Database().exec(c.trigger);
        prompter.shown.clear();
        EXPECT_EQ(c.operation(), 0);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(prompter.shown, c.shown);
        // Every case creates its trigger under the same name, so it has to be gone before the next
        // one.
        Database().exec("DROP TRIGGER fail");
    }
    // After all the failures an ordinary back-dated booking still goes through, so no failed
    // operation left the connection stuck in a transaction.
    EXPECT_EQ(manager.AddCash(p, -100, kMonday, ""), 1);
}

// The failure value of a lookup equals its answer for "nothing found", so only the message tells
// the two apart.
TEST_F(PortfolioManagerTest, ADatabaseErrorIsShownAndGivesTheFailureValue) {
    ASSERT_EQ(manager.Buy(p, 1, 10.0, 200, 5, kTuesday, ""), 1);
    Database().exec(
        "CREATE TRIGGER fail BEFORE UPDATE ON Portfolios BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
    // Dated before the Tuesday buy, so the error strikes in the replay of later bookings and must
    // still be shown exactly once.
    EXPECT_EQ(manager.Buy(p, 1, 10.0, 100, 5, kMonday, ""), 0);
    EXPECT_EQ(prompter.shown, std::vector<std::string>({"disk on fire"}));

    Database().exec("DROP TABLE Transactions");
    prompter.shown.clear();
    EXPECT_EQ(manager.GetPriceAt(1, kWednesday), -1.0);
    EXPECT_EQ(manager.LastTransactionTime(p), -1);
    EXPECT_EQ(manager.IsSymbolHeld(1), 0);
    // One message for each of the three lookups, with the database's own wording passed on
    // unchanged.
    EXPECT_EQ(prompter.shown, std::vector<std::string>(3, "no such table: Transactions"));
}

} // namespace
