// The manifest reader on any text the update server might send: it must read a base and records
// or nothing, and every record it keeps must be whole.
#include "webdata/engine/Manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string builtIn = "https://updates.example.com/wbd21/";
    const kelp::Manifest manifest = kelp::ReadManifest({reinterpret_cast<const char*>(data), size}, builtIn);
    if (!kelp::IsWellFormedUrl(manifest.baseUrl))
        std::abort();
    for (const kelp::ManifestEntry& entry : manifest.entries) {
        if (entry.name.empty() || entry.name.size() > 199 || entry.secondsOfDay < 0)
            std::abort();
        kelp::NeedsDownload(entry, manifest.entries, true);
        kelp::IsPlainModuleName(entry.name);
    }
    return 0;
}
