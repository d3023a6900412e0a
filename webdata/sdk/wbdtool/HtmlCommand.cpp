// wbdtool html FILE: the tree that the parser makes of a saved page, as a module would see it.
#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/HtmlDump.h"
#include "webdata/pages/loader/FileBytes.h"
#include "webdata/sdk/wbdtool/Commands.h"

#include <cstdio>
#include <vector>

namespace wbdtool {

int RunHtml(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: wbdtool html FILE\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!wbd::ReadFileBytes(argv[0], bytes)) {
        std::fprintf(stderr, "wbdtool html: cannot read %s\n", argv[0]);
        return 1;
    }
    htmlscan::HtmlDocument* document =
        htmlscan::ParseDocument("", reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!document)
        return 1;
    std::fputs(htmlscan::DumpDocument(*document).c_str(), stdout);
    htmlscan::FreeNode(document);
    return 0;
}

} // namespace wbdtool
