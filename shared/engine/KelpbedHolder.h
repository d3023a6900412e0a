#pragma once

#include "shared/engine/KelpIntWrapper.h"

// The process's master definition tree. It lives until the process ends, and so does the engine's
// module cache: nothing frees it while the program runs.
class CKelpbedHolder {
public:
    CKelpbedHolder(DefinitionNode* root, KelpIntWrapper::FreeKelpbedFn freeKelpbed)
        : root_(root), freeKelpbed_(freeKelpbed) {}
    ~CKelpbedHolder();
    CKelpbedHolder(const CKelpbedHolder&) = delete;
    CKelpbedHolder& operator=(const CKelpbedHolder&) = delete;

    DefinitionNode* Root() const { return root_; }

private:
    DefinitionNode* root_;
    KelpIntWrapper::FreeKelpbedFn freeKelpbed_;
};

// The holder of the tree that libkelp.so parsed from wbd/kelpbed.inf; a missing file gives an
// empty tree. When the engine cannot be bound (or lacks loadKelpbed) the program shows
// "kelp.dll is missing." and ends with exit code 0; when no tree can be made at all it shows
// "kelpbed.inf is missing" and ends likewise. Every later call returns the same holder.
CKelpbedHolder& EnsureKelpbedLoaded();
