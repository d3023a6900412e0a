#pragma once

#include "shared/db/DBAccess.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What tests of the data layer share: a private temporary folder, the per-user folders pointed
// into it, and a fresh database that the process's database object opens.
namespace db::testing {

// Forgets the process's database object, so that the next GetDBAccess starts from the settings.
void ResetDBAccess();

// A private temporary folder (mode 0700), removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR into a fresh temporary folder (so the
// registry file, the data folder and the runtime folder are the test's own) and forgets the
// database object; puts the variables back and forgets it again when destroyed.
class IsolatedEnvironment {
public:
    IsolatedEnvironment();
    ~IsolatedEnvironment();
    IsolatedEnvironment(const IsolatedEnvironment&) = delete;
    IsolatedEnvironment& operator=(const IsolatedEnvironment&) = delete;

    const TempFolder& Root() const { return root_; }

private:
    TempFolder root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Makes a database with the fixed tables at the path; false on error.
bool MakeDatabase(const std::string& path);

// Names the database in the settings (DSN22); false on error.
bool UseDatabase(const std::string& path);

// A test with its own environment and a fresh database named by DSN22. Database() is the open
// database of GetDBAccess().
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;

    SQLite::Database& Database();
    const std::string& DatabasePath() const { return databasePath_; }
    const IsolatedEnvironment& Environment() const { return environment_; }

private:
    IsolatedEnvironment environment_;
    std::string databasePath_;
};

} // namespace db::testing
