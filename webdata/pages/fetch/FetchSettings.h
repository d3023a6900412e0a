#pragma once

#include <cstddef>
#include <string>

namespace htmlscan {

// The bounds of a page fetch and the print command, read from the settings on every use so a
// changed setting applies to the next fetch.
struct FetchSettings {
    // A page larger than this fails like any other fetch.
    std::size_t maxPageBytes = 64u * 1024 * 1024;
    long connectTimeoutSeconds = 30;
    // The whole transfer, redirects included.
    long totalTimeoutSeconds = 120;
    // A program and its arguments separated by blanks; the URL is passed as one more argument.
    // Empty: print with the headless browser and the default printer when both are installed.
    std::string printCommand;
};

// The settings' keys; a missing or unreadable value keeps its default.
inline constexpr const char* kMaxPageBytesKey = "SOFTWARE\\Norvale\\htmlscan\\MaxPageBytes";
inline constexpr const char* kConnectTimeoutKey = "SOFTWARE\\Norvale\\htmlscan\\ConnectTimeout";
inline constexpr const char* kTotalTimeoutKey = "SOFTWARE\\Norvale\\htmlscan\\FetchTimeout";
inline constexpr const char* kPrintCommandKey = "SOFTWARE\\Norvale\\htmlscan\\PrintCommand";

FetchSettings LoadFetchSettings();

} // namespace htmlscan
