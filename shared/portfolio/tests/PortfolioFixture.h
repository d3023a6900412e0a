#pragma once

#include "shared/db/records/PortfolioTable.h"
#include "shared/db/records/TransTable.h"
#include "shared/db/testing/DbTestKit.h"
#include "shared/portfolio/Clock.h"
#include "shared/queries/testing/Fixtures.h"
#include "shared/ui/Prompter.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace portfolio::testing {

inline constexpr int32_t kDay = 86400;
inline constexpr int32_t kHour = 3600;
// Monday, 8 January 2024, 00:00 UTC, and the days after it.
inline constexpr int32_t kMonday = 1704672000;
inline constexpr int32_t kTuesday = kMonday + kDay;
inline constexpr int32_t kWednesday = kMonday + 2 * kDay;
inline constexpr int32_t kThursday = kMonday + 3 * kDay;
// What the injected clock says is now: Friday noon of that week.
inline constexpr int32_t kNow = kMonday + 4 * kDay + 12 * kHour;

// Records what the code would have shown in a message box.
class RecordingPrompter : public ui::Prompter {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// A fresh database with securities 1 "Acme" and 2 "Beta" (stocks whose quotes are in StockQuote)
// and 3 "Gamma" on NYSE (whose quote source names NyseQuote, a table not made yet); time in UTC,
// the clock at kNow, and the messages recorded.
class PortfolioTest : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        DatabaseTest::SetUp();
        ui::SetPrompter(&prompter);
        portfolio::SetClock([] { return kNow; });
        queries::testing::AddRows(Database(), "Securities", R"(
            Name  | Symbol | DataType | MarketID | SubID
            Acme  | ACM    | 2        | 0        | 0
            Beta  | BET    | 2        | 0        | 0
            Gamma | GAM    | 2        | 1        | 0
        )");
        queries::testing::AddRows(Database(), "DataSourceDictionary", R"(
            SecurityType | InformationType | MarketID | SubID | CategoryName
            2            | 0               | 1        | 0     | NYSE
        )");
    }
    void TearDown() override {
        portfolio::SetClock(nullptr);
        ui::SetPrompter(nullptr);
        unsetenv("TZ");
        tzset();
    }

    // Adds rows to a table, as queries::testing::AddRows.
    void AddRows(std::string_view table, std::string_view text) {
        queries::testing::AddRows(Database(), table, text);
    }

    // The bookings in the order they were made.
    std::vector<CTransTable> Bookings() {
        return db::SelectRecords<CTransTable>(Database(), "\"Transactions\"", "ORDER BY rowid");
    }

    CPortfolioTable PortfolioRow(int id) {
        auto rows = db::SelectRecords<CPortfolioTable>(Database(), "\"Portfolios\"", "WHERE \"ID\" = ?", id);
        return rows.empty() ? CPortfolioTable{} : rows.front();
    }

    // Every stored value of the two tables, to see that nothing changed.
    std::string Snapshot() {
        std::string text;
        for (const char* sql : {"SELECT * FROM \"Portfolios\" ORDER BY rowid",
                                "SELECT rowid, * FROM \"Transactions\" ORDER BY rowid"}) {
            SQLite::Statement query(Database(), sql);
            while (query.executeStep()) {
                for (int i = 0; i < query.getColumnCount(); ++i)
                    text += query.getColumn(i).getString() + "|";
                text += "\n";
            }
        }
        return text;
    }

    RecordingPrompter prompter;
};

} // namespace portfolio::testing
