#pragma once

#include <cstdint>
#include <string>

// The copyable record of one security that lists, the market tree and dialogs pass around: the
// Securities columns of the same names.
struct SecurityInfo {
    std::string Name;
    std::string Symbol;
    std::string Category;
    int32_t MarketID = 0;
    std::string Url;
    int32_t SubID = 0;
    int32_t SymbolID = 0;
    int32_t DataType = 0;     // 0 index, 1 fund, 2 stock
    int32_t LastLoadTime = 0; // seconds since 1970 of the last quote load
};
