// wbdtool kelpbed FILE: the definition tree that the engine makes of FILE. The files that FILE
// includes are read from its folder, as the engine reads them from the module folder.
#include "webdata/engine/DefinitionDump.h"
#include "webdata/engine/DefinitionFolder.h"
#include "webdata/sdk/wbdtool/Commands.h"

#include <cstdio>
#include <memory>
#include <string>

namespace wbdtool {

int RunKelpbed(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: wbdtool kelpbed FILE\n");
        return 2;
    }
    const std::string path = argv[0];
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    kelp::DefinitionFolder definitions(folder);
    bool found = false;
    std::unique_ptr<DefinitionRoot> root(kelp::LoadDefinitions(definitions.Reader(), name.c_str(), &found));
    if (!root) {
        std::fprintf(stderr, "wbdtool kelpbed: out of memory\n");
        return 1;
    }
    if (!found) {
        std::fprintf(stderr, "wbdtool kelpbed: cannot read %s\n", path.c_str());
        return 1;
    }
    std::fputs(kelp::DescribeDefinitionTree(*root).c_str(), stdout);
    return 0;
}

} // namespace wbdtool
