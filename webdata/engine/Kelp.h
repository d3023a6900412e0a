#pragma once

#include "webdata/engine/DefinitionNode.h"

// The exports of libkelp.so, which the programs bind by name at run time. createAttrs and
// destroyAttrs of libvxattr.so are found through it as well (platform/vxattr/AttrList.h).

#define KELP_API __attribute__((visibility("default")))

extern "C" {
// Parses the definition file of that name in the module folder (wbd/ beside the running program),
// with everything it includes, into a new tree and returns its root, named fileName. A missing
// file, or a name that is not a plain file name (empty, ".", "..", or holding "/"), gives a root
// with no sections and no attributes; none only when no memory can be had.
KELP_API DefinitionNode* loadKelpbed(const char* fileName);

// Frees a tree given by its root; none is allowed.
KELP_API void freeKelpbed(DefinitionNode* root);
}
