#include "shared/engine/KelpIntWrapper.h"

#include "platform/paths/Paths.h"

#include <dlfcn.h>
#include <memory>
#include <mutex>

namespace {

std::mutex bindingMutex;
std::unique_ptr<KelpIntWrapper> binding;

template <class Function> void LookUp(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

const KelpIntWrapper* GetKelpIntWrapper() {
    std::lock_guard lock(bindingMutex);
    if (binding)
        return binding.get();
    // An absolute path: the engine beside the program, never one found on a search path.
    std::string path = platform::ProgramFolder() + "/libkelp.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // The library stays loaded until the process ends; the handle is not kept.
    auto loaded = std::make_unique<KelpIntWrapper>();
    LookUp(library, "StartKelp", loaded->StartKelp);
    LookUp(library, "ShutdownKelp", loaded->ShutdownKelp);
    LookUp(library, "wbdInt", loaded->wbdInt);
    LookUp(library, "wbdCallBack", loaded->wbdCallBack);
    LookUp(library, "loadKelpbed", loaded->loadKelpbed);
    LookUp(library, "freeKelpbed", loaded->freeKelpbed);
    LookUp(library, "createAttrs", loaded->createAttrs);
    LookUp(library, "destroyAttrs", loaded->destroyAttrs);
    // Whatever the library holds, nothing ever calls this entry.
    loaded->wbdCallBack = nullptr;
    binding = std::move(loaded);
    return binding.get();
}
