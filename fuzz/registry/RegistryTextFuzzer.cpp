// The registry file is edited by hand and written by three programs: whatever it holds, reading a
// key must not fail, and setting a value must read back exactly while every other key keeps its.
#include "platform/registry/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The input is a file text, then after the first unit separator (0x1f) a key path, then after
    // the next a value; the separator keeps the seed files plain text.
    size_t first = input.find('\x1f');
    std::string_view text = input.substr(0, first);
    std::string_view rest = first == std::string_view::npos ? std::string_view{} : input.substr(first + 1);
    size_t second = rest.find('\x1f');
    std::string_view key = rest.substr(0, second);
    std::string_view value = second == std::string_view::npos ? std::string_view{} : rest.substr(second + 1);

    platform::FindRegistryValue(text, key);
    if (!platform::IsStorableKeyPath(key))
        return 0;
    std::string changed = platform::SetRegistryValue(text, key, value);
    auto readBack = platform::FindRegistryValue(changed, key);
    if (!readBack || *readBack != value)
        std::abort();
    const std::string other = "SOFTWARE\\Norvale\\Quenvar\\HomePage";
    if ((key.size() != other.size() || strncasecmp(key.data(), other.data(), key.size()) != 0) &&
        platform::FindRegistryValue(changed, other) != platform::FindRegistryValue(text, other))
        std::abort();
    return 0;
}
