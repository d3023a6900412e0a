#pragma once

#include <cstdint>
#include <string>

// One row of a security list window: the security and its newest quote, with the stock details
// for stocks. A new row is all zeros and empty texts.
struct QuoteRow {
    std::string Symbol;
    std::string Name;
    double Change = 0;
    double ChangePercent = 0; // Change against the previous close (Last - Change), in percent
    int32_t TimeStamp = 0;
    double Last = 0;
    int64_t Vol = 0;
    double PE = 0;      // StockDetail "P/E"
    double MktCapM = 0; // StockDetail "MktCap(M)"
    int32_t SymbolID = 0;
};
