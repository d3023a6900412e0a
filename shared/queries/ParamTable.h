#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDBAccess;

// One VXParams row in memory. Rows of type 0 are the technical indicators that the user chose:
// Name the label, Value the id as decimal text, Ref1 the name, Ref2 the reserved text, Desc the
// description.
struct CParamItem {
    std::string Name;
    std::string Value;
    int32_t ID = -1; // assigned by the database when saved
    int32_t Type = -1;
    std::string Ref1;
    std::string Ref2;
    std::string Ref3;
    std::string Desc;
    int32_t Group = 0;
    int32_t Parent = 0;

    // Adds the item as a new row (the database assigns its ID). 1, or 0 without a database object
    // or on a database error.
    int Save(CDBAccess* database) const;
};

// The VXParams rows of one type (every type when the type is below 0).
class CParamTable {
public:
    explicit CParamTable(CDBAccess* database) : database_(database) {}

    // 1 after deleting the rows, 0 on a database error.
    int DeleteByType(int type);
    // Appends one item per row, in row order, to items (not cleared first). 1, or 0 on a database
    // error (the items appended before it stay).
    int LoadByType(std::vector<CParamItem>& items, int type);

private:
    CDBAccess* database_;
};
