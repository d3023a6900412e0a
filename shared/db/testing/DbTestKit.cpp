/*
 * Gives a test its own folder, per-user variables and database. DatabaseTest holds an
 * IsolatedEnvironment, so the folder and variables stand before SetUp makes the database, names it
 * in the settings and opens it. Teardown forgets the database object, restores the variables and
 * removes the folder last.
 */
#include "shared/db/testing/DbTestKit.h"

#include "shared/db/Schema.h"
#include "shared/settings/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace db::testing {

TempFolder::TempFolder() {
    // mkdtemp writes the final name over the six X in this buffer, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "norvale-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

IsolatedEnvironment::IsolatedEnvironment() {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        // An unset variable is kept as nullopt, apart from an empty one, so that the destructor
        // unsets it instead of setting it to empty text.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_CONFIG_HOME", root_.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", root_.File("data").c_str(), 1);
    std::filesystem::create_directory(root_.File("runtime"));
    setenv("XDG_RUNTIME_DIR", root_.File("runtime").c_str(), 1);
    ResetDBAccess();
}

IsolatedEnvironment::~IsolatedEnvironment() {
    ResetDBAccess();
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

bool MakeDatabase(const std::string& path) {
    return CreateDatabase(path);
}

bool UseDatabase(const std::string& path) {
    return RegWriteDefault(kDatabasePathKey, path) == 0;
}

void DatabaseTest::SetUp() {
    databasePath_ = environment_.Root().File("Test.db");
    ASSERT_TRUE(MakeDatabase(databasePath_));
    ASSERT_TRUE(UseDatabase(databasePath_));
    ASSERT_NE(GetDBAccess(), nullptr);
}

SQLite::Database& DatabaseTest::Database() {
    CDBAccess* access = GetDBAccess();
    if (!access || !access->Database())
        throw std::runtime_error("the test database is not open");
    return *access->Database();
}

} // namespace db::testing
