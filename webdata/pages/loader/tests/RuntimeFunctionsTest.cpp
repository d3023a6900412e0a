/*
 * Calls entries of the runtime table directly, without loading a module. Each test picks an entry
 * by its enum value and casts it back to its real signature, so a wrong order in the table shows
 * up as a wrong result. The cases concentrate on the library's own wrappers, where behaviour at
 * the limits or between threads matters.
 */
#include "webdata/pages/loader/ModuleLoader.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace {

// The table drops signatures, so F must be the function's exact type; calling through another type
// is undefined behaviour.
template <typename F> F* RuntimeEntry(wbd::RuntimeFunction which) {
    return reinterpret_cast<F*>(htmlscan::RuntimeFunctions()[unsigned(which)]);
}

TEST(RuntimeFunctionsTest, FtolTruncatesTowardZero) {
    auto ftol = RuntimeEntry<int64_t(double)>(wbd::RuntimeFunction::Ftol);
    const struct {
        double value;
        int64_t expected;
    } cases[] = {
        {2.75, 2},
        {-2.75, -2},
        {-0.5, 0},
        {4294967296.5, 4294967296},
        {-9223372036854775808.0, INT64_MIN},
        {9223372036854775808.0, INT64_MIN}, // out of range: the integer-indefinite value
        {std::numeric_limits<double>::quiet_NaN(), INT64_MIN},
        {-std::numeric_limits<double>::infinity(), INT64_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ftol(c.value), c.expected) << c.value;
}

TEST(RuntimeFunctionsTest, StricmpIgnoresCase) {
    auto stricmp = RuntimeEntry<int(const char*, const char*)>(wbd::RuntimeFunction::Stricmp);
    EXPECT_EQ(stricmp("Quote.HTM", "quote.htm"), 0);
    EXPECT_LT(stricmp("abc", "ABD"), 0);
    EXPECT_GT(stricmp("abd", "ABC"), 0);
}

TEST(RuntimeFunctionsTest, StrtokKeepsItsPositionPerThread) {
    auto strtok = RuntimeEntry<char*(char*, const char*)>(wbd::RuntimeFunction::Strtok);
    char mine[] = "a,b,c";
    EXPECT_STREQ(strtok(mine, ","), "a");
    // The other thread runs to its end between two calls on "a,b,c". With one shared position the
    // next call here would not return "b".
    std::thread([&] {
        char theirs[] = "x;y";
        EXPECT_STREQ(strtok(theirs, ";"), "x");
        EXPECT_STREQ(strtok(nullptr, ";"), "y");
        EXPECT_EQ(strtok(nullptr, ";"), nullptr);
    }).join();
    EXPECT_STREQ(strtok(nullptr, ","), "b");
    EXPECT_STREQ(strtok(nullptr, ","), "c");
    EXPECT_EQ(strtok(nullptr, ","), nullptr);
}

TEST(RuntimeFunctionsTest, TableHoldsTheLibraryFunctionsInOrder) {
    EXPECT_EQ(wbd::kRuntimeFunctionNames[13], "strlen");
    EXPECT_EQ(RuntimeEntry<std::size_t(const char*)>(wbd::RuntimeFunction::Strlen)("hello"), 5u);
    char text[] = "a/b/c";
    // The last slash of "a/b/c" is at index 3, while a search from the front would stop at 1.
    EXPECT_EQ(RuntimeEntry<char*(const char*, int)>(wbd::RuntimeFunction::Strrchr)(text, '/'), text + 3);
    for (auto entry : htmlscan::RuntimeFunctions())
        EXPECT_NE(entry, nullptr);
}

} // namespace
