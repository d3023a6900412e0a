#pragma once

#include "shared/db/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// How a record type is bound to its table. A record is a plain struct whose members hold one row;
// its static Columns() lists, in the table's column order, each column's name and member. A table
// whose key the database assigns names that column as the record's AssignedKey; inserts leave it
// to the database. Members are std::string (text), double, or an integer type of the column's
// width; a stored integer outside the member's range is clamped, never wrapped.
namespace db {

template <class Rec, class T> struct Column {
    std::string_view name;
    T Rec::*member;
};
template <class Rec, class T> Column(std::string_view, T Rec::*) -> Column<Rec, T>;

template <class Rec>
concept HasAssignedKey = requires {
    Rec::AssignedKey;
};

template <class Rec> bool IsAssignedKey(std::string_view column) {
    if constexpr (HasAssignedKey<Rec>)
        return column == Rec::AssignedKey;
    else
        return false;
}

// The quoted column names, comma-separated; without the assigned key when asked.
template <class Rec> std::string ColumnList(bool withAssignedKey = true) {
    std::string list;
    std::apply(
        [&](const auto&... column) {
            ((withAssignedKey || !IsAssignedKey<Rec>(column.name)
                  ? void(list += (list.empty() ? "" : ", ") + QuoteName(column.name))
                  : void()),
             ...);
        },
        Rec::Columns());
    return list;
}

// "SELECT <every column> FROM <table>"; append a WHERE clause with "?" placeholders.
template <class Rec> std::string SelectSql(std::string_view quotedTable) {
    return "SELECT " + ColumnList<Rec>() + " FROM " + std::string(quotedTable);
}
// Built once per record type: the lookups that repeat row by row start from it.
template <class Rec> const std::string& SelectSql() {
    static const std::string sql = SelectSql<Rec>(QuoteName(Rec::Table));
    return sql;
}

template <class T> void ReadValue(const SQLite::Column& column, T& value) {
    if constexpr (std::same_as<T, std::string>) {
        const char* text = column.getText();
        value.assign(text, static_cast<size_t>(column.getBytes()));
    } else if constexpr (std::same_as<T, double>) {
        value = column.getDouble();
    } else {
        static_assert(std::integral<T>);
        int64_t stored = column.getInt64();
        value = static_cast<T>(std::clamp<int64_t>(stored, std::numeric_limits<T>::min(),
                                                   static_cast<int64_t>(std::numeric_limits<T>::max())));
    }
}

// Binds a text (std::string, string_view, C string), a double or an integer.
template <class T> void BindValue(SQLite::Statement& statement, int index, const T& value) {
    if constexpr (std::same_as<T, std::string> || std::same_as<T, double>)
        statement.bind(index, value);
    else if constexpr (std::convertible_to<const T&, std::string_view>)
        statement.bind(index, std::string(std::string_view(value)));
    else
        statement.bind(index, static_cast<int64_t>(value));
}

// Reads the current row of a statement made from SelectSql.
template <class Rec> Rec ReadRecord(const SQLite::Statement& statement) {
    Rec record;
    int index = 0;
    std::apply(
        [&](const auto&... column) { (ReadValue(statement.getColumn(index++), record.*column.member), ...); },
        Rec::Columns());
    return record;
}

// Binds the values to the statement's "?" placeholders in order.
template <class... Values> void BindValues(SQLite::Statement& statement, const Values&... values) {
    int index = 1;
    (BindValue(statement, index++, values), ...);
}

// Every row of "SELECT <every column> FROM <table> <tail>", the tail's "?" placeholders bound to
// the values in order: SelectRecords<CSecurityRec>(db, "\"Securities\"", "WHERE \"Category\" = ?", name).
template <class Rec, class... Values>
std::vector<Rec> SelectRecords(SQLite::Database& database, std::string_view quotedTable,
                               std::string_view tail, const Values&... values) {
    SQLite::Statement query(database, SelectSql<Rec>(quotedTable) + " " + std::string(tail));
    BindValues(query, values...);
    std::vector<Rec> records;
    while (query.executeStep())
        records.push_back(ReadRecord<Rec>(query));
    return records;
}

// Binds the record's columns in order from parameter firstIndex on; returns the next free index.
template <class Rec>
int BindRecord(SQLite::Statement& statement, const Rec& record, int firstIndex = 1,
               bool withAssignedKey = true) {
    int index = firstIndex;
    std::apply(
        [&](const auto&... column) {
            ((withAssignedKey || !IsAssignedKey<Rec>(column.name)
                  ? BindValue(statement, index++, record.*column.member)
                  : void()),
             ...);
        },
        Rec::Columns());
    return index;
}

// Adds the record as a new row and returns its rowid, which is the new key of a table whose key
// the database assigns.
template <class Rec>
int64_t InsertRecord(SQLite::Database& database, const Rec& record, std::string_view quotedTable) {
    std::string placeholders;
    std::apply(
        [&](const auto&... column) {
            ((IsAssignedKey<Rec>(column.name) ? void()
                                              : void(placeholders += placeholders.empty() ? "?" : ", ?")),
             ...);
        },
        Rec::Columns());
    SQLite::Statement insert(database, "INSERT INTO " + std::string(quotedTable) + " (" +
                                           ColumnList<Rec>(false) + ") VALUES (" + placeholders + ")");
    BindRecord(insert, record, 1, false);
    insert.exec();
    return database.getLastInsertRowid();
}
template <class Rec> int64_t InsertRecord(SQLite::Database& database, const Rec& record) {
    return InsertRecord(database, record, QuoteName(Rec::Table));
}

} // namespace db
