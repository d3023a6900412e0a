#pragma once

#include "webdata/pages/loader/FunctionNames.h"
#include "webdata/pages/loader/ModuleFormat.h"

#include <array>
#include <cstdint>
#include <span>

class AttrList;

// The entry point of a web-data module: it reads its input list, fills its output list and returns
// 0 success, -1 site busy, -2 site format changed, -3 internal error, -4 missed parameters or
// -6 login failed.
using WbdEntry = int (*)(AttrList* input, AttrList* output);

namespace htmlscan {

// A table entry is any plain function, kept without its signature; a module calls it with the
// signature that the entry's name stands for.
using TableFunction = void (*)();
using HostFunctionTable = std::array<TableFunction, wbd::kHostFunctionCount>;
using RuntimeFunctionTable = std::array<TableFunction, wbd::kRuntimeFunctionCount>;

// The C library functions a module is given, in table order.
const RuntimeFunctionTable& RuntimeFunctions();

// The key that every module file must be signed with; compiled in by the build.
const wbd::PublicKey& TrustedModuleKey();

// A loaded module: its entry point and the image to free, or the reason it was refused.
struct LoadedModule {
    WbdEntry entry = nullptr;
    void* image = nullptr;
    wbd::LoadFailure failure = wbd::LoadFailure::None;
};

// Reads a module file once, verifies its signature with the key on those bytes, checks and parses the
// same bytes, maps the image below 2 GB and links it against the host table and the runtime table.
// Code and the jump stubs to the tables end up read+execute, data read+write; never both at once.
LoadedModule LoadModuleFile(const char* path, const HostFunctionTable& host, const wbd::PublicKey& key);
LoadedModule LoadModuleBytes(std::span<const uint8_t> file, const HostFunctionTable& host,
                             const wbd::PublicKey& key);

// The same without the signature: the bytes are the signed body only. For the fuzzer and for tests
// that reach the checks behind the signature; never for files from outside.
LoadedModule LoadUnsignedModuleForTesting(std::span<const uint8_t> body, const HostFunctionTable& host);

// Frees an image returned by a load; none is allowed.
void FreeModule(void* image);

// The host table that loadWBD links against, set once when the page library starts; it must live as
// long as the library. A module calling an entry that is still empty fails to load.
void SetHostFunctionTable(const HostFunctionTable& table);

} // namespace htmlscan

// The page library's exports, under these plain names.
extern "C" {
// Loads a module file; none on any failure. The image start goes to imageOut when given.
__attribute__((visibility("default"))) WbdEntry loadWBD(const char* fileName, void** imageOut);
__attribute__((visibility("default"))) void freeWBD(void* image);
// Loads a module held in memory through a temporary file in a private temporary folder.
__attribute__((visibility("default"))) WbdEntry loadWBDBuffer(const void* buffer, uint32_t length,
                                                              void** imageOut);
}
