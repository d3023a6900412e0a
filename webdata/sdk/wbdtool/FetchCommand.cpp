// wbdtool fetch URL: a page as a module sees it: the status of the fetch, the URL the content
// came from and the tree that the parser makes of it.
#include "webdata/pages/HtmlDocument.h"
#include "webdata/pages/HtmlDump.h"
#include "webdata/pages/fetch/WebPage.h"
#include "webdata/sdk/wbdtool/Commands.h"

#include <cstdio>

namespace wbdtool {

int RunFetch(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: wbdtool fetch URL\n");
        return 2;
    }
    htmlscan::WebPage page(argv[0]);
    const bool fetched = page.Fetch() == 0;
    std::printf("status %d\nurl %s\n", page.GetStatus(), page.GetUrl());
    if (!fetched) {
        std::fprintf(stderr, "wbdtool fetch: cannot fetch %s\n", argv[0]);
        return 1;
    }
    long length = 0;
    const char* content = page.GetContent(&length);
    htmlscan::HtmlDocument* document =
        htmlscan::ParseDocument(page.GetUrl(), content, static_cast<std::size_t>(length));
    std::fputs(htmlscan::DumpDocument(*document).c_str(), stdout);
    htmlscan::FreeNode(document);
    return 0;
}

} // namespace wbdtool
