#pragma once

#include <cstdint>
#include <string>

// One alert condition of the user, a row of the Doom table.
class CAlertCondition {
public:
    std::string name;      // the security's name as shown
    int32_t SecID = 0;     // the security's SymbolID
    double value = 0;      // the threshold
    int16_t valuetype = 0; // 0 price, 1 volume, 2 change, 3 rank, 4 rank change
    int16_t condition = 0; // 0 greater than, 1 equal to, 2 less than, 3 changed
    int32_t ID = 0;        // the row's key, a NewMessageId when the condition is made
    int16_t method = 0;    // how the user wants to be told
    std::string address;   // where the alert mail goes

    // "Price Greater than 50.000", "Volume Changed", ...: an unknown value type gives an empty
    // word, an unknown condition an empty text.
    std::string Describe() const;
};
