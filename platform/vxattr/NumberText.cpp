#include "platform/vxattr/NumberText.h"

#include <climits>
#include <cstdlib>
#include <locale.h>

namespace vxattr {

std::optional<int> ReadInt(const char* text) {
    if (!text)
        return std::nullopt;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text)
        return std::nullopt;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::optional<double> ReadDouble(const char* text) {
    if (!text)
        return std::nullopt;
    // A Qt program sets the user's locale, in which "1.5" may not be a number at all.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    double value = cLocale ? strtod_l(text, &end, cLocale) : std::strtod(text, &end);
    if (end == text)
        return std::nullopt;
    return value;
}

} // namespace vxattr
