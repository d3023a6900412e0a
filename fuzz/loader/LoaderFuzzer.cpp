// Arbitrary bytes through the loader's checks, mapping and linking, as the signed body of a module
// file: the signature is what keeps outside bytes away, so the fuzzer goes past it.
#include "webdata/pages/loader/ModuleLoader.h"

#include <cstddef>
#include <cstdint>

namespace {

void HostEntry() {}

const htmlscan::HostFunctionTable& FullHostTable() {
    static const htmlscan::HostFunctionTable table = [] {
        htmlscan::HostFunctionTable host;
        host.fill(&HostEntry);
        return host;
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const htmlscan::LoadedModule loaded =
        htmlscan::LoadUnsignedModuleForTesting({data, size}, FullHostTable());
    htmlscan::FreeModule(loaded.image);
    return 0;
}
