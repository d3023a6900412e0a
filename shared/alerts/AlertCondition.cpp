/*
 * Puts an alert condition into words, such as "Price Greater than 12.500", from its value type,
 * comparison and threshold.
 */
#include "shared/alerts/AlertCondition.h"

#include <array>
#include <charconv>

namespace {

std::string ValueTypeWord(int16_t valuetype) {
    static const std::array<const char*, 5> kWords = {"Price", "Volume", "Change", "Rank", "Rank Change"};
    // The type is signed, so both ends are checked before it is used as an index.
    return valuetype >= 0 && valuetype < static_cast<int16_t>(kWords.size()) ? kWords[valuetype] : "";
}

// The value with three decimals and a "." whatever the locale.
std::string ThreeDecimals(double value) {
    // The largest double has 309 digits before the point; with sign, point and decimals that makes
    // 314 characters.
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace

std::string CAlertCondition::Describe() const {
    std::string word = ValueTypeWord(valuetype);
    switch (condition) {
    case 0:
        return word + " Greater than " + ThreeDecimals(value);
    case 1:
        return word + " Equal to " + ThreeDecimals(value);
    case 2:
        return word + " Less than " + ThreeDecimals(value);
    case 3:
        return word + " Changed";
    default:
        return "";
    }
}
