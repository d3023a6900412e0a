/*
 * Maps a row of the FundDetail table to a C++ struct, pairing column names with members.
 */
#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// The details of one fund; at most one row per SymbolID.
struct CFundDetailRec {
    // The unique index on SymbolID makes a second plain insert for the same fund fail.
    static constexpr std::string_view Table = "FundDetail";

    int32_t SymbolID = 0;
    double TotalAsset = 0;
    double Rank = 0;
    double AnnualReturn = 0;
    int32_t Date = 0; // seconds since 1970
    std::string Reserve1;
    double Reserve2 = 0;

    // The names have to match the columns of the CREATE TABLE statement; renaming one means
    // changing both.
    static constexpr auto Columns() {
        return std::tuple{db::Column{"SymbolID", &CFundDetailRec::SymbolID},
                          db::Column{"TotalAsset", &CFundDetailRec::TotalAsset},
                          db::Column{"Rank", &CFundDetailRec::Rank},
                          db::Column{"AnnualReturn", &CFundDetailRec::AnnualReturn},
                          db::Column{"Date", &CFundDetailRec::Date},
                          db::Column{"Reserve1", &CFundDetailRec::Reserve1},
                          db::Column{"Reserve2", &CFundDetailRec::Reserve2}};
    }
};
