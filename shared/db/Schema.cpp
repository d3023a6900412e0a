/*
 * Builds the SQLite tables and indexes and puts a new database file in place in one step.
 * CreateDatabase either completes an existing file or builds one under a temporary name; both ways
 * run CreateFixedTables on a connection already switched to write-ahead logging. The quote and
 * list builders serve the fixed tables as well as those added on demand, the latter by way of
 * CreateNamed, which checks the name first. Table work runs inside a WriteTransaction that must be
 * committed to last. CREATE ... IF NOT EXISTS lets a repeated run succeed, but it also leaves the
 * columns of an existing table as they are.
 */
#include "shared/db/Schema.h"

#include "shared/db/Sql.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace db {
namespace {

// Column types: long -> INTEGER, short -> SMALLINT, byte -> TINYINT, double -> REAL, volumes ->
// INTEGER (64-bit), text -> TEXT COLLATE NOCASE, since the system compares names and categories
// without regard to case. Numbers default to 0 and texts to '' as a new record starts.
constexpr const char* kFixedTables[] = {
    R"sql(CREATE TABLE IF NOT EXISTS "Securities" (
  "SymbolID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Name" TEXT COLLATE NOCASE DEFAULT '',
  "Symbol" TEXT COLLATE NOCASE DEFAULT '',
  "DataType" INTEGER DEFAULT 0,
  "MarketID" INTEGER DEFAULT 0,
  "SubID" INTEGER DEFAULT 0,
  "Category" TEXT COLLATE NOCASE DEFAULT '',
  "Url" TEXT COLLATE NOCASE DEFAULT '',
  "LastLoadTime" INTEGER DEFAULT 0,
  "RealTime" INTEGER DEFAULT 0,
  "Notified" INTEGER DEFAULT 0))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "Securities_ByMarket" ON "Securities" ("MarketID", "SubID"))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "Securities_BySymbol" ON "Securities" ("Symbol"))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "Securities_ByCategory" ON "Securities" ("Category"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "RealTimeQuote" (
  "SymbolID" INTEGER DEFAULT 0,
  "TimeStamp" INTEGER DEFAULT 0,
  "Last" REAL DEFAULT 0,
  "High" REAL DEFAULT 0,
  "Low" REAL DEFAULT 0,
  "Change" REAL DEFAULT 0,
  "Vol" INTEGER DEFAULT 0,
  "AskPrice" REAL DEFAULT 0,
  "AskSize" REAL DEFAULT 0,
  "BidPrice" REAL DEFAULT 0,
  "BidSize" REAL DEFAULT 0))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "RealTimeQuote_BySymbolTime" ON "RealTimeQuote" ("SymbolID", "TimeStamp"))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "RealTimeQuote_ByTime" ON "RealTimeQuote" ("TimeStamp"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "StockDetail" (
  "SymbolID" INTEGER DEFAULT 0,
  "P/E" REAL DEFAULT 0,
  "Earn/Shr" REAL DEFAULT 0,
  "MktCap(M)" REAL DEFAULT 0,
  "Div/Shr" REAL DEFAULT 0,
  "52WkHigh" REAL DEFAULT 0,
  "52WkLow" REAL DEFAULT 0,
  "DivDate" INTEGER DEFAULT 0,
  "Ex-Div" INTEGER DEFAULT 0,
  "AveVol" INTEGER DEFAULT 0,
  "TimeStamp" INTEGER DEFAULT 0,
  "Yield" REAL DEFAULT 0,
  "Reserve1" REAL DEFAULT 0))sql",
    R"sql(CREATE UNIQUE INDEX IF NOT EXISTS "StockDetail_BySymbol" ON "StockDetail" ("SymbolID"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "FundDetail" (
  "SymbolID" INTEGER DEFAULT 0,
  "TotalAsset" REAL DEFAULT 0,
  "Rank" REAL DEFAULT 0,
  "AnnualReturn" REAL DEFAULT 0,
  "Date" INTEGER DEFAULT 0,
  "Reserve1" TEXT COLLATE NOCASE DEFAULT '',
  "Reserve2" REAL DEFAULT 0))sql",
    R"sql(CREATE UNIQUE INDEX IF NOT EXISTS "FundDetail_BySymbol" ON "FundDetail" ("SymbolID"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "Notification" (
  "SecurityID" INTEGER DEFAULT 0,
  "NotificationType" INTEGER DEFAULT 1,
  "Time_Or_Rank" INTEGER DEFAULT 0,
  "Url" TEXT COLLATE NOCASE DEFAULT '',
  "NewsTitle" TEXT COLLATE NOCASE DEFAULT '',
  "EMailAddress" TEXT COLLATE NOCASE DEFAULT ''))sql",
    R"sql(CREATE UNIQUE INDEX IF NOT EXISTS "Notification_BySecurityType" ON "Notification" ("SecurityID", "NotificationType"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "Doom" (
  "name" TEXT COLLATE NOCASE DEFAULT '',
  "SecID" INTEGER DEFAULT 0,
  "value" REAL DEFAULT 0,
  "condition" SMALLINT DEFAULT 0,
  "valuetype" SMALLINT DEFAULT 0,
  "reserve1" TEXT COLLATE NOCASE DEFAULT '',
  "reserve2" INTEGER DEFAULT 0,
  "ID" INTEGER DEFAULT 0,
  "method" SMALLINT DEFAULT 0,
  "address" TEXT COLLATE NOCASE DEFAULT ''))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "Doom_BySecurity" ON "Doom" ("SecID"))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "Doom_ByID" ON "Doom" ("ID"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "DataSourceDictionary" (
  "DataSourceID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "SecurityType" INTEGER DEFAULT 0,
  "InformationType" INTEGER DEFAULT 0,
  "SubInformationType" INTEGER DEFAULT 0,
  "SubInformationName" TEXT COLLATE NOCASE DEFAULT '',
  "MarketID" INTEGER DEFAULT 0,
  "SubID" INTEGER DEFAULT 0,
  "CategoryName" TEXT COLLATE NOCASE DEFAULT '',
  "SubCategoryName" TEXT COLLATE NOCASE DEFAULT ''))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "DataSourceDictionary_ByMarket" ON "DataSourceDictionary" ("MarketID", "SubID", "InformationType"))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "DataSourceDictionary_ByCategory" ON "DataSourceDictionary" ("SecurityType", "CategoryName"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "WbdDictionary" (
  "WbdID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "WbdName" TEXT COLLATE NOCASE DEFAULT '',
  "SiteName" TEXT COLLATE NOCASE DEFAULT '',
  "UID" TEXT COLLATE NOCASE DEFAULT '',
  "PWD" TEXT COLLATE NOCASE DEFAULT '',
  "SiteURL" TEXT COLLATE NOCASE DEFAULT '',
  "SiteRegistryURL" TEXT COLLATE NOCASE DEFAULT ''))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "WbdDictionary_ByName" ON "WbdDictionary" ("WbdName"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "DataSourceConfiguration" (
  "DataSourceID" INTEGER DEFAULT 0,
  "WbdID" INTEGER DEFAULT 0,
  "WbdOrder" INTEGER DEFAULT 0))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "DataSourceConfiguration_BySource" ON "DataSourceConfiguration" ("DataSourceID", "WbdOrder"))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "DataSourceConfiguration_ByModule" ON "DataSourceConfiguration" ("WbdID"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "Schedule" (
  "MessageType" INTEGER DEFAULT 0,
  "RepeatFlag" TINYINT DEFAULT 0,
  "LastTriggeredTime" INTEGER DEFAULT 0,
  "Period" INTEGER DEFAULT 0,
  "Enabled" TINYINT DEFAULT 0))sql",
    R"sql(CREATE UNIQUE INDEX IF NOT EXISTS "Schedule_ByMessageType" ON "Schedule" ("MessageType"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "VXParams" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Type" INTEGER DEFAULT 0,
  "Group" INTEGER DEFAULT 0,
  "Parent" INTEGER DEFAULT 0,
  "Name" TEXT COLLATE NOCASE DEFAULT '',
  "Value" TEXT COLLATE NOCASE DEFAULT '',
  "Desc" TEXT COLLATE NOCASE DEFAULT '',
  "Ref1" TEXT COLLATE NOCASE DEFAULT '',
  "Ref2" TEXT COLLATE NOCASE DEFAULT '',
  "Ref3" TEXT COLLATE NOCASE DEFAULT ''))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "VXParams_ByType" ON "VXParams" ("Type"))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "URL" (
  "Name" TEXT COLLATE NOCASE DEFAULT '',
  "URL" TEXT COLLATE NOCASE DEFAULT '',
  "Type" SMALLINT DEFAULT 0))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "Portfolios" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Name" TEXT COLLATE NOCASE DEFAULT '',
  "TimeStamp" INTEGER DEFAULT 0,
  "InitailCashBalance" REAL DEFAULT 0,
  "CurrentCashBalance" REAL DEFAULT 0,
  "Description" TEXT COLLATE NOCASE DEFAULT '',
  "Currency" TEXT COLLATE NOCASE DEFAULT ''))sql",
    R"sql(CREATE TABLE IF NOT EXISTS "Transactions" (
  "PortfolioID" INTEGER DEFAULT 0,
  "TimeStamp" INTEGER DEFAULT 0,
  "SymbolID" INTEGER DEFAULT 0,
  "Price" REAL DEFAULT 0,
  "TotalPrice" REAL DEFAULT 0,
  "CurrentValue" REAL DEFAULT 0,
  "Memo" TEXT COLLATE NOCASE DEFAULT '',
  "Fee" REAL DEFAULT 0))sql",
    R"sql(CREATE INDEX IF NOT EXISTS "Transactions_ByPortfolio" ON "Transactions" ("PortfolioID", "SymbolID", "TimeStamp"))sql",
};

// The fixed quote tables hold volumes as 64-bit integers; a table that the load agent adds keeps
// the layout it has always had, every number after TimeStamp a DOUBLE (a volume stays exact there
// up to 2^53).
void ExecQuoteTable(SQLite::Database& database, const std::string& quoted, const std::string& indexBase,
                    bool addedByAgent) {
    // SQLite gives DOUBLE and REAL columns the same affinity, so for prices the flag changes the
    // declared type but not how values are stored.
    const std::string price = addedByAgent ? " DOUBLE DEFAULT 0" : " REAL DEFAULT 0";
    // For the volume the flag does change storage: 3000000000 is kept as an integer in StockQuote,
    // but as a floating-point number in a table added on demand.
    const std::string volume = addedByAgent ? " DOUBLE DEFAULT 0" : " INTEGER DEFAULT 0";
    // The table name arrives already quoted and is pasted in, since SQLite cannot bind a name as a
    // parameter. Quoting it a second time would double its quotes and name a different table.
    database.exec("CREATE TABLE IF NOT EXISTS " + quoted + " (\"SymbolID\" INTEGER DEFAULT 0, " +
                  "\"TimeStamp\" INTEGER DEFAULT 0, \"Last\"" + price + ", \"Open\"" + price + ", \"High\"" +
                  price + ", \"Low\"" + price + ", \"Change\"" + price + ", \"Vol\"" + volume + ")");
    // The suffix is added to the bare name before quoting, so StockQuote gives
    // "StockQuote_BySymbolTime". Index names are shared by the whole database, so each has to
    // carry the name of its table. The index is not unique: it accepts two rows with the same
    // security and time.
    database.exec("CREATE INDEX IF NOT EXISTS " + QuoteName(indexBase + "_BySymbolTime") + " ON " + quoted +
                  " (\"SymbolID\", \"TimeStamp\")");
}

// Fixed and on-demand lists get the same layout, so this needs no flag like the one of
// ExecQuoteTable. The quoted name goes into the SQL and the bare one is the base of the index
// name.
void ExecListTable(SQLite::Database& database, const std::string& quoted, const std::string& indexName) {
    // Puts the width limit into the column itself, because SQLite does not enforce a declared text
    // length. For "Symbol" and 20 the check reads length("Symbol") <= 20: a text of 20 characters
    // passes, and one of 21 makes the insert fail.
    auto text = [](const char* column, int width) {
        return std::string("\"") + column + "\" TEXT COLLATE NOCASE DEFAULT '' CHECK (length(\"" + column +
               "\") <= " + std::to_string(width) + ")";
    };
    database.exec("CREATE TABLE IF NOT EXISTS " + quoted +
                  " (\"MarketID\" INTEGER DEFAULT 0, \"SubID\" INTEGER DEFAULT 0, " + text("Name", 64) +
                  ", " + text("Symbol", 20) + ", " + text("Url", 64) + ", " + text("Category", 64) + ")");
    database.exec("CREATE INDEX IF NOT EXISTS " + QuoteName(indexName + "_ByMarket") + " ON " + quoted +
                  " (\"MarketID\", \"SubID\")");
}

// Shared path for table names that come from data. The builder is called with the database, the
// quoted name and the bare name, in that order, and has to throw on failure, since its return
// value is ignored.
template <class Make> bool CreateNamed(SQLite::Database& database, std::string_view name, Make make) {
    // A name such as "my-table" or an empty one stops here, before the database is touched.
    std::optional<std::string> quoted = QuoteIdentifier(name);
    if (!quoted)
        return false;
    // An exception leaves the lambda through the transaction's destructor, which rolls back, and
    // only then becomes false. A table is therefore not left behind without its index. A plain
    // name can still fail here: SQLite refuses new tables whose names start with sqlite_.
    return Attempt(false, [&] {
        WriteTransaction transaction(database);
        make(database, *quoted, std::string(name));
        transaction.commit();
        return true;
    });
}

// Leaves OPEN_CREATE to the caller's flags; the callers here pass OPEN_READWRITE alone, so a path
// without a file is an error and not a new database.
SQLite::Database OpenForSchema(const std::string& path, int flags) {
    SQLite::Database database(path, flags, kBusyTimeoutMs);
    // SQLite refuses to switch to write-ahead logging inside a transaction, so this has to come
    // before CreateFixedTables begins one. The mode is recorded in the file and holds for later
    // connections.
    database.exec("PRAGMA journal_mode = WAL");
    return database;
}

} // namespace

void CreateFixedTables(SQLite::Database& database) {
    WriteTransaction transaction(database);
    // The statements run in array order, so a table has to stand ahead of its indexes. The first
    // one that fails throws and ends the loop.
    for (const char* statement : kFixedTables)
        database.exec(statement);
    // These names are spelled in the code and need only QuoteName. Passing false keeps their Vol
    // column an integer.
    for (const char* name : {"StockQuote", "FundQuote", "IndexQuote"})
        ExecQuoteTable(database, QuoteName(name), name, false);
    for (const char* name : {"StockList", "FundList", "IndexList"})
        ExecListTable(database, QuoteName(name), name);
    // Leaving before this line, by an exception from any statement above, rolls back the whole
    // set, including tables already created in this call.
    transaction.commit();
}

bool CreateQuoteTable(SQLite::Database& database, std::string_view name) {
    return CreateNamed(database, name,
                       [](SQLite::Database& db, const std::string& quoted, const std::string& plain) {
                           // ExecQuoteTable takes a fourth argument that CreateNamed does not
                           // supply; the lambda fixes it to true for the on-demand layout.
                           ExecQuoteTable(db, quoted, plain, true);
                       });
}

bool CreateListTable(SQLite::Database& database, std::string_view name) {
    return CreateNamed(database, name, ExecListTable);
}

bool CreateDatabase(const std::string& path) {
    // F_OK asks only whether something is there. A folder or an unreadable file also takes this
    // branch, and the attempt to open it then gives false.
    if (access(path.c_str(), F_OK) == 0)
        return Attempt(false, [&] {
            SQLite::Database database = OpenForSchema(path, SQLite::OPEN_READWRITE);
            CreateFixedTables(database);
            return true;
        });

    // The suffix keeps the temporary file in the folder of the final one, because link() cannot
    // cross file systems. For /data/q.db the name becomes something like /data/q.db.new-a1B2c3.
    std::string temp = path + ".new-XXXXXX";
    // Replaces the six X characters in place and creates the file, so two programs starting
    // together get different names. SQLite accepts the empty file as a new database, which is why
    // it can be opened without OPEN_CREATE.
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    close(fd);
    bool built = Attempt(false, [&] {
        // Closing the database folds its write-ahead log into the file before it is put in place.
        SQLite::Database database = OpenForSchema(temp, SQLite::OPEN_READWRITE);
        // The connection is local to the lambda, so it is closed by the time Attempt returns and
        // before link() runs.
        CreateFixedTables(database);
        return true;
    });
    // link() fails when another program made the database meanwhile: theirs stands.
    bool placed = built && (link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST);
    // Runs after success and failure alike. After link() the database has two names, so removing
    // the temporary one leaves the file at the final path. The result is already stored, so an
    // unlink() that changes errno or finds no file does not affect it.
    for (const char* suffix : {"", "-wal", "-shm"})
        unlink((temp + suffix).c_str());
    return placed;
}

} // namespace db
