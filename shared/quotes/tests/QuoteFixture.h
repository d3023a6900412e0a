/*
 * Fills a test database with a few securities and hand-made quotes, then reads them back either as
 * a loaded series or as raw table rows. A test adds its rows first and calls Loaded afterwards; a
 * correction is then checked against the table itself, not against the series in memory. A derived
 * fixture that overrides SetUp has to call this one first, since it enters the securities the
 * quotes belong to. The free functions at the end split a DataSeries into plain vectors that can
 * be compared in one expectation.
 */
#pragma once

#include "shared/db/testing/DbTestKit.h"
#include "shared/quotes/Data.h"
#include "shared/quotes/Quote.h"
#include "shared/quotes/QuoteSeries.h"

#include <SQLiteCpp/Statement.h>
#include <string>
#include <vector>

// Securities whose markets have no quote source, so their daily quotes live in the table of
// their DataType: 1 a stock, 2 a second stock, 3 a fund, 4 an index.
class QuoteFixture : public db::testing::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // No SymbolID is given, so the numbers 1 to 4 follow from the insertion order. A new
        // security belongs at the end, or the ids used in the tests shift.
        Database().exec(R"(INSERT INTO "Securities" ("Name", "Symbol", "DataType", "MarketID") VALUES
            ('Acme Corp', 'ACM', 2, 1), ('Other Corp', 'OTH', 2, 1), ('Fund', 'FND', 1, 1),
            ('Index', 'IDX', 0, 1))");
    }

    void AddQuote(const std::string& table, int symbolId, const Quote& q) {
        // A table name cannot be a bound parameter, so it is joined into the text. The bind
        // numbers below follow this column list, in which Last comes before Open.
        SQLite::Statement insert(Database(), "INSERT INTO \"" + table +
                                                 "\" (SymbolID, TimeStamp, Last, Open, High, Low, Change, "
                                                 "Vol) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, symbolId);
        insert.bind(2, q.TimeStamp);
        insert.bind(3, q.Last);
        insert.bind(4, q.Open);
        insert.bind(5, q.High);
        insert.bind(6, q.Low);
        insert.bind(7, q.Change);
        // The cast selects the 64-bit overload of bind; a volume such as 3000000000 does not fit
        // into 32 bits.
        insert.bind(8, static_cast<int64_t>(q.Vol));
        insert.exec();
    }

    // Daily quotes of the stock at times 1000, 2000, ... with these prices, oldest first.
    void AddPrices(const std::string& table, int symbolId, const std::vector<double>& prices) {
        for (size_t i = 0; i < prices.size(); ++i) {
            Quote q;
            q.Last = prices[i];
            q.TimeStamp = static_cast<int32_t>(1000 * (i + 1));
            AddQuote(table, symbolId, q);
        }
    }

    void AddIntraday(int symbolId, int32_t time, double last) {
        SQLite::Statement insert(Database(),
                                 "INSERT INTO RealTimeQuote (SymbolID, TimeStamp, Last) VALUES (?, ?, ?)");
        insert.bind(1, symbolId);
        insert.bind(2, time);
        insert.bind(3, last);
        insert.exec();
    }

    // Oldest first, the reverse of the order in a loaded series.
    std::vector<int32_t> IntradayTimes(int symbolId) {
        std::vector<int32_t> times;
        SQLite::Statement query(Database(),
                                "SELECT TimeStamp FROM RealTimeQuote WHERE SymbolID = ? ORDER BY TimeStamp");
        query.bind(1, symbolId);
        while (query.executeStep())
            times.push_back(query.getColumn(0).getInt());
        return times;
    }

    CQuoteSeries Loaded(int symbolId, int realTime = 0) {
        CQuoteSeries series;
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // function that returns a series. After a failed load the test is marked as failed but
        // runs on.
        EXPECT_EQ(series.Load(GetDBAccess(), symbolId, 0, realTime), 1);
        return series;
    }

    // Each stored row of the table: {SymbolID, TimeStamp, Last, Open, High, Low, Change, Vol}.
    std::vector<std::vector<double>> Rows(const std::string& table) {
        std::vector<std::vector<double>> rows;
        SQLite::Statement query(Database(),
                                "SELECT SymbolID, TimeStamp, Last, Open, High, Low, Change, Vol FROM \"" +
                                    table + "\" ORDER BY SymbolID, TimeStamp");
        while (query.executeStep()) {
            std::vector<double> row;
            // Reading every column as a double lets one row type hold ids, times, prices and
            // volumes; whole numbers up to 2^53 stay exact.
            for (int i = 0; i < 8; ++i)
                row.push_back(query.getColumn(i).getDouble());
            rows.push_back(row);
        }
        return rows;
    }
};

inline std::vector<double> Values(const DataSeries& series) {
    std::vector<double> values;
    for (const Data& point : series)
        values.push_back(point.value);
    return values;
}

inline std::vector<double> Times(const DataSeries& series) {
    std::vector<double> times;
    for (const Data& point : series)
        times.push_back(point.time);
    return times;
}
