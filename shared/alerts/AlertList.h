#pragma once

#include "shared/alerts/AlertCondition.h"

#include <cstdint>
#include <vector>

class CDBAccess;

// Loads, adds and deletes the alert conditions of the Doom table. Database errors become the
// results below; nothing is shown.
class CAlertList {
public:
    // Stores the database object; 1.
    int SetDatabase(CDBAccess* db);
    // Empties the list and fills it with the conditions of the security secID, or of all
    // securities when secID is 0 or less, in table order. The list, or null on a database error
    // (the list is then empty).
    const std::vector<CAlertCondition>* Load(int32_t secID);
    // Adds one row with every field of the condition; 1, or 0 on a database error.
    int Add(const CAlertCondition& condition);
    // Deletes the rows whose ID is id; 1, or 0 on a database error or when no row has that ID.
    int Delete(int32_t id);

    const std::vector<CAlertCondition>& Conditions() const { return conditions_; }

private:
    CDBAccess* db_ = nullptr;
    std::vector<CAlertCondition> conditions_;
};
