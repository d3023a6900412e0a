#include "webdata/pages/fetch/WebPage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// A page URL on the first line, a link from the page after it. The link is resolved into a
// buffer of 300 bytes, then into one that just fits and one a byte short.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\n');
    std::string base = input.substr(0, cut).c_str();
    std::string link = cut == std::string::npos ? "" : input.substr(cut + 1).c_str();

    htmlscan::WebPage page(base.c_str());
    char out[300];
    if (page.CombineUrl(link.c_str(), out, sizeof out) != 0)
        return 0;
    const std::string resolved = out;
    const bool fromWeb =
        strncasecmp(base.c_str(), "http://", 7) == 0 || strncasecmp(base.c_str(), "https://", 8) == 0;
    if (fromWeb && strncasecmp(out, "file:", 5) == 0)
        std::abort(); // a page from the web never leads to a local file
    char exact[300];
    const int fit = static_cast<int>(resolved.size()) + 1;
    if (page.CombineUrl(link.c_str(), exact, fit) != 0 || resolved != exact)
        std::abort();
    if (page.CombineUrl(link.c_str(), exact, fit - 1) != 1)
        std::abort();
    return 0;
}
