#pragma once

#include "webdata/pages/loader/ModuleLoader.h"

#include <mutex>
#include <string>
#include <vector>

namespace kelp {

// The process's loaded modules, one entry per name in the order first asked for. Names are
// compared without regard to case, and a failed load is kept like a good one, so a module is
// read at most once per process until Clear. One lock guards the entries; modules run outside it.
class ModuleCache {
public:
    using Load = WbdEntry (*)(const char* path, void** imageOut);
    using Free = void (*)(void* image);

    // moduleFolder ends in "/"; an empty folder makes every load fail.
    ModuleCache(std::string moduleFolder, Load load, Free free);
    ModuleCache(const ModuleCache&) = delete;
    ModuleCache& operator=(const ModuleCache&) = delete;

    // The entry point of the module of that name, loaded on the first call; none when it cannot be
    // loaded. A name that is no plain file name, or whose path is 400 characters or more, fails.
    WbdEntry Get(const char* name);

    // Frees every image and forgets every name. No module may be running.
    void Clear();

private:
    struct Entry {
        std::string name;
        void* image;
        WbdEntry entry;
    };

    std::string moduleFolder_;
    Load load_;
    Free free_;
    std::mutex lock_;
    std::vector<Entry> entries_;
};

} // namespace kelp
