// libhtmlscan.so: htmlscan_core, the loader and the host-function table, loaded from the module
// folder. The loader links modules against the table from the moment the library is loaded.
#include "webdata/pages/host/HostFunctions.h"

namespace {

[[gnu::constructor]] void InstallHostFunctions() {
    htmlscan::SetHostFunctionTable(htmlscan::HostFunctions());
}

} // namespace
