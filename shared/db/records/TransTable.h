#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One transaction of a portfolio, identified by PortfolioID, SymbolID and TimeStamp together.
// The columns stand in exactly this order: rows may be inserted by a value list naming none.
struct CTransTable {
    static constexpr std::string_view Table = "Transactions";

    int32_t PortfolioID = 0; // the portfolio's ID
    int32_t TimeStamp = 0;   // seconds since 1970
    int32_t SymbolID = 0;    // -101 marks a cash row
    double Price = 0;        // per share
    double TotalPrice = 0;   // amount of the transaction
    double CurrentValue = 0; // the position right after it, at its price
    std::string Memo;
    double Fee = 0; // commission

    static constexpr auto Columns() {
        return std::tuple{db::Column{"PortfolioID", &CTransTable::PortfolioID},
                          db::Column{"TimeStamp", &CTransTable::TimeStamp},
                          db::Column{"SymbolID", &CTransTable::SymbolID},
                          db::Column{"Price", &CTransTable::Price},
                          db::Column{"TotalPrice", &CTransTable::TotalPrice},
                          db::Column{"CurrentValue", &CTransTable::CurrentValue},
                          db::Column{"Memo", &CTransTable::Memo},
                          db::Column{"Fee", &CTransTable::Fee}};
    }
};
