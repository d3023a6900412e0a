#pragma once

#include "webdata/engine/DefinitionNode.h"

class AttrList;

// The exports of libkelp.so, which the programs bind by name at run time. createAttrs and
// destroyAttrs of libvxattr.so are found through it as well (platform/vxattr/AttrList.h).
// libkelp.so needs libhtmlscan.so from the module folder wbd/ beside it and does not load
// without it.

#define KELP_API __attribute__((visibility("default")))

extern "C" {
// A module's entry point: reads its input list, fills its output list.
typedef int (*KelpModuleEntry)(AttrList* input, AttrList* output);

// Brings the module folder up to date with the update server: 0 when its manifest was fetched
// and read, -1 otherwise. Single modules that fail to download or verify keep their old file.
KELP_API int StartKelp();
KELP_API void ShutdownKelp();

// Runs the module of that name (in the module folder, the name compared without case) on the
// calling thread: its own result, or -5 when it cannot be loaded, now or for the rest of the
// process.
KELP_API int wbdInt(const char* wbdName, AttrList* input, AttrList* output);

// The module's entry point from the process's module cache, loaded on first use; none when it
// cannot be loaded.
KELP_API KelpModuleEntry loadWbd(const char* wbdName);

// Parses the definition file of that name in the module folder (wbd/ beside the running program),
// with everything it includes, into a new tree and returns its root, named fileName. A missing
// file, or a name that is not a plain file name (empty, ".", "..", or holding "/"), gives a root
// with no sections and no attributes; none only when no memory can be had.
KELP_API DefinitionNode* loadKelpbed(const char* fileName);

// Frees a tree given by its root (none is allowed) and empties the module cache; no module may be
// running.
KELP_API void freeKelpbed(DefinitionNode* root);
}
