// The database that norvale-setup makes holds every fixed table with the columns that the records
// bind, in their order and with their types.
#include "platform/paths/Paths.h"
#include "shared/db/Record.h"
#include "shared/db/Schema.h"
#include "shared/db/records/DataSourceConfigurationRec.h"
#include "shared/db/records/DataSourceDictionaryRec.h"
#include "shared/db/records/DoomRec.h"
#include "shared/db/records/FundDetailRec.h"
#include "shared/db/records/ListRec.h"
#include "shared/db/records/NotificationRec.h"
#include "shared/db/records/PortfolioTable.h"
#include "shared/db/records/QuoteRec.h"
#include "shared/db/records/RealTimeQuoteRec.h"
#include "shared/db/records/ScheduleRec.h"
#include "shared/db/records/SecurityRec.h"
#include "shared/db/records/StockDetailRec.h"
#include "shared/db/records/TransTable.h"
#include "shared/db/records/URLRec.h"
#include "shared/db/records/VXParamRec.h"
#include "shared/db/records/WbdDictionaryRec.h"
#include "shared/db/testing/DbTestKit.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ; no header is bound to do so.
extern char** environ;

namespace {

// The status is the raw value from waitpid, not the exit code: 0 means a normal exit with code 0,
// while exit code 1 reads as 256 on Linux. It stays -1 when the program never ran.
struct ProgramRun {
    int status = -1;
    std::string output;
};

// Runs a program with the test's environment and collects what it prints.
ProgramRun RunProgram(std::vector<std::string> arguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes to the pipe; error messages still go to the test's own stream.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // The list ends with a null pointer, as posix_spawn requires. The pointers stay valid because
    // arguments is this function's own copy and is not changed after the loop.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path to the program. It
    // returns an error number instead of setting errno.
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end before it reads: while one is open, read waits for more
    // instead of reporting the end.
    close(pipeFds[1]);
    ProgramRun run;
    char buffer[4096];
    // Reads to the end before waiting for the child, since a child that prints more than the pipe
    // holds would block and never exit.
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    // After a failed spawn there is no child to wait for, and the status keeps its -1.
    if (spawned == 0 && waitpid(pid, &run.status, 0) != pid)
        run.status = -1;
    return run;
}

// Gives the type as the table's declaration spells it, not SQLite's affinity, so REAL and DOUBLE
// count as different. The flag matters for double and int64_t alone: an int64_t member is INTEGER
// in a fixed table and DOUBLE in one the agent adds.
template <class T> std::string DeclaredType(bool addedByAgent) {
    if constexpr (std::is_same_v<T, std::string>)
        return "TEXT";
    else if constexpr (std::is_same_v<T, double>)
        return addedByAgent ? "DOUBLE" : "REAL";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "SMALLINT";
    else if constexpr (std::is_same_v<T, uint8_t>)
        return "TINYINT";
    else if constexpr (std::is_same_v<T, int64_t>) // volumes
        return addedByAgent ? "DOUBLE" : "INTEGER";
    else
        return "INTEGER";
}

// Every column of the table, in order, is a column of the record with the type of its member;
// texts compare without case; the record's assigned key is the table's AUTOINCREMENT key. The load
// agent's quote tables hold every number after TimeStamp as a DOUBLE.
template <class Rec>
void ExpectTableMatchesRecord(SQLite::Database& database, const std::string& table,
                              bool addedByAgent = false) {
    SCOPED_TRACE(table);
    std::vector<std::string> columns;
    SQLite::Statement info(database, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
    info.bind(1, table);
    while (info.executeStep())
        columns.push_back(info.getColumn(0).getString());

    std::vector<std::string> bound;
    std::apply(
        [&](const auto&... column) {
            (
                [&] {
                    // Noted before the assertion, which returns from this lambda alone: a column
                    // that the table lacks still appears in the final comparison, and the fold
                    // goes on to the next one.
                    bound.emplace_back(column.name);
                    using Member = std::remove_cvref_t<decltype(Rec{}.*column.member)>;
                    constexpr bool isText = std::is_same_v<Member, std::string>;
                    const char *type = nullptr, *collation = nullptr;
                    int notNull = 0, primaryKey = 0, autoIncrement = 0;
                    ASSERT_EQ(sqlite3_table_column_metadata(database.getHandle(), "main", table.c_str(),
                                                            std::string(column.name).c_str(), &type,
                                                            &collation, &notNull, &primaryKey,
                                                            &autoIncrement),
                              SQLITE_OK)
                        << column.name;
                    EXPECT_EQ(type, DeclaredType<Member>(addedByAgent)) << column.name;
                    EXPECT_EQ(std::string(collation), isText ? "NOCASE" : "BINARY") << column.name;
                    bool key = db::IsAssignedKey<Rec>(column.name);
                    // Checked in both directions: the assigned key must be an AUTOINCREMENT
                    // primary key, and no other column may be one.
                    EXPECT_EQ(primaryKey == 1 && autoIncrement == 1, key) << column.name;
                }(),
                ...);
        },
        Rec::Columns());
    // The checks above start from the record, so a column that only the table has, or a different
    // order, shows up here.
    EXPECT_EQ(columns, bound);
}

class SetupTest : public ::testing::Test {
protected:
    db::testing::IsolatedEnvironment environment_;
};

TEST_F(SetupTest, MakesTheDataFolderWithEveryFixedTable) {
    const std::string data = platform::DataFolder();
    const std::string expected = "Data folder: " + data + "\nResource folder: " + data +
                                 "/resources\nDatabase: " + data + "/resources/Kelp.db\n";
    ProgramRun first = RunProgram({NORVALE_SETUP_PROGRAM});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.output, expected);

    const std::string path = data + "/resources/Kelp.db";
    {
        // The block closes this connection before the program runs again on the same file.
        SQLite::Database database(path, SQLite::OPEN_READWRITE);
        ExpectTableMatchesRecord<CSecurityRec>(database, "Securities");
        for (const char* table : {"StockQuote", "FundQuote", "IndexQuote"})
            ExpectTableMatchesRecord<CQuoteRec>(database, table);
        ExpectTableMatchesRecord<CRealTimeQuoteRec>(database, "RealTimeQuote");
        ExpectTableMatchesRecord<CStockDetailRec>(database, "StockDetail");
        ExpectTableMatchesRecord<CFundDetailRec>(database, "FundDetail");
        for (const char* table : {"StockList", "FundList", "IndexList"})
            ExpectTableMatchesRecord<CListRec>(database, table);
        ExpectTableMatchesRecord<CNotificationRec>(database, "Notification");
        ExpectTableMatchesRecord<DoomRec>(database, "Doom");
        ExpectTableMatchesRecord<CDataSourceDictionaryRec>(database, "DataSourceDictionary");
        ExpectTableMatchesRecord<CWbdDictionaryRec>(database, "WbdDictionary");
        ExpectTableMatchesRecord<CDataSourceConfigurationRec>(database, "DataSourceConfiguration");
        ExpectTableMatchesRecord<CScheduleRec>(database, "Schedule");
        ExpectTableMatchesRecord<VXParamRec>(database, "VXParams");
        ExpectTableMatchesRecord<URLRec>(database, "URL");
        ExpectTableMatchesRecord<CPortfolioTable>(database, "Portfolios");
        ExpectTableMatchesRecord<CTransTable>(database, "Transactions");
        // A marker row, read back after the second run.
        database.exec("INSERT INTO \"Portfolios\" (\"Name\") VALUES ('Kept')");
    }

    // Running it again changes nothing and keeps the data.
    ProgramRun second = RunProgram({NORVALE_SETUP_PROGRAM});
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.output, expected);
    SQLite::Database database(path, SQLite::OPEN_READONLY);
    EXPECT_EQ(database.execAndGet("SELECT \"Name\" FROM \"Portfolios\"").getString(), "Kept");
}

// Passes true for both tables, so their double and int64_t members are expected as DOUBLE.
TEST_F(SetupTest, AgentTablesMatchTheirRecordsToo) {
    const std::string path = environment_.Root().File("Agent.db");
    ASSERT_TRUE(db::testing::MakeDatabase(path));
    SQLite::Database database(path, SQLite::OPEN_READWRITE);
    ASSERT_TRUE(db::CreateQuoteTable(database, "EuroQuote"));
    ASSERT_TRUE(db::CreateListTable(database, "EuroList"));
    ExpectTableMatchesRecord<CQuoteRec>(database, "EuroQuote", true);
    ExpectTableMatchesRecord<CListRec>(database, "EuroList", true);
}

TEST_F(SetupTest, TheSqliteShellReadsTheDatabase) {
    if (access("/usr/bin/sqlite3", X_OK) != 0)
        GTEST_SKIP() << "no sqlite3 shell";
    ASSERT_EQ(RunProgram({NORVALE_SETUP_PROGRAM}).status, 0);
    // The inner query sorts the names before group_concat joins them, which gives one line to
    // compare.
    ProgramRun shell = RunProgram(
        {"/usr/bin/sqlite3", "-batch", "-readonly", platform::DataFolder() + "/resources/Kelp.db",
         "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema WHERE type = 'table' "
         "AND name NOT LIKE 'sqlite%' ORDER BY name)"});
    ASSERT_EQ(shell.status, 0);
    // The twenty tables in the order of their bytes; the shell adds the newline.
    EXPECT_EQ(shell.output,
              "DataSourceConfiguration DataSourceDictionary Doom FundDetail FundList FundQuote "
              "IndexList IndexQuote Notification Portfolios RealTimeQuote Schedule Securities StockDetail "
              "StockList StockQuote Transactions URL VXParams WbdDictionary\n");
}

} // namespace
