// What a load waits for in the engine: loading and linking a module file, and one run of a module
// that is already in the cache.
#include "platform/vxattr/AttrList.h"
#include "webdata/engine/Kelp.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using LoadModule = void* (*)(const char* path, void** imageOut);
using FreeModule = void (*)(void* image);

const fs::path kModules = BUILT_MODULE_DIR;

// loadWBD of the page library that the engine loaded: read, verify, check, map and link.
void ModuleLoad(benchmark::State& state, const char* module) {
    auto load = reinterpret_cast<LoadModule>(dlsym(RTLD_DEFAULT, "loadWBD"));
    auto free = reinterpret_cast<FreeModule>(dlsym(RTLD_DEFAULT, "freeWBD"));
    const std::string path = (kModules / module).string();
    for (auto _ : state) {
        void* image = nullptr;
        if (!load(path.c_str(), &image)) {
            state.SkipWithError("module does not load");
            break;
        }
        free(image);
    }
}
BENCHMARK_CAPTURE(ModuleLoad, return_code, "return_code.wbd");
BENCHMARK_CAPTURE(ModuleLoad, quote_page, "quote_page.wbd");

// wbdInt of a cached module: the cache lookup under the lock and the call.
void CachedRun(benchmark::State& state) {
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path() / "wbd";
    fs::create_directories(folder);
    const std::string name = "bench-" + std::to_string(getpid()) + ".wbd";
    fs::copy_file(kModules / "return_code.wbd", folder / name, fs::copy_options::overwrite_existing);
    AttrList* in = createAttrs();
    AttrList* out = createAttrs();
    in->Set("CODE", "7", 0);
    if (wbdInt(name.c_str(), in, out) != 7)
        state.SkipWithError("module does not run");
    for (auto _ : state)
        benchmark::DoNotOptimize(wbdInt(name.c_str(), in, out));
    destroyAttrs(in);
    destroyAttrs(out);
    fs::remove(folder / name);
}
BENCHMARK(CachedRun);

} // namespace

BENCHMARK_MAIN();
