#pragma once

// Helpers of the library's own sources; not part of the public headers.

#include <cstdio>
#include <string>
#include <utility>

namespace vxtrend {

// Runs body and turns any exception (memory exhaustion while a series grows) into the
// operation's failure value, so that none leaves the library.
template <class Result, class Body> Result Guarded(Result onFailure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return onFailure;
    }
}

// printf-style formatting of the tip texts.
template <class... Args> std::string Format(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

} // namespace vxtrend
