#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// The details of one stock; at most one row per SymbolID.
struct CStockDetailRec {
    static constexpr std::string_view Table = "StockDetail";

    int32_t SymbolID = 0;
    double PE = 0;         // column "P/E"; price/earnings ratio
    double EarnShr = 0;    // column "Earn/Shr"; earnings per share
    double MktCapM = 0;    // column "MktCap(M)"; market capitalisation in millions
    double DivShr = 0;     // column "Div/Shr"; dividend per share
    double High52Wk = 0;   // column "52WkHigh"
    double Low52Wk = 0;    // column "52WkLow"
    int32_t DivDate = 0;   // seconds since 1970
    int32_t ExDiv = 0;     // column "Ex-Div"; ex-dividend date, seconds since 1970
    int64_t AveVol = 0;    // average volume
    int32_t TimeStamp = 0; // time of the details
    double Yield = 0;      // dividend yield
    double Reserve1 = 0;

    static constexpr auto Columns() {
        return std::tuple{db::Column{"SymbolID", &CStockDetailRec::SymbolID},
                          db::Column{"P/E", &CStockDetailRec::PE},
                          db::Column{"Earn/Shr", &CStockDetailRec::EarnShr},
                          db::Column{"MktCap(M)", &CStockDetailRec::MktCapM},
                          db::Column{"Div/Shr", &CStockDetailRec::DivShr},
                          db::Column{"52WkHigh", &CStockDetailRec::High52Wk},
                          db::Column{"52WkLow", &CStockDetailRec::Low52Wk},
                          db::Column{"DivDate", &CStockDetailRec::DivDate},
                          db::Column{"Ex-Div", &CStockDetailRec::ExDiv},
                          db::Column{"AveVol", &CStockDetailRec::AveVol},
                          db::Column{"TimeStamp", &CStockDetailRec::TimeStamp},
                          db::Column{"Yield", &CStockDetailRec::Yield},
                          db::Column{"Reserve1", &CStockDetailRec::Reserve1}};
    }
};
