#include "webdata/pages/DateTime.h"

#include "platform/paths/Paths.h"
#include "webdata/pages/ProgramFolder.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace htmlscan;

namespace {

// New York local time, so that daylight saving and a non-zero offset show. "Now" is
// 15 June 2001 12:00 EDT in every case unless a case says otherwise.
constexpr long kNow = 992620800;

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadTz_ = old != nullptr;
        oldTz_ = old ? old : "";
        setenv("TZ", "America/New_York", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

struct DateCase {
    const char* text;
    int flags;
    long expected;
};

} // namespace

TEST_F(DateTimeTest, ParseDateTimeCases) {
    const std::string longDigits(35, '0');
    const std::string years37 = [] {
        std::string text;
        for (int i = 0; i < 37; ++i)
            text += "2000 ";
        return text;
    }();
    const std::string dates[] = {longDigits + "1999", "Jan 5 " + longDigits + "1999",
                                 "Jan 5 " + longDigits + "01999", years37 + "Jan 5", years37 + "2000 Jan 5"};
    const DateCase cases[] = {
        {"Last trade: Jan. 5, 2000 4:01pm", 0, 947106060},
        {"12/31/99", 0, 946616400},                     // pattern 1: month, day, year
        {"5 Jan 00", 0, 947048400},                     // pattern 2: day, month, year 2000
        {"Dec 31", 2, 978238800},                       // later than June without year: last year
        {"Dec 31", 0, 1009774800},                      // without flag 2: this year
        {"Jun 2001", 0, 992577600},                     // pattern 11 keeps today's day
        {"12/31/24", 0, 1735621200},                    // two-digit years below 50 are 20xx
        {"2001-06-15", 0, 992577600},                   // pattern 5: year, month, day
        {"15 June 2001 at 10:30 pm", 0, 992658600},     // "at" skipped, "pm" marks the run
        {"Jan 5, 1999", 1, 978670800},                  // flag 1 keeps the current year
        {"4:01pm Jan 5", 0, 978728460},                 // pattern 3: time first, no year
        {"Updated: Jan @ 5", 0, 978670800},             // "@" delimits
        {"Jan \xB7 5 - 1999", 0, 915512400},            // so do the middle dot and "-"
        {"Closed 5 Jan 00 foo 6 Feb 01", 0, 947048400}, // the first run that gives a date wins
        {"32 2000", 0, 0},                              // years only: nothing matches
        {"May 32", 0, 1968206400},                      // 32 is no day but a year: May 2032
        {"no date in here", 0, 0},
        {"", 0, 0},
        {dates[0].c_str(), 0, 0},         // a 39-digit year 1999 alone is no date
        {dates[1].c_str(), 0, 915512400}, // a token of 39 characters is read
        {dates[2].c_str(), 0, 978670800}, // one of 40 is skipped as unknown
        {dates[3].c_str(), 0, 947048400}, // 39 tokens in a run are kept
        {dates[4].c_str(), 0, 0},         // the 40th is not: no day after "Jan"
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(ParseDateTimeAt(c.text, c.flags, kNow), c.expected) << c.text << " flags " << c.flags;
    EXPECT_EQ(ParseDateTimeAt(nullptr, 0, kNow), 0);
}

TEST_F(DateTimeTest, ParseDateFormatCases) {
    struct FormatCase {
        const char* format;
        const char* text;
        int flags;
        long expected;
    };
    const FormatCase cases[] = {
        {"YMD", "2001-06-15", 0, 992577600},
        {"dmy", "15/06/01", 0, 992577600},         // letters in any case
        {"MDOT", "Jun 15 9:30", 0, 992611800},     // the optional time is there
        {"MDOT", "Jun 15", 0, 992577600},          // and here it is not
        {"MD", "Dec 31", 5, 978238800},            // any non-zero flags act as flag 2
        {"YMDY", "2001 06 15 1999", 0, 929419200}, // a repeated letter: the last one counts
        {"DMY", "12/31/99", 0, 0},                 // 31 is no month
        {"YMX", "2001-06-15", 0, -1},
        {"YM D", "2001-06-15", 0, -1},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(ParseDateFormatAt(c.format, c.text, c.flags, kNow), c.expected)
            << c.format << " " << c.text;
    EXPECT_EQ(ParseDateFormatAt(nullptr, "2001", 0, kNow), -1);
}

TEST_F(DateTimeTest, ParseDateTimeUsesTheClock) {
    // Without an injected "now", a date without year is read in the current year.
    int year = 0;
    ASSERT_EQ(SplitTime(Now(), &year, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ParseDateTime("Jan 5", 0), MakeTime(year, 1, 5, 0, 0, 0));
    EXPECT_EQ(ParseDateFormat("MD", "Jan 5", 0), MakeTime(year, 1, 5, 0, 0, 0));
}

TEST_F(DateTimeTest, FindTimeOfDayCases) {
    const std::pair<const char*, long> cases[] = {
        {"10:30 pm", 81000},
        {"10:30pm", 81000},
        {"at 9:05:10 EST", 32710},
        {"12:15 pm", 44100},
        {"1:2:3", 3723},
        {"4:01PM", 57660},
        {"25:00 and 7:00", 25200},
        {"10:61", 0},
        {"10:30 x pm", 37800},
        {"no time", 0},
        {"", 0},
        {"10:30pmx", 0},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(FindTimeOfDay(text), expected) << text;
    EXPECT_EQ(FindTimeOfDay(nullptr), 0);
}

TEST_F(DateTimeTest, SplitTimeGivesLocalParts) {
    int year, month, day, hour, minute, second;
    ASSERT_EQ(SplitTime(947106060, &year, &month, &day, &hour, &minute, &second), 0);
    EXPECT_EQ((std::array{year, month, day, hour, minute, second}), (std::array{2000, 1, 5, 16, 1, 0}));
    EXPECT_EQ(SplitTime(947106060, nullptr, nullptr, &day, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(day, 5);
    EXPECT_EQ(SplitTime(LONG_MAX, &year, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(DateTimeTest, MakeTimeCases) {
    struct MakeCase {
        int year, month, day, hour, minute, second;
        long expected;
    };
    const MakeCase cases[] = {
        {30, 1, 2, 0, 0, 0, 1893560400},    // below 50: 2030
        {99, 12, 31, 23, 59, 0, 946702740}, // 50 to 99: 1999
        {1930, 1, 2, 0, 0, 0, -1262199600}, // a full year stays
        {1900, 1, 1, 0, 0, 0, -2208970800}, // 1900 is a full year too
        {2001, 13, 1, 0, 0, 0, 1009861200}, // month 13 is January of the next year
        {2001, INT_MIN, 1, 0, 0, 0, -1},
    };
    for (const MakeCase& c : cases)
        EXPECT_EQ(MakeTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected) << c.year;
}

TEST_F(DateTimeTest, MidnightIsTheStartOfTheCalendarDay) {
    EXPECT_EQ(MidnightOf(kNow), 992577600);
    EXPECT_EQ(MidnightOf(992577600), 992577600);
    // Noon on the days daylight saving starts and ends: 11 and 13 hours after midnight.
    EXPECT_EQ(MidnightOf(986140800), 986101200);
    EXPECT_EQ(MidnightOf(1004893200), 1004850000);
    long now = Now();
    long today = Today();
    EXPECT_TRUE(today == MidnightOf(now) || today == MidnightOf(Now())) << today;
    EXPECT_LE(today, now);
}

TEST(ProgramFolderTest, FolderWithTrailingSlash) {
    std::string expected = platform::ProgramFolder() + "/";
    char buffer[4096];
    char* slash = GetProgramFolder(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(slash, buffer + expected.size() - 1);

    char small[4096];
    int exact = static_cast<int>(expected.size()) + 1;
    EXPECT_EQ(GetProgramFolder(small, exact), small + expected.size() - 1);
    EXPECT_EQ(GetProgramFolder(small, exact - 1), nullptr);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(GetProgramFolder(small, 0), nullptr);
}
