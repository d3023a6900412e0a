/*
 * Fills test tables and files from short texts. AddRows cuts the text into lines and Cells cuts
 * each line at the bars; the first line that isn't blank builds one INSERT statement, which the
 * later lines reuse with their own values.
 */
#include "shared/queries/testing/Fixtures.h"

#include "shared/db/Sql.h"

#include <SQLiteCpp/Statement.h>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace queries::testing {
namespace {

std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    // For "  NYSE " the first kept index is 2 and the last is 5, so the length is 5 - 2 + 1 = 4.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Cells(std::string_view line) {
    std::vector<std::string> cells;
    for (;;) {
        size_t bar = line.find('|');
        // Text after the last bar is a cell too, even when empty: "NYSE |" gives "NYSE" and "". A
        // row can thus end in an empty value.
        cells.emplace_back(Trim(line.substr(0, bar)));
        if (bar == std::string_view::npos)
            return cells;
        line.remove_prefix(bar + 1);
    }
}

} // namespace

void AddRows(SQLite::Database& database, std::string_view table, std::string_view text) {
    std::vector<std::string> columns;
    std::unique_ptr<SQLite::Statement> insert;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty())
            continue;
        std::vector<std::string> cells = Cells(line);
        if (!insert) {
            std::string names, marks;
            for (const std::string& column : cells) {
                names += (names.empty() ? "" : ", ") + db::QuoteName(column);
                marks += marks.empty() ? "?" : ", ?";
            }
            columns = cells;
            insert = std::make_unique<SQLite::Statement>(
                database, "INSERT INTO " + db::QuoteName(table) + " (" + names + ") VALUES (" + marks + ")");
            continue;
        }
        // The rows before a mismatched one have already been inserted when this throws.
        if (cells.size() != columns.size())
            throw std::invalid_argument("a row of " + std::string(table) + " has " +
                                        std::to_string(cells.size()) + " values for " +
                                        std::to_string(columns.size()) + " columns");
        // A statement that has run must be reset before it takes new values.
        insert->reset();
        for (size_t i = 0; i < cells.size(); ++i)
            insert->bind(static_cast<int>(i + 1), cells[i]);
        insert->exec();
    }
}

void WriteFile(const std::string& folder, const std::string& name, std::string_view text) {
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing here brings out a write error that the stream's destructor would not report.
    if (!file.flush())
        throw std::runtime_error("cannot write " + folder + "/" + name);
}

} // namespace queries::testing
