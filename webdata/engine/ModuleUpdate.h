#pragma once

#include "webdata/pages/loader/ModuleFormat.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kelp {

// How the engine talks to the update server. Read from the settings on every update.
struct UpdateSettings {
    // The server's folder of modules; the manifest is baseUrl + "kelp.inf".
    std::string builtInBaseUrl = "https://updates.example.com/wbd21/";
    std::size_t maxManifestBytes = 1024 * 1024;
    std::size_t maxModuleBytes = 16 * 1024 * 1024;
    long connectTimeoutSeconds = 30;
    long totalTimeoutSeconds = 300; // one whole download
};

inline constexpr const char* kUpdateBaseUrlKey = "SOFTWARE\\Norvale\\Kelp\\UpdateBaseUrl";
inline constexpr const char* kMaxManifestBytesKey = "SOFTWARE\\Norvale\\Kelp\\MaxManifestBytes";
inline constexpr const char* kMaxModuleBytesKey = "SOFTWARE\\Norvale\\Kelp\\MaxModuleBytes";
inline constexpr const char* kUpdateConnectTimeoutKey = "SOFTWARE\\Norvale\\Kelp\\UpdateConnectTimeout";
inline constexpr const char* kUpdateTimeoutKey = "SOFTWARE\\Norvale\\Kelp\\UpdateTimeout";

// A missing or unreadable value keeps its default; a base that is no http or https URL too.
UpdateSettings LoadUpdateSettings();

// The body of a GET with the user agent "KELP Loader", when the status is 200 to 299 and the body
// is at most maxBytes long; none otherwise.
std::optional<std::string> Download(const std::string& url, std::size_t maxBytes,
                                    const UpdateSettings& settings);

// Brings the module folder (ending in "/") up to date with the server's manifest: 0 when the
// manifest was fetched and read, -1 when it could not be fetched or holds no records. A module
// is replaced only by a download whose signature verifies with the key, through a temporary file
// renamed over it, so a reader sees the old file or the new one whole.
int UpdateModules(const std::string& moduleFolder, const UpdateSettings& settings, const wbd::PublicKey& key);

} // namespace kelp
