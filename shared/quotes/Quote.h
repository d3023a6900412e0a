#pragma once

#include <cstdint>

// One price record. Arrays of quotes hold the newest quote first.
struct Quote {
    double Last = 0;       // last (closing) price
    double High = 0;       // 0 or less when unknown
    double Low = 0;        // 0 or less when unknown
    int64_t Vol = 0;       // 0 or less when unknown; index volumes pass 2^31
    double Open = 0;       // 0 or less when unknown (always 0 for intraday quotes)
    double Change = 0;     // change against the previous close
    int32_t TimeStamp = 0; // seconds since 1970-01-01 UTC
};
