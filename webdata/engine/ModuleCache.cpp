#include "webdata/engine/ModuleCache.h"

#include "webdata/engine/Manifest.h"
#include "webdata/engine/TextCompare.h"

namespace kelp {
namespace {

constexpr std::size_t kMaxModulePath = 399;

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
    const std::string path = moduleFolder_ + name;
    // Names come from the database and the definition file: one that leaves the folder is refused.
    if (!moduleFolder_.empty() && IsPlainModuleName(name) && path.size() <= kMaxModulePath)
        entry = load_(path.c_str(), &image);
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
