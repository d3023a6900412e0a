// A stored password is read back from the database, which another program or a damaged file may
// have filled with anything: opening it never crashes, and whatever is sealed opens to itself.
#include "shared/queries/LoginSecret.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The key file goes to a private folder of this run, never the user's own.
    static std::string folder = "/tmp/login-secret-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()))
        return 0;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    queries::OpenPassword(input);
    queries::OpenPassword("sb1:" + std::string(input));
    if (auto sealed = queries::SealPassword(input)) {
        auto opened = queries::OpenPassword(*sealed);
        if (!opened || *opened != input)
            std::abort();
    }
    return 0;
}
