/*
 * Maps a row of the Portfolios table to a C++ struct, with the column the database numbers itself
 * named apart from the rest.
 */
#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One portfolio.
struct CPortfolioTable {
    static constexpr std::string_view Table = "Portfolios";
    // The column is an AUTOINCREMENT key, so SQLite does not reuse the number of a deleted
    // portfolio.
    static constexpr std::string_view AssignedKey = "ID";

    int32_t ID = 0; // assigned by the database
    std::string Name;
    int32_t TimeStamp = 0;         // creation, seconds since 1970
    double InitailCashBalance = 0; // cash at creation (the column is spelled so)
    double CurrentCashBalance = 0;
    std::string Description;
    std::string Currency; // currency sign

    // InitailCashBalance has to keep this spelling here, since the string must match the column in
    // the table.
    static constexpr auto Columns() {
        return std::tuple{db::Column{"ID", &CPortfolioTable::ID},
                          db::Column{"Name", &CPortfolioTable::Name},
                          db::Column{"TimeStamp", &CPortfolioTable::TimeStamp},
                          db::Column{"InitailCashBalance", &CPortfolioTable::InitailCashBalance},
                          db::Column{"CurrentCashBalance", &CPortfolioTable::CurrentCashBalance},
                          db::Column{"Description", &CPortfolioTable::Description},
                          db::Column{"Currency", &CPortfolioTable::Currency}};
    }
};
