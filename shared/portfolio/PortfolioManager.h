#pragma once

#include "shared/db/records/PortfolioTable.h"

#include <cstdint>
#include <string>
#include <vector>

// SymbolID of a cash row: cash paid in or taken out, dividends, interest.
inline constexpr int kCashSymbolId = -101;

// The bookings of portfolios on the process's database (GetDBAccess). A Transactions row holds
// what a booking took out of the cash (TotalPrice: positive for a buy, negative for a sale, for
// cash paid in and for a dividend) and the value of the whole position right after it, reckoned
// at its own Price (CurrentValue); the position is worth CurrentValue * p / Price at a price p.
// Portfolios.CurrentCashBalance is a running figure kept by the bookings.
//
// Every booking is complete or not made at all: the row, the cash update and the rescale of the
// later rows run in one database transaction. A database error is shown through the prompter
// (except by NewPortfolio and DeletePortfolio, which fail silently) and gives the operation's
// failure value. Times are seconds since 1970.
class PortfolioManager {
public:
    // Name of the Securities row; "" when there is none.
    std::string GetSecurityName(int symbolId);
    // DataType (0 index, 1 fund, 2 stock); -1 when there is no row.
    int GetSecurityDataType(int symbolId);
    // Name of the portfolio; "" when there is none.
    std::string GetPortfolioName(int portfolioId);
    // ID of the one portfolio of that name (compared without case); -1 unless exactly one has it.
    int FindPortfolioIdByName(const std::string& name);
    // 1 when a portfolio has that name, else 0.
    int PortfolioNameExists(const std::string& name);
    // 0 with the row copied into portfolio, -1 when there is none.
    int GetPortfolio(int portfolioId, CPortfolioTable& portfolio);

    // The price of the security at the time: the Last of its newest daily quote at or before the
    // time, unless a booking of the security (in any portfolio) at or before the time is later
    // than that quote, whose Price then counts. For kCashSymbolId 1.0 once a cash row exists at or
    // before the time. -1.0 when nothing is known.
    double GetPriceAt(int symbolId, int32_t time);

    // After a split: every booking of the security before splitTime gets Price * factor / ratio;
    // CurrentValue stays, so each position keeps its value. 1 when done; 0 when factor or ratio is
    // 0 or less (nothing changes) or on error.
    int SplitAdjust(int symbolId, int32_t splitTime, double factor, double ratio);

    // Adds a portfolio with the initial cash as its current cash too; its new ID, or -1.
    int NewPortfolio(const std::string& name, int32_t created, double cash, const std::string& description,
                     const std::string& currency);
    // Deletes the portfolio and all its transactions. 1 when done; 0 for an id below 1 or on error.
    int DeletePortfolio(int portfolioId);

    // A purchase for amount (the cash paid, fee apart) at price per share. A booking that is not
    // the newest of its portfolio is back-dated: the later bookings of the security are replayed
    // (ReplayLater) instead of the cash update, and its fee stays out of the running cash. 1 when
    // booked; 0 when the price is 0 or less, when the newest booking of the security has Price 0,
    // or on error.
    int Buy(int portfolioId, int symbolId, double price, double amount, double fee, int32_t time,
            const std::string& memo);
    // A sale for amount (the cash received, fee apart), as Buy. 0 when the portfolio never held
    // the security or holds less than the amount (by more than 0.0001), and as for Buy.
    int Sell(int portfolioId, int symbolId, double price, double amount, double fee, int32_t time,
             const std::string& memo);
    // A cash row whose TotalPrice is total: minus the amount for cash paid in or a dividend.
    // 1 when booked, 0 on error.
    int AddCash(int portfolioId, double total, int32_t time, const std::string& memo);
    // Deletes one booking of the security at exactly that time and takes its TotalPrice back out
    // of the later bookings of the security and into the running cash (the fee stays spent).
    // 1 when a row was deleted, else 0.
    int DeleteTransaction(int portfolioId, int symbolId, int32_t time);
    // Every booking of the security later than time loses delta of its CurrentValue, and the
    // portfolio's running cash gains delta. 1, or 0 on error.
    int ReplayLater(int portfolioId, int symbolId, int32_t time, double delta);

    // TimeStamp of the newest booking of the portfolio; -1 when it has none.
    int32_t LastTransactionTime(int portfolioId);
    // The times of all bookings of the portfolio, oldest first, equal times repeated. 1, or 0 on
    // error (the list is then empty).
    int ListTransactionTimes(int portfolioId, std::vector<int32_t>& times);
    // The IDs of all portfolios in the order they were made. 1, or 0 on error (then empty).
    int ListPortfolioIds(std::vector<int>& ids);

    // Table-cell HTML with the return from the earlier to the later time in percent, of the
    // portfolio's value (cash and holdings) or of the security's price.
    std::string PortfolioReturnCell(int portfolioId, int32_t later, int32_t earlier);
    std::string SecurityReturnCell(int symbolId, int32_t later, int32_t earlier);

    // 1 when the newest booking of the security in some portfolio leaves a position above 0.
    int IsSymbolHeld(int symbolId);
};

// The one manager of the process.
PortfolioManager& GetPortfolioManager();

// TimeStamp of the newest booking of the security in the portfolio; -1 when none.
int32_t LastSymbolTransactionTime(int portfolioId, int symbolId);
