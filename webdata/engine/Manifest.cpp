/*
 * Turns the text of a module manifest into a base URL and dated records, and answers the questions
 * an update asks of them. ReadManifest moves one Cursor over the text: the first word must pass
 * the URL check, then records are read until one fails. NeedsDownload sets a new record against
 * the old ones and leaves the order of two times to IsEarlier. Names and URLs are copied out of
 * the text, so a Manifest may outlive it.
 */
#include "webdata/engine/Manifest.h"

#include "webdata/engine/TextCompare.h"

#include <charconv>
#include <tuple>

namespace kelp {
namespace {

constexpr std::size_t kMaxBaseUrl = 299;
constexpr std::size_t kMaxModuleName = 199;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsLineBlank(char c) {
    return IsBlank(c) && c != '\n';
}

// Reads text from a cursor the way the records are laid out; every read fails on a short or
// malformed field without moving past the line.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    void SkipBlanks(bool acrossLines) {
        while (at < text.size() && (acrossLines ? IsBlank(text[at]) : IsLineBlank(text[at])))
            ++at;
    }
    std::string_view Word() {
        const std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at]))
            ++at;
        return text.substr(start, at - start);
    }
    // from_chars skips no blanks, takes no plus sign and needs no closing NUL, which suits a view.
    // It stops at the first character that is no digit and so leaves "/" or ":" for Literal; a
    // number too large for an int fails.
    bool Number(int& value) {
        const char* first = text.data() + at;
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        if (error != std::errc() || value < 0)
            return false;
        at += std::size_t(end - first);
        return true;
    }
    bool Literal(char c) {
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    }
};

bool ReadRecord(Cursor& cursor, ManifestEntry& entry) {
    cursor.SkipBlanks(true);
    const std::string_view name = cursor.Word();
    if (name.empty() || name.size() > kMaxModuleName)
        return false;
    int hour = 0, minute = 0;
    cursor.SkipBlanks(false);
    if (!cursor.Number(entry.month) || !cursor.Literal('/') || !cursor.Number(entry.day) ||
        !cursor.Literal('/') || !cursor.Number(entry.year))
        return false;
    cursor.SkipBlanks(false);
    if (!cursor.Number(hour) || !cursor.Literal(':') || !cursor.Number(minute))
        return false;
    // Bounds the sum below: 99 * 3600 + 99 * 60 = 362340 fits an int.
    if (hour > 99 || minute > 99)
        return false;
    entry.name = std::string(name);
    entry.secondsOfDay = hour * 3600 + minute * 60;
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

bool IsWellFormedUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxBaseUrl)
        return false;
    for (char c : url) {
        // Without the cast, a signed char would make bytes from 0x80 up negative and count them as
        // control characters.
        if (IsBlank(c) || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    std::string_view rest;
    if (StartsWithIgnoringCase(url, "http://"))
        rest = url.substr(7);
    else if (StartsWithIgnoringCase(url, "https://"))
        rest = url.substr(8);
    else
        return false;
    // The host runs to the first "/", "?" or "#", or to the end when there is none. A port without
    // a host (":80") is refused, and so is a user part ("user@host").
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    return !host.empty() && host.front() != ':' && host.find('@') == std::string_view::npos;
}

bool IsPlainModuleName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The first field that differs decides: month 12 of one year is earlier than month 1 of the next.
// Equal times are not earlier.
bool IsEarlier(const ManifestEntry& a, const ManifestEntry& b) {
    return std::tie(a.year, a.month, a.day, a.secondsOfDay) <
           std::tie(b.year, b.month, b.day, b.secondsOfDay);
}

bool NeedsDownload(const ManifestEntry& fresh, const std::vector<ManifestEntry>& old, bool fileExists) {
    if (!fileExists)
        return true;
    // The first old record of that name decides, even when a later one has it too.
    for (const ManifestEntry& entry : old) {
        if (EqualsIgnoringCase(entry.name, fresh.name))
            return IsEarlier(entry, fresh);
    }
    return true;
}

Manifest ReadManifest(std::string_view text, const std::string& builtInBase) {
    Manifest manifest{builtInBase, {}};
    Cursor cursor{text};
    cursor.SkipBlanks(true);
    const std::string_view base = cursor.Word();
    if (!IsWellFormedUrl(base))
        return manifest;
    manifest.baseUrl = std::string(base);
    ManifestEntry entry;
    while (ReadRecord(cursor, entry))
        manifest.entries.push_back(entry);
    return manifest;
}

} // namespace kelp
