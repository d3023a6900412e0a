/*
 * Brings a folder of modules up to date with an update server. UpdateModules reads the manifest
 * kept from the last run, fetches the current one, stores it and then goes through its records,
 * downloading the modules that are missing or older. Both kinds of file arrive through Download
 * and are put in place by ReplaceFile, but a module must first pass IsSignedModule. The sizes and
 * time limits come from UpdateSettings, where a setting that is out of range leaves the default in
 * force.
 */
#include "webdata/engine/ModuleUpdate.h"

#include "platform/http/Http.h"
#include "platform/registry/Registry.h"
#include "webdata/engine/DefinitionFolder.h"
#include "webdata/engine/Manifest.h"
#include "webdata/pages/loader/FileBytes.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelp {
namespace {

constexpr const char* kManifestName = "kelp.inf";

void ReadSize(const char* key, std::size_t& value) {
    long long number = 0;
    if (platform::RegistryReadInt(key, number) == 0 && number > 0)
        value = std::size_t(number);
}

// Accepts 1 to 86400 seconds, one day; zero, negative and larger numbers leave the value as it
// was.
void ReadSeconds(const char* key, long& value) {
    long long number = 0;
    if (platform::RegistryReadInt(key, number) == 0 && number > 0 && number <= 24 * 3600)
        value = long(number);
}

std::optional<std::string> ReadLocalFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!wbd::ReadFileBytes(path.c_str(), bytes))
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

// Writes the bytes to a new temporary file in the folder and renames it over the target; the
// target is either left as it was or replaced whole. Creating the file is tried twice, a second
// apart, as another program may be holding the folder busy.
bool ReplaceFile(const std::string& folder, const std::string& name, const std::string& bytes) {
    // The temporary file lies in the target's own folder because rename replaces a file in one
    // step only within one file system.
    std::string temporary = folder + ".kelp-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // mkstemp writes into its argument, so the second try starts from a fresh pattern.
        temporary = folder + ".kelp-XXXXXX";
        fd = mkstemp(temporary.data());
        if (fd < 0)
            return false;
    }
    // mkstemp gives the file to its owner alone, hence the wider mode. fsync comes before the
    // rename so that the target's name does not come to stand for bytes that are not yet on disk.
    const bool written =
        wbd::WriteAllBytes(fd, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) &&
        fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    // close stands first so that it runs even when the write failed; the rename is reached only
    // when both went well.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), (folder + name).c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool IsSignedModule(const std::string& bytes, const wbd::PublicKey& key) {
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const wbd::SignedBody signedBody = wbd::VerifyModuleSignature(file, key);
    // The bytes are parsed only after the signature verifies, and a module that is signed but
    // cannot be parsed is refused as well.
    return signedBody.verified && wbd::ParseModule(signedBody.body).failure == wbd::LoadFailure::None;
}

// stat follows symbolic links. A directory of that name does not count as a file.
bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The module's file in the folder: its own name, else a file whose name differs only in case,
// since module names were written for a file system that ignores case.
std::string LocalName(const std::string& folder, const std::string& name) {
    if (FileExists(folder + name))
        return name;
    const std::string found = FindNameIgnoringCase(folder, name);
    return found.empty() ? name : found;
}

} // namespace

UpdateSettings LoadUpdateSettings() {
    UpdateSettings settings;
    std::string base;
    if (platform::RegistryRead(kUpdateBaseUrlKey, base) == 0 && IsWellFormedUrl(base))
        settings.builtInBaseUrl = base;
    ReadSize(kMaxManifestBytesKey, settings.maxManifestBytes);
    ReadSize(kMaxModuleBytesKey, settings.maxModuleBytes);
    ReadSeconds(kUpdateConnectTimeoutKey, settings.connectTimeoutSeconds);
    ReadSeconds(kUpdateTimeoutKey, settings.totalTimeoutSeconds);
    return settings;
}

std::optional<std::string> Download(const std::string& url, std::size_t maxBytes,
                                    const UpdateSettings& settings) {
    platform::CurlEasy curl;
    platform::HttpBody body;
    if (!curl || !platform::ApplyHttpLimits(curl.get(),
                                            {.connectTimeoutSeconds = settings.connectTimeoutSeconds,
                                             .totalTimeoutSeconds = settings.totalTimeoutSeconds,
                                             .maxBodyBytes = maxBytes,
                                             .maxRedirects = 5},
                                            body))
        return std::nullopt;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "KELP Loader");
    // A body cut at the cap also fails the transfer.
    if (curl_easy_perform(handle) != CURLE_OK)
        return std::nullopt;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status == 0)
        status = 200; // an answer without a status line
    // libcurl reports a completed 404 as a success, so without this check an error page would pass
    // for a manifest or a module.
    if (status < 200 || status > 299)
        return std::nullopt;
    return std::move(body.Bytes());
}

int UpdateModules(const std::string& moduleFolder, const UpdateSettings& settings,
                  const wbd::PublicKey& key) {
    // Must be read before ReplaceFile below, which writes to the same path. Without a local
    // manifest there are no old records, so every plain name in the new one counts as due.
    const std::optional<std::string> localText = ReadLocalFile(moduleFolder + kManifestName);
    const Manifest old = ReadManifest(localText.value_or(""), settings.builtInBaseUrl);

    // The old manifest's base says where the new manifest is fetched, and the new one's base where
    // the modules are. Names are joined on directly, so a base has to end in "/".
    const std::optional<std::string> fetched =
        Download(old.baseUrl + kManifestName, settings.maxManifestBytes, settings);
    if (!fetched || !ReplaceFile(moduleFolder, kManifestName, *fetched))
        return -1;
    const Manifest fresh = ReadManifest(*fetched, settings.builtInBaseUrl);
    if (fresh.entries.empty())
        return -1;

    for (const ManifestEntry& entry : fresh.entries) {
        if (!IsPlainModuleName(entry.name))
            continue;
        const std::string local = LocalName(moduleFolder, entry.name);
        if (!NeedsDownload(entry, old.entries, FileExists(moduleFolder + local)))
            continue;
        // The server is asked for the name as the manifest spells it, while the file is stored
        // under the local spelling, so "QUOTE.WBD" replaces an existing "quote.wbd" instead of
        // lying beside it.
        const std::optional<std::string> module =
            Download(fresh.baseUrl + entry.name, settings.maxModuleBytes, settings);
        if (module && IsSignedModule(*module, key))
            ReplaceFile(moduleFolder, local, *module);
    }
    return 0;
}

} // namespace kelp
