#include "shared/messaging/HttpRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncode, FormEncodesEveryByteButLettersAndDigits) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A&B c/d", "A%26B+c%2Fd"},
        {"\xE9", "%E9"},
        {"", ""},
        {"az09AZ", "az09AZ"},
        {"a-b_c.d~*", "a%2Db%5Fc%2Ed%7E%2A"},
        {std::string("\0\n+=", 4), "%00%0A%2B%3D"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(UrlEncode(text), encoded) << text;
}

} // namespace
