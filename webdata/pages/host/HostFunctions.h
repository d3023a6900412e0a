#pragma once

#include "webdata/pages/loader/ModuleLoader.h"

namespace htmlscan {

// The host-function table of libhtmlscan.so in module order, every entry bound. A module's "long"
// is 32 bits wide, so the entries that take or give one go through adapters of that width.
const HostFunctionTable& HostFunctions();

} // namespace htmlscan
