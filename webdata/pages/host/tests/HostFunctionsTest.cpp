// The host-function table as modules see it: every entry bound, in module order, each with the
// widths of a module's types (a module's "long" is 32 bits).
#include "webdata/pages/host/HostFunctions.h"

#include "platform/vxattr/AttrList.h"
#include "webdata/pages/HtmlDocument.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using wbd::HostFunction;

// Uses the enumerator's value as the slot number, so the enumeration must follow the table's
// order.
htmlscan::TableFunction At(HostFunction function) {
    return htmlscan::HostFunctions()[unsigned(function)];
}

// F has to repeat the bound function's signature with the module's widths, int32_t where the
// native code has long. A mismatch compiles and fails only at the call.
template <typename F> F* As(HostFunction function) {
    return reinterpret_cast<F*>(At(function));
}

TEST(HostFunctionsTest, EveryEntryIsBoundAndSharedEntriesAreTheSame) {
    const htmlscan::HostFunctionTable& table = htmlscan::HostFunctions();
    // The name printed on failure is looked up with the same index, so it tells which slot is
    // empty.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_NE(table[i], nullptr) << wbd::kHostFunctionNames[i];
    EXPECT_EQ(table[7], table[8]);
    // These five are compared by address, which shows they are bound directly, with no adapter
    // between.
    EXPECT_EQ(table[73], reinterpret_cast<htmlscan::TableFunction>(&createAttrs));
    EXPECT_EQ(table[74], reinterpret_cast<htmlscan::TableFunction>(&destroyAttrs));
    EXPECT_EQ(table[51], reinterpret_cast<htmlscan::TableFunction>(&loadWBD));
    EXPECT_EQ(table[52], reinterpret_cast<htmlscan::TableFunction>(&freeWBD));
    EXPECT_EQ(table[53], reinterpret_cast<htmlscan::TableFunction>(&loadWBDBuffer));
}

// Whole numbers land in 32-bit slots and nothing past count is touched.
TEST(HostFunctionsTest, WholeNumbersAreWrittenAsModulesHoldThem) {
    char text[] = "1,234,567 -5 7 9";
    // The last slot is a guard. If 64-bit longs were written straight into this array on a
    // little-endian machine, values[1] would hold the upper half of the first number, 0, and the
    // guard would be overwritten by the upper half of -5.
    int32_t values[4] = {0, 0, 0, 0x5a5a5a5a};
    EXPECT_EQ(As<int(char*, int32_t*, int)>(HostFunction::ParseLongs)(text, values, 3), 3);
    EXPECT_EQ(values[0], 1234567);
    EXPECT_EQ(values[1], -5);
    EXPECT_EQ(values[2], 7);
    EXPECT_EQ(values[3], 0x5a5a5a5a);

    char page[] = "<table><tr><td>Volume</td><td>98,000</td><td>12</td></tr></table><p>42</p>";
    auto parse = As<htmlscan::HtmlDocument*(char*, int32_t)>(HostFunction::ParseHtml);
    EXPECT_EQ(At(HostFunction::ParseHtml), At(HostFunction::ParseHtmlAgain));
    // The length leaves out the terminating zero of the array.
    htmlscan::HtmlDocument* document = parse(page, int32_t(sizeof page - 1));
    // Stops the test here on null, since the document is dereferenced further down.
    ASSERT_NE(document, nullptr);
    int32_t cells[3] = {0, 0, 0x5a5a5a5a};
    // Column offset 1 starts at the cell after the label, so two values come from "98,000" and
    // "12".
    EXPECT_EQ(As<int(const htmlscan::HtmlNode*, const char*, int, int32_t*, int)>(
                  HostFunction::CellLongsByLabel)(document, "Volume", 1, cells, 2),
              2);
    EXPECT_EQ(cells[0], 98000);
    EXPECT_EQ(cells[1], 12);
    EXPECT_EQ(cells[2], 0x5a5a5a5a);
    // The shift binds before the or, giving 1: zero in the upper half and 1 in the lower. It
    // selects the second cell of the first row, counting from zero.
    int32_t packed[] = {0 << 16 | 1};
    int32_t one[2] = {0, 0x5a5a5a5a};
    EXPECT_EQ(As<int(const htmlscan::HtmlNode*, const int*, int32_t*, int)>(HostFunction::CellLongs)(
                  document->ChildAt(0), packed, one, 1),
              1);
    EXPECT_EQ(one[0], 98000);
    EXPECT_EQ(one[1], 0x5a5a5a5a);
    int32_t paragraph[2] = {0, 0x5a5a5a5a};
    auto findTag =
        As<htmlscan::HtmlNode*(const htmlscan::HtmlNode*, const char*, int)>(HostFunction::FindTag);
    // The expected 0 is a status, unlike the array readers above, which return how many numbers
    // they read.
    EXPECT_EQ(As<int(const htmlscan::HtmlNode*, int32_t*)>(HostFunction::NodeLong)(findTag(document, "p", 0),
                                                                                   paragraph),
              0);
    EXPECT_EQ(paragraph[0], 42);
    EXPECT_EQ(paragraph[1], 0x5a5a5a5a);
    // Freed last, once the nodes reached through the document are no longer used.
    htmlscan::FreeNode(document);
}

// A whole number beyond 32 bits reads as the nearest 32-bit value, as a 32-bit reader gives it,
// never as its low bits with another sign.
TEST(HostFunctionsTest, WholeNumbersBeyondThirtyTwoBitsSaturate) {
    // All three lie outside 32 bits. Their low bits would read as -1294967296, -1410065407 and 1;
    // the last looks plausible, so a check of the sign alone would miss it.
    char text[] = "3,000,000,000 -9999999999 4294967297";
    int32_t values[3] = {0, 0, 0};
    EXPECT_EQ(As<int(char*, int32_t*, int)>(HostFunction::ParseLongs)(text, values, 3), 3);
    EXPECT_EQ(values[0], INT32_MAX);
    EXPECT_EQ(values[1], INT32_MIN);
    EXPECT_EQ(values[2], INT32_MAX);

    char page[] = "<p>3,000,000,000</p>";
    htmlscan::HtmlDocument* document =
        As<htmlscan::HtmlDocument*(char*, int32_t)>(HostFunction::ParseHtml)(page, int32_t(sizeof page - 1));
    ASSERT_NE(document, nullptr);
    int32_t value = 0;
    // Passes the document itself as the node, so the number is found without first looking up the
    // paragraph.
    EXPECT_EQ(As<int(const htmlscan::HtmlNode*, int32_t*)>(HostFunction::NodeLong)(document, &value), 0);
    EXPECT_EQ(value, INT32_MAX);
    htmlscan::FreeNode(document);
}

TEST(HostFunctionsTest, TimesAreThirtyTwoBitSeconds) {
    // The expected seconds hold only in UTC, so the zone is set and applied before the first time
    // call. It stays set for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
    auto makeTime = As<int32_t(int, int, int, int, int, int)>(HostFunction::MakeTime);
    EXPECT_EQ(makeTime(2000, 3, 1, 9, 30, 0), 951903000);
    // 9:30 is 34200 seconds into the day, and 951903000 - 34200 = 951868800.
    EXPECT_EQ(As<int32_t(int32_t)>(HostFunction::MidnightOf)(951903000), 951868800);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EXPECT_EQ(As<int(int32_t, int*, int*, int*, int*, int*, int*)>(HostFunction::SplitTime)(
                  951903000, &year, &month, &day, &hour, &minute, &second),
              0);
    // Joining the six fields checks them in one comparison. The year is given in full and months
    // count from 1, unlike the fields of struct tm.
    EXPECT_EQ(std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
                  std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second),
              "2000-3-1 9:30:0");
    EXPECT_EQ(
        As<int32_t(const char*, const char*, int)>(HostFunction::ParseDateFormat)("MDYT", "3/1/2000 9:30", 0),
        951903000);
    // The result is seconds since midnight, not a date: 4:01pm is 16 hours and one minute, 57660.
    // The leading "at" is passed over.
    EXPECT_EQ(As<int32_t(const char*)>(HostFunction::FindTimeOfDay)("at 4:01pm"), 16 * 3600 + 60);
}

} // namespace
