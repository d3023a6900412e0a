/*
 * Exercises the settings through their public functions against a registry kept in a temporary
 * folder, then the date texts, the clock and the connection rule. SettingsTest redirects the
 * configuration and data folders through environment variables before each test body, so a test
 * starts with no keys and stores what it needs. FormatDateTest pins the time zone instead, and the
 * interface rule is checked on hand-built lists. Environment, time zone and locale belong to the
 * whole process, so they must be set before the calls that depend on them.
 */
#include "shared/settings/Settings.h"

#include "platform/paths/Paths.h"
#include "shared/settings/ConnectionCheck.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <net/if.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test fresh folders under a temporary root and removes that root afterwards, so stored
// keys do not carry over from one test to the next.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "settings-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the
        // real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(root_); }

    static void Store(const std::string& key, const std::string& value) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(RegWriteDefault(key, value), 0);
    }
    static std::string Stored(const std::string& key) {
        std::string value;
        // ASSERT cannot be used in a function that returns a value, so a failed read is recorded
        // and the empty text is returned.
        EXPECT_EQ(RegReadDefault(key, value), 0);
        return value;
    }

    std::string root_;
};

TEST_F(SettingsTest, DetectConnectIsOffOnlyForNo) {
    EXPECT_EQ(GetDetectConnect(), 1); // no key
    // Beyond the four spellings of "no", the cases pin the exact length and position: "n" is too
    // short, "nope" too long, and " no" is not trimmed.
    const std::vector<std::pair<std::string, int>> cases = {
        {"NO", 0}, {"no", 0}, {"No", 0}, {"nO", 0}, {"yes", 1}, {"", 1}, {"nope", 1}, {" no", 1}, {"n", 1}};
    for (const auto& [text, expected] : cases) {
        Store(kDetectConnectKey, text);
        EXPECT_EQ(GetDetectConnect(), expected) << '"' << text << '"';
    }
    EXPECT_EQ(SetDetectConnect(false), 1);
    EXPECT_EQ(Stored(kDetectConnectKey), "no");
    EXPECT_EQ(SetDetectConnect(true), 1);
    EXPECT_EQ(Stored(kDetectConnectKey), "yes");
}

TEST_F(SettingsTest, PathSettingsFallBackToTheDataFolder) {
    const std::string data = root_ + "/data/Norvale";
    bool isDefault = false;
    EXPECT_EQ(GetDatabasePath(&isDefault), data + "/resources/Kelp.db");
    EXPECT_TRUE(isDefault);
    EXPECT_EQ(GetResourceDir(), data + "/resources");

    // 247 bytes fit the 248-byte buffer with the terminating zero; 248 do not.
    const std::string fits = "/" + std::string(kPathSettingBytes - 2, 'p');
    const std::string tooLong = fits + "q";
    for (const char* key : {kDatabasePathKey, kResourceDirKey}) {
        // Comparing pointers is enough here, because key is copied from the very constants it is
        // compared with.
        auto read = [&] { return key == kDatabasePathKey ? GetDatabasePath(&isDefault) : GetResourceDir(); };
        Store(key, fits);
        EXPECT_EQ(read(), fits);
        Store(key, tooLong);
        // The oversized value has replaced the fitting one, so getting the default shows that the
        // path is neither cut short nor remembered.
        EXPECT_EQ(read(), key == kDatabasePathKey ? data + "/resources/Kelp.db" : data + "/resources");
    }
    // The loop left the oversized path stored and isDefault true, so a false below must come from
    // this new read.
    Store(kDatabasePathKey, fits);
    GetDatabasePath(&isDefault);
    EXPECT_FALSE(isDefault);
}

TEST_F(SettingsTest, ReadDefaultLimitsAndClearsItsOutput) {
    // The old content shows that a failed read clears the output and does not just leave it alone.
    std::string value = "stale";
    EXPECT_EQ(RegReadDefault(kHomePageKey, value), ENOENT);
    EXPECT_EQ(value, "");

    Store(kHomePageKey, std::string(kDefaultValueBytes - 1, 'h'));
    EXPECT_EQ(RegReadDefault(kHomePageKey, value), 0);
    EXPECT_EQ(value.size(), kDefaultValueBytes - 1);

    // One byte more than the 255 that fit beside the terminating zero.
    Store(kHomePageKey, std::string(kDefaultValueBytes, 'h'));
    value = "stale";
    EXPECT_EQ(RegReadDefault(kHomePageKey, value), ERANGE);
    EXPECT_EQ(value, "");
}

TEST_F(SettingsTest, BrokerPage) {
    EXPECT_EQ(LoadBrokerPage(), "");
    EXPECT_EQ(SaveBrokerPage("https://broker.example/login"), 1);
    EXPECT_EQ(LoadBrokerPage(), "https://broker.example/login");
    const std::string longest(kBrokerPageBytes - 1, 'b');
    EXPECT_EQ(SaveBrokerPage(longest), 1);
    EXPECT_EQ(LoadBrokerPage(), longest);
    // Saving does not check the length; the limit applies on reading, so 512 bytes are stored with
    // result 1 and then load as "".
    EXPECT_EQ(SaveBrokerPage(longest + "b"), 1);
    EXPECT_EQ(LoadBrokerPage(), "");
}

TEST_F(SettingsTest, TransactionFeeTexts) {
    EXPECT_EQ(SaveTransactionFee(2.5, 0.75), 1);
    EXPECT_EQ(Stored(kTransfeeBaseKey), "2.500");
    EXPECT_EQ(Stored(kTransfeePerKey), "0.750");
    // Covers rounding at the third decimal, the sign, and a large value that must be written
    // without an exponent.
    EXPECT_EQ(SaveTransactionFee(-1.23456, 1e6), 1);
    EXPECT_EQ(Stored(kTransfeeBaseKey), "-1.235");
    EXPECT_EQ(Stored(kTransfeePerKey), "1000000.000");

    struct Case {
        const char* text;
        double value;
    };
    // Each text is read as both base and percent. The list covers leading blanks, trailing words,
    // signs, an exponent, a comma that ends the number, and a value too large for a double, which
    // gives 0.
    const std::vector<Case> cases = {{"2.500", 2.5}, {"0.750", 0.75}, {"  7.25 dollars", 7.25},
                                     {"+1.5", 1.5},  {"-3", -3},      {"1e2", 100},
                                     {"abc", 0},     {"", 0},         {"+-1", 0},
                                     {"2,5", 2},     {".5", 0.5},     {"1e999", 0}};
    for (const Case& c : cases) {
        Store(kTransfeeBaseKey, c.text);
        Store(kTransfeePerKey, c.text);
        // No case expects -9, so a value that was not assigned would show up.
        double base = -9, percent = -9;
        EXPECT_EQ(LoadTransactionFee(base, percent), 1) << c.text;
        EXPECT_EQ(base, c.value) << c.text;
        EXPECT_EQ(percent, c.value) << c.text;
    }
}

TEST(TransactionFee, MissingTextsLeaveWhatTheyCannotRead) {
    std::string pattern = (fs::temp_directory_path() / "settings-fee-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    // -9 marks an output as untouched: both keep it while no key exists, and percent still does
    // once only the base is stored.
    double base = -9, percent = -9;
    EXPECT_EQ(LoadTransactionFee(base, percent), 0);
    EXPECT_EQ(base, -9);
    EXPECT_EQ(percent, -9);
    ASSERT_EQ(RegWriteDefault(kTransfeeBaseKey, "4.000"), 0);
    EXPECT_EQ(LoadTransactionFee(base, percent), 0);
    EXPECT_EQ(base, 4.0);
    EXPECT_EQ(percent, -9);
    fs::remove_all(pattern);
}

// A German locale writes "2,500" through printf; the stored texts must not follow it.
TEST_F(SettingsTest, FeeTextsIgnoreACommaDecimalLocale) {
    // Installed locales differ between machines, so several names are tried until one really uses
    // a decimal comma.
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    bool found = false;
    for (const char* name : locales)
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            found = true;
            break;
        }
    if (!found) {
        // A locale without a decimal comma may have been set during the search, so the reset is
        // needed on this path too.
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no comma-decimal locale is installed";
    }
    EXPECT_EQ(SaveTransactionFee(2.5, 0.75), 1);
    // Everything is saved and read back while the comma locale is active; the comparisons wait
    // until "C" is restored, so it does not reach later tests.
    std::string base = Stored(kTransfeeBaseKey), percent = Stored(kTransfeePerKey);
    double readBase = 0, readPercent = 0;
    int loaded = LoadTransactionFee(readBase, readPercent);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(base, "2.500");
    EXPECT_EQ(percent, "0.750");
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(readBase, 2.5);
    EXPECT_EQ(readPercent, 0.75);
}

class FormatDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1); // New York, without needing tzdata
        // localtime_r is not required to look at TZ itself, so tzset has to apply the change.
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
};

TEST_F(FormatDateTest, LocalDatesWithEnglishMonths) {
    struct Case {
        int64_t time;
        bool shortFormat;
        const char* text;
    };
    // The offset is five hours in winter and four in summer. 86400 * 4 is January 5 at 00:00 UTC,
    // hence 19:00 on January 4 here, which also checks the padded day.
    const std::vector<Case> cases = {
        {1710072000, true, "Mar 10"}, // 2024-03-10 12:00 UTC, the day clocks go forward
        {1710072000, false, "March 10, 2024"},
        {1704078000, false, "December 31, 2023"}, // 2024-01-01 03:00 UTC is still the old year here
        {1704078000, true, "Dec 31"},
        {1726000000, true, "Sep 10"},
        {86400 * 4, false, "January 04, 1970"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(c.time, c.shortFormat), c.text) << c.time;
}

TEST_F(FormatDateTest, ZeroOrLessIsNow) {
    static const char* kShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Builds the short text separately from FormatDate, with its own month list and snprintf for
    // the two-digit day.
    auto expected = [](time_t now) {
        tm local{};
        localtime_r(&now, &local);
        char day[8];
        std::snprintf(day, sizeof day, " %02d", local.tm_mday);
        return std::string(kShort[local.tm_mon]) + day;
    };
    for (int64_t time : {0, -5}) {
        time_t before = ::time(nullptr);
        std::string text = FormatDate(time, true);
        time_t after = ::time(nullptr);
        // The call may straddle midnight.
        EXPECT_TRUE(text == expected(before) || text == expected(after)) << text;
    }
}

TEST(CurrentTimeTest, SecondsSinceTheEpoch) {
    // The clock may tick between the calls, so the result is held between two readings and not
    // compared for equality.
    int64_t before = ::time(nullptr);
    int64_t now = CurrentTime();
    int64_t after = ::time(nullptr);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST_F(SettingsTest, ConnectionCheckAsksTheSystemOnlyWhenDetectIsOff) {
    EXPECT_TRUE(IsInternetConnected()); // DetectConnect missing: yes without asking
    Store(kDetectConnectKey, "no");
    // The answer now depends on this machine; it must agree with the interface rule.
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(getifaddrs(&interfaces), 0);
    bool expected = HasActiveInterface(interfaces);
    freeifaddrs(interfaces);
    EXPECT_EQ(IsInternetConnected(), expected);
}

TEST(ConnectionCheckTest, OnlyAnInterfaceOtherThanLoopbackThatIsUpAndRunning) {
    // Links the entries through pointers into the vector's own storage. The vector has its final
    // size before any address is taken, and returning it keeps that storage; a copy would still
    // point into the original. Only the flags and the next pointer are filled in, as
    // HasActiveInterface reads nothing else.
    auto list = [](std::vector<unsigned> flags) {
        std::vector<ifaddrs> entries(flags.size());
        for (size_t i = 0; i < flags.size(); ++i) {
            entries[i].ifa_flags = flags[i];
            entries[i].ifa_next = i + 1 < flags.size() ? &entries[i + 1] : nullptr;
        }
        return entries;
    };
    const unsigned up = IFF_UP | IFF_RUNNING;
    struct Case {
        std::vector<unsigned> flags;
        bool connected;
    };
    // In the two-entry cases only the second entry qualifies, which shows that the search goes on
    // past one that does not.
    const std::vector<Case> cases = {
        {{}, false},
        {{up | IFF_LOOPBACK}, false},
        {{IFF_UP}, false},      // no carrier
        {{IFF_RUNNING}, false}, // switched off
        {{up | IFF_LOOPBACK, up}, true},
        {{IFF_UP, up | IFF_BROADCAST}, true},
    };
    for (const Case& c : cases) {
        std::vector<ifaddrs> entries = list(c.flags);
        // data() of an empty vector need not be null, so the empty list is passed as nullptr
        // explicitly.
        EXPECT_EQ(HasActiveInterface(entries.empty() ? nullptr : entries.data()), c.connected)
            << c.flags.size();
    }
}

} // namespace
