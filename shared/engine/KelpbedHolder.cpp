/*
 * Builds the one definition tree at the first call and keeps it in a holder under a mutex; a
 * failure to build it ends the program.
 */
#include "shared/engine/KelpbedHolder.h"

#include "shared/ui/Prompter.h"

#include <cstdlib>
#include <mutex>

namespace {

std::mutex holderMutex;
CKelpbedHolder* holder = nullptr; // never freed: the tree lives as long as the program

[[noreturn]] void EndProgram(const char* message) {
    ui::GetPrompter().ShowMessage(message);
    std::exit(0);
}

} // namespace

CKelpbedHolder::~CKelpbedHolder() {
    // Null when the engine does not export freeKelpbed; the tree is then left alone.
    if (freeKelpbed_)
        freeKelpbed_(root_);
}

CKelpbedHolder& EnsureKelpbedLoaded() {
    std::unique_lock lock(holderMutex);
    if (holder)
        return *holder;
    const KelpIntWrapper* kelp = GetKelpIntWrapper();
    DefinitionNode* root = kelp && kelp->loadKelpbed ? kelp->loadKelpbed("kelpbed.inf") : nullptr;
    if (!root) {
        // Unlocks first so that the mutex is not held during the message and the exit handlers.
        lock.unlock();
        EndProgram(kelp && kelp->loadKelpbed ? "kelpbed.inf is missing" : "kelp.dll is missing.");
    }
    holder = new CKelpbedHolder(root, kelp->freeKelpbed);
    return *holder;
}
