#pragma once

#include "shared/portfolio/Holding.h"

#include <cstdint>
#include <string>
#include <vector>

// A portfolio as it stood at a time: its cash, reckoned from its bookings, and its positions.
// Loading only reads the database; nothing is cached between loads.
class Portfolio {
public:
    Portfolio(); // created is the current time until a load

    // Loads the portfolio as of asOf (-1: now). 1 when loaded; 0 when there is no portfolio of
    // that id (only the as-of time and the id change then), a position cannot be loaded, or on a
    // database error (shown through the prompter).
    int Load(int portfolioId, int32_t asOf);

    int32_t AsOf() const { return asOf_; }
    int Id() const { return id_; }
    int32_t Created() const { return created_; } // the commencement date
    const std::string& Name() const { return name_; }
    const std::string& Description() const { return description_; }
    const std::string& Currency() const { return currency_; }
    double InitialCash() const { return initialCash_; }
    // Initial cash minus TotalPrice and Fee of every booking up to the as-of time.
    double Cash() const { return cash_; }
    // Every security booked up to the as-of time, by its newest booking, newest first; a position
    // sold down to 0 stays with value 0. Cash rows are no holdings.
    const std::vector<Holding>& Holdings() const { return holdings_; }
    double HoldingsValue() const { return holdingsValue_; }
    double Value() const { return cash_ + holdingsValue_; }

private:
    int32_t asOf_ = 0;
    int32_t created_ = 0;
    std::vector<Holding> holdings_;
    double initialCash_ = 0;
    double cash_ = 0;
    double holdingsValue_ = 0;
    std::string name_;
    int id_ = 0;
    std::string description_;
    std::string currency_;
};
