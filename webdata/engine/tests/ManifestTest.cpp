/*
 * Checks the parsing of the update manifest and the rules that decide on a download, using text
 * and records in memory without files or a network. The manifest is a base URL followed by records
 * of name, date and time; reading stops at the first bad record and keeps those before it. An
 * unusable base is replaced by the built-in one and its records are dropped. The parsed dates then
 * feed the comparison that tells whether a module is out of date.
 */
#include "webdata/engine/Manifest.h"

#include <gtest/gtest.h>

namespace {

using kelp::ManifestEntry;
using kelp::ReadManifest;

const std::string kBuiltIn = "https://updates.example.com/wbd21/";

// Flattens a manifest into one string so that a single comparison covers the base, the number of
// records and their order. A record for 3/1/2000 9:30 becomes "ABC.wbd 2000-3-1 34200", as 9 *
// 3600 + 30 * 60 = 34200.
std::string Describe(const kelp::Manifest& manifest) {
    std::string out = manifest.baseUrl;
    for (const ManifestEntry& e : manifest.entries)
        out += " | " + e.name + " " + std::to_string(e.year) + "-" + std::to_string(e.month) + "-" +
               std::to_string(e.day) + " " + std::to_string(e.secondsOfDay);
    return out;
}

TEST(ManifestTest, ReadsTheBaseAndTheRecordsUpToTheFirstBadLine) {
    // Dates are month/day/year, so 1/2/2003 is 2 January. Fields may be separated by any run of
    // blanks or line ends, as the second row shows with everything on one line.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"http://h/wbd21/\nABC.wbd 3/1/2000 9:30\nx.wbd 12/31/1999 23:59\n",
         "http://h/wbd21/ | ABC.wbd 2000-3-1 34200 | x.wbd 1999-12-31 86340"},
        {"http://h/  a.wbd  1/2/2003  4:05 b.wbd 1/1/2001 0:00",
         "http://h/ | a.wbd 2003-1-2 14700 | b.wbd 2001-1-1 0"},
        {"http://h/\r\na.wbd 1/2/2003 4:05\r\nbroken line\nc.wbd 1/1/2001 0:00\n",
         "http://h/ | a.wbd 2003-1-2 14700"},
        {"http://h/\na.wbd 1/2 4:05\n", "http://h/"},
        {"http://h/\na.wbd 1/2/2003\n", "http://h/"},
        {"http://h/\n", "http://h/"},
        {"not-a-url\na.wbd 1/2/2003 4:05\n", "https://updates.example.com/wbd21/"},
        {"ftp://h/\na.wbd 1/2/2003 4:05\n", "https://updates.example.com/wbd21/"},
        {"http:///\na.wbd 1/2/2003 4:05\n", "https://updates.example.com/wbd21/"},
        {"", "https://updates.example.com/wbd21/"},
        {"   \n\n", "https://updates.example.com/wbd21/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ReadManifest(c.text, kBuiltIn)), c.expected) << c.text;
}

TEST(ManifestTest, LongNamesAndUrlsAreRefused) {
    const std::string longBase = "http://h/" + std::string(291, 'a'); // 300 characters
    EXPECT_EQ(ReadManifest(longBase + "\na.wbd 1/2/2003 4:05\n", kBuiltIn).baseUrl, kBuiltIn);
    // Without its first letter the URL is 299 characters long, short enough, but its scheme is no
    // longer valid, so the record is dropped too.
    EXPECT_EQ(ReadManifest(longBase.substr(1) + "\na.wbd 1/2/2003 4:05\n", kBuiltIn).entries.size(), 0u);
    // 9 + 290 = 299 characters is the longest base accepted.
    EXPECT_EQ(ReadManifest("http://h/" + std::string(290, 'a') + "\na.wbd 1/2/2003 4:05\n", kBuiltIn)
                  .entries.size(),
              1u);
    // The limit for names lies between these two: 199 characters pass and 200 do not.
    const std::string name199(199, 'n'), name200(200, 'n');
    EXPECT_EQ(ReadManifest("http://h/\n" + name199 + " 1/2/2003 4:05\n", kBuiltIn).entries.size(), 1u);
    EXPECT_EQ(ReadManifest("http://h/\n" + name200 + " 1/2/2003 4:05\n", kBuiltIn).entries.size(), 0u);
}

TEST(ManifestTest, PlainModuleNames) {
    // Two dots inside a name are allowed; only a name that is nothing but dots is refused below.
    for (const char* name : {"a.wbd", "ABC.wbd", "x..y.wbd"})
        EXPECT_TRUE(kelp::IsPlainModuleName(name)) << name;
    // Both kinds of slash and the drive colon are refused, so a name cannot point outside the
    // module folder.
    for (const char* name : {"", ".", "..", "..\\x.wbd", "../x.wbd", "a/b.wbd", "c:x.wbd"})
        EXPECT_FALSE(kelp::IsPlainModuleName(name)) << name;
}

TEST(ManifestTest, ADownloadIsNeededForANewNameAMissingFileOrALaterVersion) {
    // The third argument of NeedsDownload tells whether the file is present. The earlier lists
    // spell the name in another case and still have to match this record.
    const ManifestEntry fresh{"ABC.wbd", 2000, 3, 1, 9 * 3600 + 30 * 60};
    const std::vector<ManifestEntry> earlier{{"abc.wbd", 2000, 2, 28, 23 * 3600 + 59 * 60}};
    const std::vector<ManifestEntry> same{{"abc.wbd", 2000, 3, 1, 9 * 3600 + 30 * 60}};
    const std::vector<ManifestEntry> later{{"ABC.WBD", 2000, 3, 1, 9 * 3600 + 31 * 60}};
    const std::vector<ManifestEntry> other{{"xyz.wbd", 1990, 1, 1, 0}};
    EXPECT_TRUE(kelp::NeedsDownload(fresh, earlier, true));
    EXPECT_FALSE(kelp::NeedsDownload(fresh, same, true));
    EXPECT_TRUE(kelp::NeedsDownload(fresh, same, false));
    EXPECT_FALSE(kelp::NeedsDownload(fresh, later, true));
    EXPECT_TRUE(kelp::NeedsDownload(fresh, other, true));
    // Year before month before day before time of day.
    EXPECT_TRUE(kelp::IsEarlier({"a", 1999, 12, 31, 86340}, {"a", 2000, 1, 1, 0}));
    // The earlier date has the larger day and time, so comparing those before the month would give
    // the wrong answer.
    EXPECT_TRUE(kelp::IsEarlier({"a", 2000, 1, 31, 86340}, {"a", 2000, 2, 1, 0}));
    EXPECT_FALSE(kelp::IsEarlier({"a", 2000, 2, 1, 60}, {"a", 2000, 2, 1, 0}));
}

} // namespace
