/*
 * Turns a function name into its table index with a linear, case-sensitive scan that stops at the
 * first match, so "ParseHtml" gives 7 although entry 8 has the same name.
 */
#include "webdata/pages/loader/FunctionNames.h"

#include <algorithm>

namespace wbd {

template <std::size_t N>
static std::optional<unsigned> IndexOf(const std::string_view (&names)[N], std::string_view name) {
    const auto found = std::find(std::begin(names), std::end(names), name);
    if (found == std::end(names))
        return std::nullopt;
    return unsigned(found - std::begin(names));
}

std::optional<unsigned> FindHostFunction(std::string_view name) {
    return IndexOf(kHostFunctionNames, name);
}

std::optional<unsigned> FindRuntimeFunction(std::string_view name) {
    return IndexOf(kRuntimeFunctionNames, name);
}

} // namespace wbd
