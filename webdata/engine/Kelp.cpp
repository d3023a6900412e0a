#include "webdata/engine/Kelp.h"

#include "platform/paths/Paths.h"
#include "webdata/engine/DefinitionFolder.h"
#include "webdata/engine/DefinitionSection.h"
#include "webdata/engine/ModuleCache.h"
#include "webdata/engine/ModuleUpdate.h"

namespace {

constexpr std::size_t kMaxModuleFolder = 499;

// The module folder, "wbd/" beside the running program, worked out once when the library loads;
// empty when the program folder cannot be found or the folder name is too long.
std::string ModuleFolder() {
    static const std::string folder = [] {
        const std::string program = platform::ProgramFolder();
        const std::string wbd = program + "/wbd/";
        return program.empty() || wbd.size() > kMaxModuleFolder ? std::string() : wbd;
    }();
    return folder;
}

// libhtmlscan.so is a needed library of the engine, found in wbd/ beside it: the engine does not
// load without it, and its loader is bound here directly.
kelp::ModuleCache& Modules() {
    static kelp::ModuleCache cache(ModuleFolder(), &loadWBD, &freeWBD);
    return cache;
}

[[gnu::constructor]] void StartLibrary() {
    Modules();
}

} // namespace

extern "C" {

int StartKelp() {
    try {
        const std::string folder = ModuleFolder();
        if (folder.empty())
            return -1;
        return kelp::UpdateModules(folder, kelp::LoadUpdateSettings(), htmlscan::TrustedModuleKey());
    } catch (...) {
        return -1;
    }
}

void ShutdownKelp() {}

KelpModuleEntry loadWbd(const char* wbdName) {
    try {
        return Modules().Get(wbdName);
    } catch (...) {
        return nullptr;
    }
}

int wbdInt(const char* wbdName, AttrList* input, AttrList* output) {
    const KelpModuleEntry entry = loadWbd(wbdName);
    return entry ? entry(input, output) : -5;
}

DefinitionNode* loadKelpbed(const char* fileName) {
    try {
        kelp::DefinitionFolder folder(platform::ProgramFolder() + "/wbd");
        return kelp::LoadDefinitions(folder.Reader(), fileName);
    } catch (...) {
        return nullptr;
    }
}

void freeKelpbed(DefinitionNode* root) {
    // Every node is one of the engine's sections; only a section without a parent is a root.
    auto* section = static_cast<DefinitionSection*>(root);
    if (section && !section->Parent())
        delete static_cast<DefinitionRoot*>(section);
    Modules().Clear();
}
}
