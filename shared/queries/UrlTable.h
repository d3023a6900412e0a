#pragma once

#include <string>
#include <vector>

class CDBAccess;

// One web resource of the user's list (the site toolbar's address box, the Online Resource page).
struct UrlEntry {
    UrlEntry() = default;
    UrlEntry(std::string name, std::string url, int type)
        : URL(std::move(url)), name(std::move(name)), type(type) {}

    std::string URL;
    std::string name;
    int type = 0;
};

// Appends one entry per row of the URL table; 0, or -1 on a database error.
int LoadUrlTable(CDBAccess* database, std::vector<UrlEntry>& entries);

// Replaces the table's rows by the entries, in order, each with type 0. 0, or -1 on a database
// error; the table then stays as it was.
int SaveUrlTable(CDBAccess* database, const std::vector<UrlEntry>& entries);
