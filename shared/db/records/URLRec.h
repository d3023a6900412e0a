#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One web resource of the user's list.
struct URLRec {
    static constexpr std::string_view Table = "URL";

    std::string Name; // name shown
    std::string URL;  // address
    int16_t Type = 0; // the system writes 0

    static constexpr auto Columns() {
        return std::tuple{db::Column{"Name", &URLRec::Name}, db::Column{"URL", &URLRec::URL},
                          db::Column{"Type", &URLRec::Type}};
    }
};
