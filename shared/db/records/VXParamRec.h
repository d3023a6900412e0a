/*
 * Maps one row of the VXParams table to a struct: Columns() pairs each column name with its
 * member, and the record functions of the data layer work from those pairs.
 */
#pragma once

#include "shared/db/Record.h"

#include <cstdint>
#include <string>

// A general parameter row, grouped by Type (0: a technical indicator chosen by the user).
struct VXParamRec {
    static constexpr std::string_view Table = "VXParams";
    static constexpr std::string_view AssignedKey = "ID";

    int32_t ID = 0; // assigned by the database
    int32_t Type = 0;
    // GROUP is a reserved word in SQL, so a handwritten statement must put this column's name in
    // double quotes.
    int32_t Group = 0;
    int32_t Parent = 0;
    std::string Name;
    std::string Value;
    std::string Desc;
    std::string Ref1;
    std::string Ref2;
    std::string Ref3;

    static constexpr auto Columns() {
        return std::tuple{db::Column{"ID", &VXParamRec::ID},       db::Column{"Type", &VXParamRec::Type},
                          db::Column{"Group", &VXParamRec::Group}, db::Column{"Parent", &VXParamRec::Parent},
                          db::Column{"Name", &VXParamRec::Name},   db::Column{"Value", &VXParamRec::Value},
                          db::Column{"Desc", &VXParamRec::Desc},   db::Column{"Ref1", &VXParamRec::Ref1},
                          db::Column{"Ref2", &VXParamRec::Ref2},   db::Column{"Ref3", &VXParamRec::Ref3}};
    }
};
