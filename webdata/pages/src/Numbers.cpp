#include "webdata/pages/Numbers.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

namespace htmlscan {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSign(char c) {
    return c == '+' || c == '-';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void RemoveCommas(char* text) {
    char* out = text;
    char* p = text;
    for (; *p; ++p) {
        if (*p != ',')
            *out++ = *p;
    }
    std::memset(out, ' ', static_cast<std::size_t>(p - out));
}

// An optional sign and digits at p, saturating like strtol; false when no digit comes.
bool ReadWhole(const char*& p, const char* end, long& value) {
    const char* q = p;
    bool negative = q < end && *q == '-';
    if (q < end && IsSign(*q))
        ++q;
    if (q == end || !IsDigit(*q))
        return false;
    long magnitude = 0;
    bool overflow = false;
    for (; q < end && IsDigit(*q); ++q) {
        int digit = *q - '0';
        if (magnitude > (LONG_MAX - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    value = overflow ? (negative ? LONG_MIN : LONG_MAX) : (negative ? -magnitude : magnitude);
    p = q;
    return true;
}

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

// Reads whole numbers ("n") and slashes ("/"), each after optional blanks, as the pattern
// lists them, and counts the numbers read until the first that is missing, the way scanf counts
// its conversions.
int ScanWholes(const char* p, const char* end, std::string_view pattern, long* numbers) {
    int read = 0;
    for (char item : pattern) {
        p = SkipBlanks(p, end);
        if (item == '/') {
            if (p == end || *p != '/')
                break;
            ++p;
        } else if (ReadWhole(p, end, numbers[read])) {
            ++read;
        } else {
            break;
        }
    }
    return read;
}

// The value of a token of sign, digits, blanks, "." and "/"; false when it does not read. A zero
// denominator does not read either.
template <class Real> bool ReadReal(const char* token, const char* end, Real& value) {
    if (std::memchr(token, '/', static_cast<std::size_t>(end - token))) {
        long n[3]; // "w n / d" first, else "n / d"
        if (ScanWholes(token, end, "nn/n", n) == 3) {
            if (n[2] == 0)
                return false;
            Real part = static_cast<Real>(n[1]) / static_cast<Real>(n[2]);
            value = n[0] < 0 ? static_cast<Real>(n[0]) - part : static_cast<Real>(n[0]) + part;
            return true;
        }
        if (ScanWholes(token, end, "n/n", n) != 2 || n[1] == 0)
            return false;
        value = static_cast<Real>(n[0]) / static_cast<Real>(n[1]);
        return true;
    }
    const char* digits = IsSign(*token) ? token + 1 : token;
    Real magnitude;
    auto [stop, error] = std::from_chars(digits, end, magnitude, std::chars_format::fixed);
    if (error != std::errc())
        return false;
    value = *token == '-' ? -magnitude : magnitude;
    return true;
}

// Where the next number starts: a digit, a sign before a digit or ".", or (when `dotStarts`) a
// "." before a digit; null when none is left.
const char* NextNumber(const char* p, const char* end, bool dotStarts) {
    for (; p < end; ++p) {
        if (IsDigit(*p))
            return p;
        if (IsSign(*p) && p + 1 < end && (IsDigit(p[1]) || p[1] == '.'))
            return p;
        if (dotStarts && *p == '.' && p + 1 < end && IsDigit(p[1]))
            return p;
    }
    return nullptr;
}

template <class Real> int ParseReals(char* text, Real* values, int count) {
    if (!text || !values || count <= 0)
        return 0;
    RemoveCommas(text);
    const char* p = text;
    const char* end = text + std::strlen(text);
    int read = 0;
    while (read < count && (p = NextNumber(p, end, true))) {
        const char* token = p;
        if (IsSign(*p))
            ++p;
        while (p < end && (IsDigit(*p) || IsBlank(*p) || *p == '.' || *p == '/'))
            ++p;
        if (!ReadReal(token, p, values[read]))
            break;
        ++read;
    }
    return read;
}

} // namespace

int ParseLongs(char* text, long* values, int count) {
    if (!text)
        return 0;
    RemoveCommas(text);
    const char* p = text;
    const char* end = text + std::strlen(text);
    int read = 0;
    while (values && read < count && (p = NextNumber(p, end, false))) {
        if (!ReadWhole(p, end, values[read]))
            break;
        ++read;
    }
    return read;
}

int ParseFloats(char* text, float* values, int count) {
    return ParseReals(text, values, count);
}

int ParseDoubles(char* text, double* values, int count) {
    return ParseReals(text, values, count);
}

} // namespace htmlscan
