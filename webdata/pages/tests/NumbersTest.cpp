#include "webdata/pages/Numbers.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace htmlscan;

namespace {

template <class Number> struct NumberCase {
    const char* text;
    int count;
    std::vector<Number> expected;
};

// Each case reads into five slots; only the numbers read are compared.
template <class Number, std::size_t N>
void ExpectCases(int (*parse)(char*, Number*, int), const NumberCase<Number> (&cases)[N]) {
    for (const auto& c : cases) {
        std::string text = c.text;
        std::vector<Number> values(5, -99);
        int read = parse(text.data(), values.data(), c.count);
        ASSERT_EQ(read, static_cast<int>(c.expected.size())) << c.text;
        values.resize(static_cast<std::size_t>(read));
        EXPECT_EQ(values, c.expected) << c.text;
    }
}

} // namespace

TEST(NumbersTest, ParseLongsCases) {
    const NumberCase<long> cases[] = {
        {"1,234,567 and -12", 5, {1234567, -12}},
        {"1 2 3", 2, {1, 2}},
        {"+7 x-3 - 4", 5, {7, -3, 4}}, // a sign counts only before a digit
        {"12.75", 5, {12, 75}},        // no fractions in whole numbers
        {"-.5 7", 5, {}},              // a sign before "." starts a number that does not read
        {"99999999999999999999 -99999999999999999999", 2, {LONG_MAX, LONG_MIN}},
        {"no digits", 3, {}},
        {"5", 0, {}},
    };
    ExpectCases(ParseLongs, cases);
}

TEST(NumbersTest, CommasLeaveTheTextInPlace) {
    std::string text = "1,234,567 and -12";
    long values[2];
    ParseLongs(text.data(), values, 2);
    EXPECT_EQ(text, "1234567 and -12  ");
    EXPECT_EQ(ParseLongs(nullptr, values, 2), 0);
}

TEST(NumbersTest, ParseDoublesCases) {
    const NumberCase<double> cases[] = {
        {"12 1/2", 1, {12.5}},
        {"-1 1/2", 1, {-1.5}},
        {"3/4", 1, {0.75}},
        {"1,234.5 and -.25 or +.5", 5, {1234.5, -0.25, 0.5}},
        {".5.25 x 3", 5, {0.5, 3}}, // the number stops at its second ".", the token goes on
        {"2 3", 5, {2}},            // the 3 goes with the token of the 2
        {"Range: 10.5 - 12.25", 5, {10.5, 12.25}},
        {"1 2/3/4 x 8", 5, {1 + 2.0 / 3, 8}},
        {"1/0 5", 5, {}}, // a zero denominator does not read
        {"1 / 0", 5, {}},
        {"-. 5", 5, {}},
        {"7", 0, {}},
        {"", 3, {}},
    };
    ExpectCases(ParseDoubles, cases);
}

TEST(NumbersTest, ParseFloatsReadsFloats) {
    std::string text = "Last 12.5 Change +0.25 Ratio 1 1/4 of 0.1";
    float values[4];
    ASSERT_EQ(ParseFloats(text.data(), values, 4), 4);
    EXPECT_EQ(values[0], 12.5f);
    EXPECT_EQ(values[1], 0.25f);
    EXPECT_EQ(values[2], 1.25f);
    EXPECT_EQ(values[3], 0.1f);

    std::string untouched = "1,5";
    EXPECT_EQ(ParseFloats(untouched.data(), values, 0), 0);
    EXPECT_EQ(untouched, "1,5"); // nothing at all is done for no numbers
}
