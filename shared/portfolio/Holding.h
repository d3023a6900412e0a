#pragma once

#include <cstdint>
#include <string>

// One position of a portfolio as it stood at a time, read from its newest booking up to then and
// the security's price at that time. Loading only reads the database.
class Holding {
public:
    // Loads the position of the security in the portfolio as of asOf (-1: now); with kCashSymbolId
    // the newest cash row up to asOf. 1 when loaded; 0 when the portfolio does not exist, it has
    // no booking of the security up to asOf, or on a database error (shown through the prompter).
    int Load(int portfolioId, int symbolId, int32_t asOf);

    int32_t AsOf() const { return asOf_; }
    // The newest booking up to the as-of time: its time, Price, TotalPrice, CurrentValue, Memo, Fee.
    int32_t TradeTime() const { return tradeTime_; }
    double TradePrice() const { return tradePrice_; }
    double TotalPrice() const { return totalPrice_; }
    double PositionValue() const { return positionValue_; }
    const std::string& Memo() const { return memo_; }
    double Fee() const { return fee_; }
    // The security's price at the as-of time, and the position's value at that price.
    double Price() const { return price_; }
    double Value() const { return value_; }

    int PortfolioId() const { return portfolioId_; }
    const std::string& PortfolioName() const { return portfolioName_; }
    int SymbolId() const { return symbolId_; }
    const std::string& SecurityName() const { return securityName_; } // "" for a cash row

private:
    int32_t asOf_ = 0;
    int32_t tradeTime_ = 0;
    double tradePrice_ = 0;
    double totalPrice_ = 0;
    double positionValue_ = 0;
    double price_ = 0;
    double value_ = 0;
    int portfolioId_ = 0;
    std::string portfolioName_;
    int symbolId_ = 0;
    std::string securityName_;
    std::string memo_;
    double fee_ = 0;
};
