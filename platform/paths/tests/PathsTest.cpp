/*
 * Checks the folder rules against a temporary home. SetUp removes the XDG variables before
 * pointing HOME there, so the settings of whoever runs the tests cannot decide a result, and tests
 * then set the variables they need.
 */
#include "platform/paths/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/paths-test-XXXXXX";
        root = mkdtemp(pattern);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            unsetenv(name);
        setenv("HOME", root.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string root;
};

TEST_F(PathsTest, ProgramFolderIsTheFolderOfTheRunningExecutable) {
    EXPECT_EQ(fs::path(platform::ProgramFolder()), fs::canonical("/proc/self/exe").parent_path());
}

TEST_F(PathsTest, XdgVariablesWinOverTheHomeDefaults) {
    EXPECT_EQ(platform::ConfigFolder(), root + "/.config/Norvale");
    EXPECT_EQ(platform::DataFolder(), root + "/.local/share/Norvale");
    setenv("XDG_CONFIG_HOME", (root + "/cfg").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    EXPECT_EQ(platform::ConfigFolder(), root + "/cfg/Norvale");
    EXPECT_EQ(platform::DataFolder(), root + "/data/Norvale");
    // A value that does not start with "/" counts as unset, so the default under HOME returns.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(platform::DataFolder(), root + "/.local/share/Norvale");
}

TEST_F(PathsTest, RuntimeFolderIsMadePrivate) {
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    ASSERT_TRUE(fs::create_directory(root + "/norvale"));
    // Set by chmod because the umask would limit the mode at creation. mkdir leaves an existing
    // folder's mode alone, so the 0700 below comes from RuntimeFolder's own chmod.
    chmod((root + "/norvale").c_str(), 0777);
    EXPECT_EQ(platform::RuntimeFolder(), root + "/norvale");
    struct stat info {};
    ASSERT_EQ(stat((root + "/norvale").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PathsTest, MakeFoldersCreatesParents) {
    EXPECT_TRUE(platform::MakeFolders(root + "/a/b/c"));
    EXPECT_TRUE(fs::is_directory(root + "/a/b/c"));
    // On a second call mkdir reports EEXIST for each prefix, which counts as success.
    EXPECT_TRUE(platform::MakeFolders(root + "/a/b/c"));
    EXPECT_FALSE(platform::MakeFolders(""));
}

} // namespace
