#pragma once

#include <cstdint>
#include <string_view>

namespace htmlscan {

// FNV-1a over the bytes: tag names and attribute texts are short, and this is quick on them.
inline std::uint32_t HashText(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace htmlscan
