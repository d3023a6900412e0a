#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// One data source: a kind of information for a market and sub-market.
struct CDataSourceDictionaryRec {
    static constexpr std::string_view Table = "DataSourceDictionary";
    static constexpr std::string_view AssignedKey = "DataSourceID";

    int32_t DataSourceID = 0;       // assigned by the database
    int32_t SecurityType = 0;       // DataType of the securities served
    int32_t InformationType = 0;    // 0 quote, 1 level 2, 2 list, 3 history, 4 notification, 5 information
    int32_t SubInformationType = 0; // for notifications 1 news, 2 rank change
    std::string SubInformationName; // name shown to the user
    int32_t MarketID = 0;
    int32_t SubID = 0;
    std::string CategoryName;    // class section of the definition tree
    std::string SubCategoryName; // empty when none

    static constexpr auto Columns() {
        return std::tuple{db::Column{"DataSourceID", &CDataSourceDictionaryRec::DataSourceID},
                          db::Column{"SecurityType", &CDataSourceDictionaryRec::SecurityType},
                          db::Column{"InformationType", &CDataSourceDictionaryRec::InformationType},
                          db::Column{"SubInformationType", &CDataSourceDictionaryRec::SubInformationType},
                          db::Column{"SubInformationName", &CDataSourceDictionaryRec::SubInformationName},
                          db::Column{"MarketID", &CDataSourceDictionaryRec::MarketID},
                          db::Column{"SubID", &CDataSourceDictionaryRec::SubID},
                          db::Column{"CategoryName", &CDataSourceDictionaryRec::CategoryName},
                          db::Column{"SubCategoryName", &CDataSourceDictionaryRec::SubCategoryName}};
    }
};
