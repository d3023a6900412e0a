// Arbitrary bytes as an object file for the packer; a module it makes must pass the loader's checks.
#include "webdata/pages/loader/ModuleFormat.h"
#include "webdata/sdk/pack/ModulePacker.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> module;
    std::string error;
    if (!wbd::PackObject({data, size}, module, error))
        return 0;
    const wbd::ParsedModule parsed = wbd::ParseModule(module);
    if (parsed.failure != wbd::LoadFailure::None)
        std::abort();
    for (std::size_t i = 0; i < parsed.relocations.size() / wbd::kRelocationSize; ++i)
        if (wbd::CheckRelocation(wbd::RelocationAt(parsed.relocations, i), parsed.imageSize) !=
            wbd::LoadFailure::None)
            std::abort();
    return 0;
}
