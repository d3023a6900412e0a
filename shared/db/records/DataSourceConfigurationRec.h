#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// A module that serves a data source, in the order in which modules are tried.
struct CDataSourceConfigurationRec {
    static constexpr std::string_view Table = "DataSourceConfiguration";

    int32_t DataSourceID = 0;
    int32_t WbdID = 0;
    int32_t WbdOrder = 0; // from 0; lower is tried first

    static constexpr auto Columns() {
        return std::tuple{db::Column{"DataSourceID", &CDataSourceConfigurationRec::DataSourceID},
                          db::Column{"WbdID", &CDataSourceConfigurationRec::WbdID},
                          db::Column{"WbdOrder", &CDataSourceConfigurationRec::WbdOrder}};
    }
};
