#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One alert condition of the user.
struct DoomRec {
    static constexpr std::string_view Table = "Doom";

    std::string name;      // name of the security as the alert shows it
    int32_t SecID = 0;     // the security's SymbolID
    double value = 0;      // threshold
    int16_t condition = 0; // 0 greater than, 1 equal to, 2 less than, 3 changed
    int16_t valuetype = 0; // 0 price, 1 volume, 2 change, 3 rank, 4 rank change
    std::string reserve1;
    int32_t reserve2 = 0;
    int32_t ID = 0; // set by the writer
    int16_t method = 0;
    std::string address; // mail address for the alert

    static constexpr auto Columns() {
        return std::tuple{
            db::Column{"name", &DoomRec::name},           db::Column{"SecID", &DoomRec::SecID},
            db::Column{"value", &DoomRec::value},         db::Column{"condition", &DoomRec::condition},
            db::Column{"valuetype", &DoomRec::valuetype}, db::Column{"reserve1", &DoomRec::reserve1},
            db::Column{"reserve2", &DoomRec::reserve2},   db::Column{"ID", &DoomRec::ID},
            db::Column{"method", &DoomRec::method},       db::Column{"address", &DoomRec::address}};
    }
};
