/*
 * Keeps the books of the portfolios in SQLite and answers questions about prices, names and
 * returns from them. Trades and cash movements end in Book, which inserts the row and moves the
 * running cash; ReplayRows corrects later positions when a booking is back-dated or deleted. These
 * two helpers rely on a transaction opened by their caller, so that the booking rows and the cash
 * balance change together. Database errors travel as exceptions through the helpers and become
 * failure values at the public methods.
 */
#include "shared/portfolio/PortfolioManager.h"

#include "shared/db/DBAccess.h"
#include "shared/db/records/SecurityRec.h"
#include "shared/portfolio/Bookings.h"
#include "shared/portfolio/ErrorReport.h"
#include "shared/portfolio/Portfolio.h"
#include "shared/queries/QueryKit.h"

#include <charconv>
#include <cmath>

namespace {

using portfolio::Access;
using portfolio::OpenDatabase;
using portfolio::Reported;

// A sale may overdraw a position by this much money and still close it: what is left of a
// position after selling "all of it" is rounding, not a short position.
constexpr double kCloseEnough = 0.0001;
// Decimal amounts land on binary doubles a few ulps off; this keeps a sale of exactly
// kCloseEnough more than the position on the booked side of the bound.
constexpr double kRounding = 1e-9;

// Already quoted, so the statements below paste it in as it is.
const std::string kTransactions = db::QuoteName(CTransTable::Table);

std::optional<CSecurityRec> ReadSecurity(int symbolId) {
    return queries::SelectFirst<CSecurityRec>(Access(), "WHERE \"SymbolID\" = ?", symbolId);
}

std::optional<CPortfolioTable> ReadPortfolio(int portfolioId) {
    return queries::SelectFirst<CPortfolioTable>(Access(), "WHERE \"ID\" = ?", portfolioId);
}

// The first column of the first row as an integer; nullopt without a row.
template <class... Values> std::optional<int32_t> FirstTime(const std::string& sql, const Values&... values) {
    // Callers turn the nullopt for no row into their own -1.
    SQLite::Statement query(OpenDatabase(), sql);
    db::BindValues(query, values...);
    if (!query.executeStep())
        return std::nullopt;
    int32_t time = 0;
    db::ReadValue(query.getColumn(0), time);
    return time;
}

// Takes delta out of the later positions of the security and puts it into the cash. With a delta
// of 200, a later position of 500 becomes 300 and a cash balance of 1000 becomes 1200. Rows at
// exactly the given time are left alone. Both updates must run in the caller's transaction, or a
// failure between them would leave positions and cash disagreeing.
void ReplayRows(SQLite::Database& database, int portfolioId, int symbolId, int32_t time, double delta) {
    queries::Execute(database,
                     "UPDATE " + kTransactions +
                         " SET \"CurrentValue\" = \"CurrentValue\" - ? WHERE \"PortfolioID\" = ? AND "
                         "\"SymbolID\" = ? AND \"TimeStamp\" > ?",
                     delta, portfolioId, symbolId, time);
    queries::Execute(database,
                     "UPDATE \"Portfolios\" SET \"CurrentCashBalance\" = \"CurrentCashBalance\" + ? WHERE "
                     "\"ID\" = ?",
                     delta, portfolioId);
}

// Adds the booking with what follows from it, inside the caller's transaction. The newest booking
// of its portfolio takes its TotalPrice and Fee out of the running cash; a back-dated one adds its
// TotalPrice to the later positions of its security and takes it (without the fee) out of the cash.
void Book(SQLite::Database& database, const CTransTable& booking) {
    db::InsertRecord(database, booking);
    // Looks at the whole portfolio, not just this security: a later booking of another security or
    // of cash also makes this one back-dated. The strict comparison keeps the row just inserted
    // from finding itself.
    SQLite::Statement later(database, "SELECT 1 FROM " + kTransactions +
                                          " WHERE \"PortfolioID\" = ? AND \"TimeStamp\" > ? LIMIT 1");
    later.bind(1, booking.PortfolioID);
    later.bind(2, booking.TimeStamp);
    if (later.executeStep()) {
        // The sign is turned because ReplayRows subtracts from positions and adds to cash. A
        // back-dated purchase of 200 passes -200, so a later position of 500 becomes 700 and the
        // cash drops by 200.
        ReplayRows(database, booking.PortfolioID, booking.SymbolID, booking.TimeStamp, -booking.TotalPrice);
        return;
    }
    queries::Execute(
        database,
        "UPDATE \"Portfolios\" SET \"CurrentCashBalance\" = \"CurrentCashBalance\" - ? - ? WHERE "
        "\"ID\" = ?",
        booking.TotalPrice, booking.Fee, booking.PortfolioID);
}

// Decides the sign of the booked total and whether the overdraw check applies.
enum class Trade { Buy, Sell };

// Books a purchase or a sale of a security for amount. The new position is the newest one (whatever
// its time) revalued at this price, plus or minus the amount. False, with nothing booked, for a
// price of 0 or less, when the newest position cannot be revalued (its Price is 0), and for a sale
// of a position that was never bought or is too small.
bool BookTrade(Trade trade, int portfolioId, int symbolId, double price, double amount, double fee,
               int32_t time, const std::string& memo) {
    // Written as a negation so that NaN is refused as well.
    if (!(price > 0))
        return false;
    SQLite::Database& database = OpenDatabase();
    // Opened before the newest booking is read, so the position is worked out and stored within
    // one transaction.
    db::WriteTransaction transaction(database);
    auto newest = portfolio::NewestBooking(Access(), portfolioId, symbolId);
    // A purchase needs no earlier booking, but one with a price of 0 would be the divisor below.
    if ((trade == Trade::Sell && !newest) || (newest && newest->Price == 0))
        return false;
    const double total = trade == Trade::Buy ? amount : -amount;
    // A position of 1000 booked at 50 is worth 1200 at 60, and buying 300 more makes it 1500. A
    // first purchase starts from 0.
    double position = (newest ? newest->CurrentValue * price / newest->Price : 0.0) + total;
    if (trade == Trade::Sell) {
        // Selling 100.01 out of 100 leaves -0.01 and is refused. Selling 100.0001 leaves about
        // -0.0001, which passes here and is set to 0 below, as is an equally small remainder above
        // 0.
        if (position < -kCloseEnough - kRounding)
            return false;
        if (std::fabs(position) < kCloseEnough + kRounding)
            position = 0;
    }
    // The fields are filled by position, with the time before the symbol id, unlike this
    // function's parameters; both are integers, so a swap would still compile. A sale carries a
    // negative total, which is why Book's subtraction raises the cash.
    Book(database, CTransTable{portfolioId, time, symbolId, price, total, position, memo, fee});
    transaction.commit();
    return true;
}

// The number with three decimals and a '.' whatever the locale.
std::string ThreeDecimals(double value) {
    // The largest double has 309 digits before the point, so with sign, point and three decimals
    // it needs 314 characters.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// The return from earlier to later as table-cell HTML: bold when it is a gain, red otherwise, and a
// dash when there is nothing to compare with.
std::string ReturnCell(bool known, double later, double earlier) {
    // Also keeps the division below away from an earlier value near 0.
    if (!known || std::fabs(earlier) < 0.0001)
        return "<center>&nbsp;&nbsp;-&nbsp;&nbsp;</center>";
    // Catches a negative earlier value, for which the percentage would come out with the wrong
    // sign, and NaN.
    if (!(earlier > 0.0001))
        return "<b>&nbsp;&nbsp;-&nbsp;&nbsp;</b>";
    // From 100 to 110 gives 10, shown as 10.000%. No change at all gives 0, which falls below the
    // bound for a gain and is shown in red.
    double percent = (later - earlier) * 100 / earlier;
    if (percent >= 0.0001)
        return "<b>&nbsp;&nbsp;" + ThreeDecimals(percent) + "%&nbsp;&nbsp;</b>";
    return "<font color='#FF0000'>&nbsp;&nbsp;" + ThreeDecimals(percent) + "%&nbsp;&nbsp;</font>";
}

// Lets database errors through, so callers wrap it in Reported.
std::vector<int> PortfolioIds() {
    std::vector<int> ids;
    SQLite::Statement query(OpenDatabase(), "SELECT \"ID\" FROM \"Portfolios\" ORDER BY \"ID\"");
    while (query.executeStep())
        ids.push_back(query.getColumn(0).getInt());
    return ids;
}

} // namespace

PortfolioManager& GetPortfolioManager() {
    // The language runs this initialisation once even if several threads call first, and since the
    // object is never destroyed, code running at process exit can still use it.
    static PortfolioManager* manager = new PortfolioManager(); // lives until the process ends
    return *manager;
}

// An empty result can mean an unknown security, a stored empty name or a database error; the error
// alone goes to the prompter.
std::string PortfolioManager::GetSecurityName(int symbolId) {
    return Reported(std::string(), [&] {
        auto security = ReadSecurity(symbolId);
        return security ? security->Name : std::string();
    });
}

// Like the name lookup, -1 covers both an unknown security and a database error.
int PortfolioManager::GetSecurityDataType(int symbolId) {
    return Reported(-1, [&] {
        auto security = ReadSecurity(symbolId);
        return security ? security->DataType : -1;
    });
}

// Holding::Load relies on the empty string for a portfolio that does not exist.
std::string PortfolioManager::GetPortfolioName(int portfolioId) {
    return Reported(std::string(), [&] {
        auto row = ReadPortfolio(portfolioId);
        return row ? row->Name : std::string();
    });
}

int PortfolioManager::FindPortfolioIdByName(const std::string& name) {
    return Reported(-1, [&] {
        // Two rows are enough to tell a unique name from a shared one. A shared name gives -1
        // here, while PortfolioNameExists gives 1 for it.
        auto rows = db::SelectRecords<CPortfolioTable>(OpenDatabase(), "\"Portfolios\"",
                                                       "WHERE \"Name\" = ? LIMIT 2", name);
        return rows.size() == 1 ? rows.front().ID : -1;
    });
}

int PortfolioManager::PortfolioNameExists(const std::string& name) {
    return Reported(0, [&] {
        return queries::SelectFirst<CPortfolioTable>(Access(), "WHERE \"Name\" = ?", name) ? 1 : 0;
    });
}

// Success is 0 here, not 1 as in the booking methods. The caller's record is written only when the
// row was found.
int PortfolioManager::GetPortfolio(int portfolioId, CPortfolioTable& portfolio) {
    return Reported(-1, [&] {
        auto row = ReadPortfolio(portfolioId);
        if (!row)
            return -1;
        portfolio = *row;
        return 0;
    });
}

// Starts from the newest positive quote up to the time, then lets a strictly later booking, from
// whichever portfolio, replace it; at equal times the quote wins. With a quote of 50 at time 1000
// and a booking at 52 at time 1500, asking for 1200 gives 50 and asking for 2000 gives 52. Without
// either the result is -1.
double PortfolioManager::GetPriceAt(int symbolId, int32_t time) {
    return Reported(-1.0, [&] {
        CDBAccess& access = Access();
        double price = -1.0;
        // Stays 0 when no quote is found, so a booking with a positive time then supplies the
        // price.
        int32_t quoteTime = 0;
        // Cash has no quotes; its price comes from its bookings, which AddCash writes with 1.0.
        if (symbolId != kCashSymbolId) {
            if (auto table = portfolio::QuoteTable(access, symbolId)) {
                auto quote = access.Prepare("SELECT \"Last\", \"TimeStamp\" FROM " + *table +
                                            " WHERE \"SymbolID\" = ? AND \"TimeStamp\" <= ? AND "
                                            "\"Last\" > 0 ORDER BY \"TimeStamp\" DESC LIMIT 1");
                quote->bind(1, symbolId);
                quote->bind(2, time);
                if (quote->executeStep()) {
                    db::ReadValue(quote->getColumn(0), price);
                    db::ReadValue(quote->getColumn(1), quoteTime);
                }
            }
        }
        // A booking after the newest stored quote tells a newer price than that quote.
        auto booking = access.Prepare("SELECT \"Price\", \"TimeStamp\" FROM " + kTransactions +
                                      " WHERE \"SymbolID\" = ? AND \"TimeStamp\" <= ? ORDER BY "
                                      "\"TimeStamp\" DESC, rowid DESC LIMIT 1");
        booking->bind(1, symbolId);
        booking->bind(2, time);
        if (booking->executeStep() && booking->getColumn(1).getInt() > quoteTime)
            db::ReadValue(booking->getColumn(0), price);
        return price;
    });
}

// Scales the booked prices from before the split by factor / ratio: with 1 and 2, a price of 100
// becomes 50. The position values are money and stay, so 1000 booked at 100 is still worth 1000
// once the market price is 50. Each call scales again, so a split must be applied once.
int PortfolioManager::SplitAdjust(int symbolId, int32_t splitTime, double factor, double ratio) {
    if (!(factor > 0) || !(ratio > 0))
        return 0;
    return Reported(0, [&] {
        queries::Execute(
            OpenDatabase(),
            "UPDATE " + kTransactions +
                " SET \"Price\" = \"Price\" * ? / ? WHERE \"SymbolID\" = ? AND \"TimeStamp\" < ?",
            factor, ratio, symbolId, splitTime);
        return 1;
    });
}

int PortfolioManager::NewPortfolio(const std::string& name, int32_t created, double cash,
                                   const std::string& description, const std::string& currency) {
    return db::Attempt(-1, [&] {
        // The cash goes in twice: as the initial balance, from which Portfolio::Load reckons, and
        // as the running balance that bookings move.
        CPortfolioTable row{0, name, created, cash, cash, description, currency};
        return static_cast<int>(db::InsertRecord(OpenDatabase(), row));
    });
}

int PortfolioManager::DeletePortfolio(int portfolioId) {
    if (portfolioId < 1)
        return 0;
    return db::Attempt(0, [&] {
        SQLite::Database& database = OpenDatabase();
        // One transaction for both deletes, so a failure cannot leave bookings behind without
        // their portfolio.
        db::WriteTransaction transaction(database);
        queries::Execute(database, "DELETE FROM \"Portfolios\" WHERE \"ID\" = ?", portfolioId);
        queries::Execute(database, "DELETE FROM " + kTransactions + " WHERE \"PortfolioID\" = ?",
                         portfolioId);
        transaction.commit();
        return 1;
    });
}

// A refused trade and a database error both give 0, but only the error is shown through the
// prompter.
int PortfolioManager::Buy(int portfolioId, int symbolId, double price, double amount, double fee,
                          int32_t time, const std::string& memo) {
    return Reported(0, [&] {
        return BookTrade(Trade::Buy, portfolioId, symbolId, price, amount, fee, time, memo) ? 1 : 0;
    });
}

// The amount is passed as a positive number; BookTrade turns its sign for the row.
int PortfolioManager::Sell(int portfolioId, int symbolId, double price, double amount, double fee,
                           int32_t time, const std::string& memo) {
    return Reported(0, [&] {
        return BookTrade(Trade::Sell, portfolioId, symbolId, price, amount, fee, time, memo) ? 1 : 0;
    });
}

// As in other bookings, the total is money leaving the cash: -500 raises the running balance by
// 500 and 500 lowers it. There is no check against the balance.
int PortfolioManager::AddCash(int portfolioId, double total, int32_t time, const std::string& memo) {
    return Reported(0, [&] {
        SQLite::Database& database = OpenDatabase();
        db::WriteTransaction transaction(database);
        Book(database, CTransTable{portfolioId, time, kCashSymbolId, 1.0, total, total, memo, 0.0});
        transaction.commit();
        return 1;
    });
}

int PortfolioManager::DeleteTransaction(int portfolioId, int symbolId, int32_t time) {
    return Reported(0, [&] {
        SQLite::Database& database = OpenDatabase();
        db::WriteTransaction transaction(database);
        // Of several bookings at the same time the one with the lowest rowid is taken, and the
        // rowid then limits the delete to that single row.
        SQLite::Statement booking(database, "SELECT rowid, \"TotalPrice\" FROM " + kTransactions +
                                                " WHERE \"PortfolioID\" = ? AND \"SymbolID\" = ? AND "
                                                "\"TimeStamp\" = ? ORDER BY rowid LIMIT 1");
        booking.bind(1, portfolioId);
        booking.bind(2, symbolId);
        booking.bind(3, time);
        if (!booking.executeStep())
            return 0;
        // Read before the delete, since the total is needed afterwards to undo the booking's
        // effect.
        int64_t rowid = booking.getColumn(0).getInt64();
        double total = booking.getColumn(1).getDouble();
        queries::Execute(database, "DELETE FROM " + kTransactions + " WHERE rowid = ?", rowid);
        // Deleting a purchase of 200 lowers the later positions of the security by 200 and returns
        // 200 to the cash; for a sale the negative total does the reverse.
        ReplayRows(database, portfolioId, symbolId, time, total);
        transaction.commit();
        return 1;
    });
}

// Gives ReplayRows a transaction of its own, for use apart from a booking. A positive delta lowers
// the later positions and raises the cash.
int PortfolioManager::ReplayLater(int portfolioId, int symbolId, int32_t time, double delta) {
    return Reported(0, [&] {
        SQLite::Database& database = OpenDatabase();
        db::WriteTransaction transaction(database);
        ReplayRows(database, portfolioId, symbolId, time, delta);
        transaction.commit();
        return 1;
    });
}

// Cash rows count too. No bookings and a database error both give -1.
int32_t PortfolioManager::LastTransactionTime(int portfolioId) {
    return Reported(-1, [&] {
        return FirstTime("SELECT \"TimeStamp\" FROM " + kTransactions +
                             " WHERE \"PortfolioID\" = ? ORDER BY \"TimeStamp\" DESC LIMIT 1",
                         portfolioId)
            .value_or(-1);
    });
}

int32_t LastSymbolTransactionTime(int portfolioId, int symbolId) {
    return Reported(-1, [&] {
        return FirstTime(
                   "SELECT \"TimeStamp\" FROM " + kTransactions +
                       " WHERE \"PortfolioID\" = ? AND \"SymbolID\" = ? ORDER BY \"TimeStamp\" DESC LIMIT 1",
                   portfolioId, symbolId)
            .value_or(-1);
    });
}

int PortfolioManager::ListTransactionTimes(int portfolioId, std::vector<int32_t>& times) {
    times.clear();
    return Reported(0, [&] {
        SQLite::Statement query(OpenDatabase(), "SELECT \"TimeStamp\" FROM " + kTransactions +
                                                    " WHERE \"PortfolioID\" = ? ORDER BY \"TimeStamp\"");
        query.bind(1, portfolioId);
        // Filled apart from the caller's vector, so an error halfway leaves that one empty instead
        // of partly filled. Bookings at the same time each keep their entry.
        std::vector<int32_t> read;
        while (query.executeStep())
            read.push_back(query.getColumn(0).getInt());
        times = std::move(read);
        return 1;
    });
}

int PortfolioManager::ListPortfolioIds(std::vector<int>& ids) {
    ids.clear();
    return Reported(0, [&] {
        ids = PortfolioIds();
        return 1;
    });
}

std::string PortfolioManager::PortfolioReturnCell(int portfolioId, int32_t later, int32_t earlier) {
    Portfolio atLater;
    Portfolio atEarlier;
    // The second load is skipped when the first fails; either failure gives the dash, whatever the
    // values hold. A time of -1 means now here.
    bool known = atLater.Load(portfolioId, later) && atEarlier.Load(portfolioId, earlier);
    return ReturnCell(known, atLater.Value(), atEarlier.Value());
}

std::string PortfolioManager::SecurityReturnCell(int symbolId, int32_t later, int32_t earlier) {
    double priceLater = GetPriceAt(symbolId, later);
    double priceEarlier = GetPriceAt(symbolId, earlier);
    // The exact comparison works because GetPriceAt returns this very constant when it has no
    // price. Unlike Portfolio::Load, it does not read a time of -1 as now.
    return ReturnCell(priceLater != -1.0 && priceEarlier != -1.0, priceLater, priceEarlier);
}

int PortfolioManager::IsSymbolHeld(int symbolId) {
    return Reported(0, [&] {
        for (int portfolioId : PortfolioIds()) {
            auto newest = portfolio::NewestBooking(Access(), portfolioId, symbolId);
            // A position sold down to 0 still has a booking, so its value decides and not the
            // row's existence.
            if (newest && newest->CurrentValue > 0)
                return 1;
        }
        return 0;
    });
}
