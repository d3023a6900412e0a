/*
 * Runs the registry operations against real files. Before each test the fixture makes a new
 * temporary folder and points XDG_CONFIG_HOME at it, so that the registry file lands there. From
 * then on a test either writes through the registry functions and compares the raw file text, or
 * plants raw text and reads it back through them. The variable belongs to the whole process, so
 * two of these tests cannot run at once in threads of one process.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
// The backslashes of a key path go into the file unescaped, unlike those of a value, so the
// expected file texts can use this constant as it is.
const char* kKey = "SOFTWARE\\Norvale\\Quenfetch\\DSN22";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "registry-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The 1 overwrites a value that is already set, be it the user's own folder or that of the
        // previous test.
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A missing file gives the empty text. Binary mode keeps "\r\n" visible to the comparisons.
    std::string FileText() const {
        std::ifstream in(platform::RegistryFilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void SetFileText(const std::string& text) const {
        fs::create_directories(root_ + "/Norvale");
        // The temporary stream is flushed and closed at the end of this statement, so the text is
        // in the file before the next registry call.
        std::ofstream(platform::RegistryFilePath(), std::ios::binary) << text;
    }

    std::string root_;
};

TEST_F(RegistryTest, FileSitsInTheConfigFolder) {
    EXPECT_EQ(platform::RegistryFilePath(), root_ + "/Norvale/registry.ini");
}

TEST_F(RegistryTest, MissingFileReadsAsMissingValueAndIsNotCreated) {
    std::string value = "unchanged";
    EXPECT_EQ(platform::RegistryRead(kKey, value), ENOENT);
    EXPECT_EQ(value, "unchanged");
    // Checks the folder and not just the file: a read must not create either.
    EXPECT_FALSE(fs::exists(root_ + "/Norvale"));
}

TEST_F(RegistryTest, ValuesRoundTripExactly) {
    // Each value has its own trap. "a=b=c" must be split at the first '=' alone, and a backslash
    // followed by n must not come back as a line break, which is why the backslash itself is
    // escaped too.
    const std::vector<std::string> values = {"",
                                             "/home/ann/.local/share/Norvale/resources/Kelp.db",
                                             "a=b=c",
                                             "C:\\data\\Kelp.mdb",
                                             "\\n literal",
                                             "line\nbreak",
                                             "cr\rlf\r\n",
                                             " padded ",
                                             "# not a comment",
                                             "caf\xc3\xa9"};
    for (const std::string& value : values) {
        ASSERT_EQ(platform::RegistryWrite(kKey, value), 0) << value;
        std::string read;
        ASSERT_EQ(platform::RegistryRead(kKey, read), 0);
        EXPECT_EQ(read, value);
    }
    // Every value stays on one line, whatever it holds.
    EXPECT_EQ(FileText(), std::string(kKey) + "=caf\xc3\xa9\n");
}

TEST_F(RegistryTest, KeyPathsMatchWithoutCase) {
    ASSERT_EQ(platform::RegistryWrite("SOFTWARE\\Norvale\\Quenvar\\email", "a@b.example"), 0);
    ASSERT_EQ(platform::RegistryWrite("software\\norvale\\quenvar\\EMAIL", "c@d.example"), 0);
    std::string value;
    ASSERT_EQ(platform::RegistryRead("SOFTWARE\\Norvale\\Quenvar\\Email", value), 0);
    EXPECT_EQ(value, "c@d.example");
    // The write replaces the whole line, so the file takes over the spelling of the latest key.
    EXPECT_EQ(FileText(), "software\\norvale\\quenvar\\EMAIL=c@d.example\n");
}

TEST_F(RegistryTest, UnstorableKeyPathsAreRefused) {
    // Stored with the value "x", the key "a=b" would give the line "a=b=x", which reads back as
    // key "a" with value "b=x". A key starting with '#' or ';' would turn its line into a comment.
    for (const char* key : {"", "a=b", "a\nb", "a\rb", "#key", ";key"}) {
        std::string value;
        EXPECT_EQ(platform::RegistryWrite(key, "x"), EINVAL) << key;
        EXPECT_EQ(platform::RegistryRead(key, value), EINVAL) << key;
    }
    EXPECT_FALSE(fs::exists(platform::RegistryFilePath()));
}

TEST_F(RegistryTest, HandEditedFileKeepsItsOtherLines) {
    // The last line has no line break on purpose; the write below has to add one.
    SetFileText("# settings\r\n"
                "SOFTWARE\\Norvale\\Quenvar\\HomePage=http://a.example/\r\n"
                "\n"
                "no equals sign\n"
                "=no key\n" +
                std::string(kKey) + "=/old/one\n" + std::string(kKey) + "=/old/two\n" + "last=1");
    std::string value;
    ASSERT_EQ(platform::RegistryRead(kKey, value), 0);
    EXPECT_EQ(value, "/old/two"); // the last line of a key wins
    ASSERT_EQ(platform::RegistryRead("SOFTWARE\\Norvale\\Quenvar\\HomePage", value), 0);
    EXPECT_EQ(value, "http://a.example/"); // "\r\n" endings read like "\n"
    EXPECT_EQ(platform::RegistryRead("no equals sign", value), ENOENT);

    ASSERT_EQ(platform::RegistryWrite(kKey, "/new"), 0);
    // "/new" takes the place of "/old/one" and the "/old/two" line is gone. Untouched lines keep
    // their own endings, "\r\n" included.
    EXPECT_EQ(FileText(), "# settings\r\n"
                          "SOFTWARE\\Norvale\\Quenvar\\HomePage=http://a.example/\r\n"
                          "\n"
                          "no equals sign\n"
                          "=no key\n" +
                              std::string(kKey) + "=/new\n" + "last=1\n");
}

TEST_F(RegistryTest, WritesLeaveOnlyThePrivateFileAndItsLock) {
    ASSERT_EQ(platform::RegistryWrite(kKey, "/x"), 0);
    // The second write replaces an existing file, a different case from creating it.
    ASSERT_EQ(platform::RegistryWrite(kKey, "/y"), 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ + "/Norvale"))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"registry.ini", "registry.lock"}));
    struct stat info {};
    ASSERT_EQ(stat(platform::RegistryFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, IntegersAreDecimalText) {
    // The number does not fit in 32 bits, so a narrowing anywhere on the way would show.
    ASSERT_EQ(platform::RegistryWriteInt("KelpbedTime", -1234567890123LL), 0);
    long long value = 0;
    ASSERT_EQ(platform::RegistryReadInt("KelpbedTime", value), 0);
    EXPECT_EQ(value, -1234567890123LL);
    EXPECT_EQ(FileText(), "KelpbedTime=-1234567890123\n");

    // The whole text must be one number in range: no blanks, no trailing characters, no fraction,
    // and the twenty nines exceed long long.
    for (const char* text : {"", "12x", " 12", "1.5", "99999999999999999999"}) {
        ASSERT_EQ(platform::RegistryWrite("KelpbedTime", text), 0);
        // Set anew in each round, to show that a failed read leaves the caller's variable alone.
        value = 7;
        EXPECT_EQ(platform::RegistryReadInt("KelpbedTime", value), EINVAL) << text;
        EXPECT_EQ(value, 7);
    }
}

// Writers of different keys never lose each other's values: each write reads and replaces the
// file under the lock.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 4, kWrites = 40;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([w] {
            // No key is shared, so a missing value means that one writer replaced the file with
            // text read before another's write. An flock belongs to an open file, so threads
            // exclude each other only if each write opens the lock file itself.
            for (int i = 0; i < kWrites; ++i)
                ASSERT_EQ(
                    platform::RegistryWriteInt("writer" + std::to_string(w) + "\\" + std::to_string(i), i),
                    0);
        });
    for (auto& writer : writers)
        writer.join();
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kWrites; ++i) {
            // No writer stores -1, so a value left unset cannot pass for a stored one.
            long long value = -1;
            ASSERT_EQ(
                platform::RegistryReadInt("writer" + std::to_string(w) + "\\" + std::to_string(i), value), 0);
            EXPECT_EQ(value, i);
        }
}

} // namespace
