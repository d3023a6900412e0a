#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace htmlscan {

// A quick hash of a short text, eight bytes at a time. With `ignoreCase`, bit 0x20 is set in
// every byte, which lowers the letters; other bytes that differ in that bit alone then collide,
// which the caller's comparison sorts out.
inline std::uint32_t HashText(std::string_view text, bool ignoreCase = false) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const unsigned char foldByte = ignoreCase ? 0x20 : 0;
    const std::uint64_t fold = foldByte * 0x0101010101010101ull;
    std::uint64_t hash = text.size();
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ (word | fold)) * kMultiplier;
        hash ^= hash >> 29;
    }
    std::uint64_t tail = 0;
    for (unsigned shift = 0; i < text.size(); ++i, shift += 8)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]) | foldByte) << shift;
    hash = (hash ^ tail) * kMultiplier;
    return static_cast<std::uint32_t>(hash >> 32);
}

} // namespace htmlscan
