#include "webdata/engine/ModuleCache.h"

#include "webdata/engine/DefinitionFolder.h"
#include "webdata/engine/Manifest.h"
#include "webdata/engine/TextCompare.h"

#include <cstring>
#include <unistd.h>

namespace kelp {
namespace {

constexpr std::size_t kMaxModulePath = 399;

// Module names were written for a file system that ignores case: the exact name first, else a
// file of the folder whose name differs only in case.
std::string ModulePath(const std::string& folder, const std::string& name) {
    const std::string exact = folder + name;
    if (access(exact.c_str(), F_OK) == 0)
        return exact;
    const std::string found = FindNameIgnoringCase(folder, name);
    return found.empty() ? exact : folder + found;
}

} // namespace

ModuleCache::ModuleCache(std::string moduleFolder, Load load, Free free)
    : moduleFolder_(std::move(moduleFolder)), load_(load), free_(free) {}

WbdEntry ModuleCache::Get(const char* name) {
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    for (const Entry& entry : entries_) {
        if (EqualsIgnoringCase(entry.name, name))
            return entry.entry;
    }
    void* image = nullptr;
    WbdEntry entry = nullptr;
    // Names come from the database and the definition file: one that leaves the folder is refused.
    if (!moduleFolder_.empty() && IsPlainModuleName(name) &&
        moduleFolder_.size() + std::strlen(name) <= kMaxModulePath)
        entry = load_(ModulePath(moduleFolder_, name).c_str(), &image);
    entries_.push_back(Entry{name, entry ? image : nullptr, entry});
    return entry;
}

void ModuleCache::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    for (const Entry& entry : entries_) {
        if (entry.image)
            free_(entry.image);
    }
    entries_.clear();
}

} // namespace kelp
