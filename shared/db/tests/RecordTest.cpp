/*
 * Tests the path of a record to the database and back: the statement texts built from its
 * Columns(), the insert that binds its members and the select that fills them again. The SqlTest
 * and RecordBindingTest cases need no database. Those on RecordTest each get a fresh one from
 * DatabaseTest, so assigned keys start at 1 and can be compared with fixed numbers. Some of them
 * send SQL straight to the database to hold the schema to its rules, such as column widths and
 * unique keys.
 */
#include "shared/db/Record.h"

#include "shared/db/Schema.h"
#include "shared/db/Sql.h"
#include "shared/db/records/DataSourceDictionaryRec.h"
#include "shared/db/records/DoomRec.h"
#include "shared/db/records/ListRec.h"
#include "shared/db/records/NotificationRec.h"
#include "shared/db/records/PortfolioTable.h"
#include "shared/db/records/QuoteRec.h"
#include "shared/db/records/ScheduleRec.h"
#include "shared/db/records/SecurityRec.h"
#include "shared/db/records/StockDetailRec.h"
#include "shared/db/records/TransTable.h"
#include "shared/db/records/VXParamRec.h"
#include "shared/db/records/WbdDictionaryRec.h"
#include "shared/db/testing/DbTestKit.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

using db::testing::DatabaseTest;

template <class Rec> std::vector<Rec> ReadAll(SQLite::Database& database, const std::string& quotedTable) {
    return db::SelectRecords<Rec>(database, quotedTable, "ORDER BY rowid");
}

int64_t Count(SQLite::Database& database, const std::string& quotedTable) {
    return database.execAndGet("SELECT count(*) FROM " + quotedTable).getInt64();
}

TEST(SqlTest, IdentifiersFromDataMustBePlain) {
    // The cases refuse an empty name, a leading digit, symbols, a space, a quote and a letter
    // outside ASCII; for these QuoteIdentifier returns nullopt instead of a quoted text.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"StockQuote", true}, {"_q1", true},          {"Q", true},         {"", false},
        {"1Quote", false},    {"P/E", false},         {"My Quote", false}, {"Quote\"", false},
        {"x;DROP", false},    {"caf\xc3\xa9", false}, {"Quote-2", false}};
    for (const auto& [name, plain] : cases) {
        EXPECT_EQ(db::IsPlainIdentifier(name), plain) << name;
        EXPECT_EQ(db::QuoteIdentifier(name),
                  plain ? std::optional<std::string>("\"" + name + "\"") : std::nullopt);
    }
    // QuoteName takes names that QuoteIdentifier refuses, and doubles a quote inside them: a"b
    // becomes "a""b".
    EXPECT_EQ(db::QuoteName("MktCap(M)"), "\"MktCap(M)\"");
    EXPECT_EQ(db::QuoteName("a\"b"), "\"a\"\"b\"");
}

TEST(SqlTest, AttemptTurnsErrorsIntoTheFailureValue) {
    EXPECT_EQ(db::Attempt(-1, [] { return 7; }), 7);
    EXPECT_EQ(db::Attempt(-1, []() -> int { throw std::runtime_error("x"); }), -1);
}

TEST(RecordBindingTest, StatementsNameEveryColumnQuoted) {
    // The whole text is compared, so reordering Columns() or renaming a column there fails here.
    EXPECT_EQ(db::SelectSql<CScheduleRec>(), "SELECT \"MessageType\", \"RepeatFlag\", \"LastTriggeredTime\", "
                                             "\"Period\", \"Enabled\" FROM \"Schedule\"");
    EXPECT_EQ(db::ColumnList<CPortfolioTable>(false),
              "\"Name\", \"TimeStamp\", \"InitailCashBalance\", \"CurrentCashBalance\", \"Description\", "
              "\"Currency\"");
}

class RecordTest : public DatabaseTest {};

// Keys that the database assigns are new on every insert, and a deleted key is never handed out
// again (a stale id elsewhere must not come to name another row).
template <class Rec> void ExpectAssignedKeysNeverReused(SQLite::Database& database) {
    SCOPED_TRACE(std::string(Rec::Table));
    const std::string table = db::QuoteName(Rec::Table);
    Rec record;
    EXPECT_EQ(db::InsertRecord(database, record), 1);
    EXPECT_EQ(db::InsertRecord(database, record), 2);
    EXPECT_EQ(db::InsertRecord(database, record), 3);
    // Removes keys 2 and 3, the highest. An ordinary SQLite INTEGER PRIMARY KEY takes the highest
    // key present plus one and would hand out 2 again; expecting 4 demands a key that remembers,
    // as AUTOINCREMENT does.
    database.exec("DELETE FROM " + table + " WHERE " + db::QuoteName(Rec::AssignedKey) + " >= 2");
    EXPECT_EQ(db::InsertRecord(database, record), 4);
    // With the table empty an ordinary key would start at 1 again; here the count goes on to 5.
    database.exec("DELETE FROM " + table);
    EXPECT_EQ(db::InsertRecord(database, record), 5);
}

TEST_F(RecordTest, AssignedKeysAreNeverReused) {
    ExpectAssignedKeysNeverReused<CSecurityRec>(Database());
    ExpectAssignedKeysNeverReused<CPortfolioTable>(Database());
    ExpectAssignedKeysNeverReused<VXParamRec>(Database());
    ExpectAssignedKeysNeverReused<CDataSourceDictionaryRec>(Database());
    ExpectAssignedKeysNeverReused<CWbdDictionaryRec>(Database());
}

TEST_F(RecordTest, InsertLeavesTheKeyToTheDatabase) {
    CSecurityRec security;
    security.SymbolID = 77; // ignored: the database assigns
    security.Name = "Acme Corp.";
    security.Symbol = "ACME";
    security.DataType = 2;
    security.MarketID = 3;
    security.SubID = 1;
    security.Category = "Tools";
    security.Url = "https://quotes.example/acme";
    security.LastLoadTime = 1700000000;
    security.RealTime = 1;
    security.Notified = 4;
    EXPECT_EQ(db::InsertRecord(Database(), security), 1);
    std::vector<CSecurityRec> rows = ReadAll<CSecurityRec>(Database(), "\"Securities\"");
    ASSERT_EQ(rows.size(), 1u);
    const CSecurityRec& row = rows[0];
    EXPECT_EQ(row.SymbolID, 1);
    EXPECT_EQ(std::tie(row.Name, row.Symbol, row.Category, row.Url),
              std::tie(security.Name, security.Symbol, security.Category, security.Url));
    EXPECT_EQ(std::tie(row.DataType, row.MarketID, row.SubID, row.LastLoadTime, row.RealTime, row.Notified),
              std::make_tuple(2, 3, 1, 1700000000, 1, 4));
}

TEST_F(RecordTest, ColumnsWithSymbolsInTheirNamesRoundTrip) {
    CStockDetailRec detail;
    // No two members get the same number, so two columns exchanged in binding or reading would
    // show.
    detail.SymbolID = 5;
    detail.PE = 21.5;
    detail.EarnShr = 3.25;
    detail.MktCapM = 2'750'000.5;
    detail.DivShr = 0.96;
    detail.High52Wk = 199.62;
    detail.Low52Wk = 164.08;
    detail.DivDate = 1700100000;
    detail.ExDiv = 1700000000;
    // Above the 32-bit limit of 2,147,483,647, so an AveVol cut to 32 bits on its way would not
    // come back equal.
    detail.AveVol = 6'000'000'000;
    detail.TimeStamp = 1700200000;
    detail.Yield = 0.52;
    detail.Reserve1 = -1;
    db::InsertRecord(Database(), detail);
    std::vector<CStockDetailRec> rows = ReadAll<CStockDetailRec>(Database(), "\"StockDetail\"");
    ASSERT_EQ(rows.size(), 1u);
    const CStockDetailRec& row = rows[0];
    EXPECT_EQ(std::tie(row.SymbolID, row.DivDate, row.ExDiv, row.AveVol, row.TimeStamp),
              std::tie(detail.SymbolID, detail.DivDate, detail.ExDiv, detail.AveVol, detail.TimeStamp));
    EXPECT_EQ(std::tie(row.PE, row.EarnShr, row.MktCapM, row.DivShr, row.High52Wk, row.Low52Wk, row.Yield,
                       row.Reserve1),
              std::tie(detail.PE, detail.EarnShr, detail.MktCapM, detail.DivShr, detail.High52Wk,
                       detail.Low52Wk, detail.Yield, detail.Reserve1));
}

// The load agent's quote tables keep Vol as a DOUBLE column; volumes still come back exactly
// through the quote record, also past 2^31.
TEST_F(RecordTest, VolumeThroughACreatedQuoteTableReadsBackThroughTheQuoteRecord) {
    ASSERT_TRUE(db::CreateQuoteTable(Database(), "EuroQuote"));
    ASSERT_TRUE(db::CreateQuoteTable(Database(), "EuroQuote")); // already there: fine
    // 2,147,483,648 is the first value past a signed 32-bit integer. 2^53, or
    // 9,007,199,254,740,992, ends the range in which a double holds each whole number exactly;
    // beyond it a volume in a DOUBLE column could come back changed.
    const std::vector<int64_t> volumes = {0, -1, 1234, 2'147'483'648, 5'123'456'789, int64_t(1) << 53};
    for (int64_t volume : volumes) {
        CQuoteRec quote;
        quote.SymbolID = 9;
        quote.TimeStamp = 1700000000;
        quote.Last = 101.25;
        quote.Vol = volume;
        db::InsertRecord(Database(), quote, "\"EuroQuote\"");
    }
    // DISTINCT gives a single row if the volumes are stored with one type. That this is real shows
    // that the column keeps whole numbers as doubles, so the equality below tests the conversion
    // back.
    SQLite::Statement types(Database(), "SELECT DISTINCT typeof(\"Vol\") FROM \"EuroQuote\"");
    ASSERT_TRUE(types.executeStep());
    EXPECT_EQ(types.getColumn(0).getString(), "real");
    EXPECT_FALSE(types.executeStep());

    std::vector<CQuoteRec> rows = ReadAll<CQuoteRec>(Database(), "\"EuroQuote\"");
    ASSERT_EQ(rows.size(), volumes.size());
    for (size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_EQ(rows[i].Vol, volumes[i]);
        EXPECT_EQ(rows[i].Last, 101.25);
        EXPECT_EQ(rows[i].Open, 0);
    }
    // The fixed tables hold volumes as 64-bit integers.
    CQuoteRec big;
    big.Vol = 9'000'000'000'000;
    db::InsertRecord(Database(), big, "\"IndexQuote\"");
    // Type and digits are joined so that one comparison covers both: a volume stored as a double
    // would begin with real and fail.
    EXPECT_EQ(
        Database().execAndGet("SELECT typeof(\"Vol\") || ':' || \"Vol\" FROM \"IndexQuote\"").getString(),
        "integer:9000000000000");
}

TEST_F(RecordTest, TablesNamedByDataMustBePlainIdentifiers) {
    // The last name closes its quote and adds a statement. Pasted unchecked into the CREATE TABLE
    // text it could drop Securities, so that table is looked for afterwards.
    for (const char* name : {"", "1Quote", "Euro Quote", "X\"; DROP TABLE \"Securities\"; --"}) {
        EXPECT_FALSE(db::CreateQuoteTable(Database(), name)) << name;
        EXPECT_FALSE(db::CreateListTable(Database(), name)) << name;
    }
    EXPECT_TRUE(db::TableExists(Database(), "Securities"));
    // The pattern also matches 1Quote and Euro Quote, so a count of 4 shows that neither was
    // created.
    EXPECT_EQ(
        Database()
            .execAndGet("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name LIKE '%Quote%'")
            .getInt(),
        4); // the three fixed quote tables and RealTimeQuote
}

TEST_F(RecordTest, ListTablesRefuseTextsWiderThanTheirColumns) {
    ASSERT_TRUE(db::CreateListTable(Database(), "EuroList"));
    struct Case {
        size_t name, symbol;
        bool stored;
    };
    // The limits are 64 characters for Name and 20 for Symbol. The first case meets both exactly,
    // and the others go one past a single limit, so each limit is tested by itself.
    for (Case c : {Case{64, 20, true}, Case{65, 20, false}, Case{64, 21, false}}) {
        CListRec row;
        row.Name = std::string(c.name, 'n');
        row.Symbol = std::string(c.symbol, 's');
        bool stored =
            db::Attempt(false, [&] { return db::InsertRecord(Database(), row, "\"EuroList\"") > 0; });
        EXPECT_EQ(stored, c.stored) << c.name << " " << c.symbol;
    }
    EXPECT_EQ(Count(Database(), "\"EuroList\""), 1);
    // Characters count, not bytes: 20 two-byte letters fit.
    CListRec wide;
    for (int i = 0; i < 20; ++i)
        wide.Symbol += "\xc3\xa9";
    EXPECT_GT(db::InsertRecord(Database(), wide, "\"EuroList\""), 0);
}

TEST_F(RecordTest, ANameWithAnApostropheFindsItsRowsWithoutRegardToCase) {
    // Inserted in this order into an empty table, the rows get the keys 1 to 4 that the cases
    // below expect.
    for (const char* category : {"Rock'n'Roll Funds", "Rock'n'Roll Funds", "Rock", "O'Brien's"}) {
        CSecurityRec security;
        security.Category = category;
        db::InsertRecord(Database(), security);
    }
    struct Case {
        const char* asked;
        std::vector<int> ids;
    };
    // The asked text is bound to the ? and not pasted into the SQL, so an apostrophe needs no
    // escaping and ' OR '1'='1 is just a category that no row has. Rock' finds nothing because the
    // comparison takes the whole value, not its beginning.
    for (const Case& c : {Case{"Rock'n'Roll Funds", {1, 2}}, Case{"ROCK'N'ROLL FUNDS", {1, 2}},
                          Case{"o'brien's", {4}}, Case{"Rock'", {}}, Case{"' OR '1'='1", {}}}) {
        std::vector<int> ids;
        for (const CSecurityRec& row : db::SelectRecords<CSecurityRec>(
                 Database(), "\"Securities\"", "WHERE \"Category\" = ? ORDER BY \"SymbolID\"", c.asked))
            ids.push_back(row.SymbolID);
        EXPECT_EQ(ids, c.ids) << c.asked;
    }
}

TEST_F(RecordTest, StoredNumbersOutsideAMembersRangeAreClamped) {
    // Raw SQL is used because the members of CScheduleRec cannot hold these numbers. On reading,
    // RepeatFlag 300 becomes 255, LastTriggeredTime 5,000,000,000 becomes 2,147,483,647, Period
    // -5,000,000,000 becomes -2,147,483,648 and Enabled -1 becomes 0. A plain cast would wrap
    // instead and turn the 300 into 44.
    Database().exec("INSERT INTO \"Schedule\" VALUES (4, 300, 5000000000, -5000000000, -1)");
    EXPECT_TRUE(
        db::SelectRecords<CScheduleRec>(Database(), "\"Schedule\"", "WHERE \"MessageType\" = ?", 5).empty());
    std::vector<CScheduleRec> rows =
        db::SelectRecords<CScheduleRec>(Database(), "\"Schedule\"", "WHERE \"MessageType\" = ?", 4);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].MessageType, 4);
    EXPECT_EQ(rows[0].RepeatFlag, 255);
    EXPECT_EQ(rows[0].LastTriggeredTime, INT32_MAX);
    EXPECT_EQ(rows[0].Period, INT32_MIN);
    EXPECT_EQ(rows[0].Enabled, 0);

    // The 16-bit members end at 32,767 and -32,768, so both numbers are clamped in the same way.
    Database().exec("INSERT INTO \"Doom\" (\"condition\", \"valuetype\") VALUES (40000, -40000)");
    std::vector<DoomRec> alerts = ReadAll<DoomRec>(Database(), "\"Doom\"");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].condition, INT16_MAX);
    EXPECT_EQ(alerts[0].valuetype, INT16_MIN);
    EXPECT_EQ(alerts[0].name, ""); // the column's default
}

TEST_F(RecordTest, ATransactionInsertedByAValueListFillsTheColumnsInOrder) {
    // No column is named, so the eight values go by position: the order in CTransTable's
    // Columns(), which BindRecord follows, must match the order of the table's columns. Swapping
    // two columns of one type in either place would store values under the wrong names without an
    // SQL error.
    SQLite::Statement insert(Database(), "INSERT INTO \"Transactions\" VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    CTransTable expected;
    expected.PortfolioID = 3;
    expected.TimeStamp = 1700000000;
    expected.SymbolID = -101;
    expected.Price = 1.5;
    expected.TotalPrice = 1500;
    expected.CurrentValue = 2500.25;
    expected.Memo = "Dividend, Q3 'special'";
    expected.Fee = 9.95;
    db::BindRecord(insert, expected);
    insert.exec();
    std::vector<CTransTable> rows = ReadAll<CTransTable>(Database(), "\"Transactions\"");
    ASSERT_EQ(rows.size(), 1u);
    const CTransTable& row = rows[0];
    EXPECT_EQ(std::tie(row.PortfolioID, row.TimeStamp, row.SymbolID, row.Memo),
              std::tie(expected.PortfolioID, expected.TimeStamp, expected.SymbolID, expected.Memo));
    EXPECT_EQ(std::tie(row.Price, row.TotalPrice, row.CurrentValue, row.Fee),
              std::tie(expected.Price, expected.TotalPrice, expected.CurrentValue, expected.Fee));
}

TEST_F(RecordTest, AtMostOneRowPerKeyWhereTheQueriesRelyOnIt) {
    struct Case {
        const char* insert;
        bool repeatable;
    };
    const std::vector<Case> cases = {
        {"INSERT INTO \"StockDetail\" (\"SymbolID\") VALUES (1)", false},
        {"INSERT INTO \"FundDetail\" (\"SymbolID\") VALUES (1)", false},
        {"INSERT INTO \"Notification\" (\"SecurityID\", \"NotificationType\") VALUES (1, 2)", false},
        {"INSERT INTO \"Schedule\" (\"MessageType\") VALUES (4)", false},
        // Two bookings of one security in one portfolio may share their time.
        {"INSERT INTO \"Transactions\" (\"PortfolioID\", \"SymbolID\", \"TimeStamp\") VALUES (1, 2, 3)",
         true},
    };
    for (const Case& c : cases) {
        // The first insert has to succeed. The second is the one tested: a unique key makes it
        // throw, which Attempt turns into false, and otherwise exec returns one changed row.
        Database().exec(c.insert);
        bool again = db::Attempt(false, [&] { return Database().exec(c.insert) == 1; });
        EXPECT_EQ(again, c.repeatable) << c.insert;
    }
    // A different type of notice for the same security is another row.
    EXPECT_EQ(
        Database().exec("INSERT INTO \"Notification\" (\"SecurityID\", \"NotificationType\") VALUES (1, 1)"),
        1);
}

TEST_F(RecordTest, AFailedWriteTransactionLeavesNothing) {
    bool done = db::Attempt(false, [&] {
        db::WriteTransaction transaction(Database());
        db::InsertRecord(Database(), CSecurityRec{});
        db::InsertRecord(Database(), CSecurityRec{});
        // This statement throws, so commit is not reached and the transaction object is destroyed
        // on the way out, which rolls back the two inserts before it.
        Database().exec("INSERT INTO \"NoSuchTable\" VALUES (1)");
        transaction.commit();
        return true;
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(Count(Database(), "\"Securities\""), 0);

    // Another connection cannot write while a write transaction is open: the lock is taken at BEGIN.
    db::WriteTransaction transaction(Database());
    // The last argument is the busy timeout in milliseconds. With 0 the second connection fails at
    // once instead of waiting for a lock that this same thread holds until the end of the test.
    SQLite::Database other(DatabasePath(), SQLite::OPEN_READWRITE, 0);
    // Nothing has been written in the open transaction yet; after a plain deferred BEGIN the write
    // lock would still be free and this statement would succeed.
    EXPECT_THROW(other.exec("BEGIN IMMEDIATE"), SQLite::Exception);
}

} // namespace
