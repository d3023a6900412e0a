#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelp {

// One module of the update server's manifest "kelp.inf": its file name and the time of its
// current version.
struct ManifestEntry {
    std::string name;
    int year = 0;
    int month = 0;
    int day = 0;
    int secondsOfDay = 0; // hour * 3600 + minute * 60
};

struct Manifest {
    std::string baseUrl;
    std::vector<ManifestEntry> entries;
};

// The manifest text: the base URL as its first word, then one record per line,
// "NAME MONTH/DAY/YEAR HOUR:MINUTE", up to the first line without that form. A text without a
// first word, or whose first word is no http or https URL, gives the built-in base and no records.
Manifest ReadManifest(std::string_view text, const std::string& builtInBase);

// An absolute http or https URL with a host, of at most 299 characters and without blanks.
bool IsWellFormedUrl(std::string_view url);

// A name that stays inside its folder: not empty, ".", or "..", without "/", "\" or ":".
bool IsPlainModuleName(std::string_view name);

// Whether a's version is earlier than b's: year, then month, then day, then time of day.
bool IsEarlier(const ManifestEntry& a, const ManifestEntry& b);

// Whether the module of a new record must be downloaded: no old record has its name (without
// regard to case), its file is missing, or the old record's version is earlier.
bool NeedsDownload(const ManifestEntry& fresh, const std::vector<ManifestEntry>& old, bool fileExists);

} // namespace kelp
