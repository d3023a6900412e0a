#pragma once

#include <cstddef>
#include <string_view>

namespace kelp {

// Names in definition files and file names are compared without regard to the case of ASCII
// letters, whatever locale the program runs in.
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// For hash tables keyed by such names.
struct IgnoringCaseHash {
    size_t operator()(std::string_view text) const {
        size_t hash = 14695981039346656037ull; // FNV-1a
        for (char c : text)
            hash = (hash ^ static_cast<unsigned char>(LowerAscii(c))) * 1099511628211ull;
        return hash;
    }
};

struct IgnoringCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoringCase(a, b); }
};

} // namespace kelp
