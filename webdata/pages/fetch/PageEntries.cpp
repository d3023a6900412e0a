/*
 * Wraps WebPage in plain functions that answer with null or a code. The opening functions all end
 * in OpenUrlEx, which hands over a page only once it is fetched; the caller then owns it until
 * FreePage or until a document takes it.
 */
#include "webdata/pages/fetch/PageEntries.h"

#include "webdata/pages/fetch/PagePrinter.h"

#include <memory>

namespace htmlscan {
namespace {

// The buffer a relative link is resolved into before it is opened.
constexpr int kRelativeUrlRoom = 300;

} // namespace

WebPage* OpenUrl(const char* url) {
    return OpenUrlEx(url, nullptr, nullptr);
}

WebPage* OpenUrlEx(const char* url, const char* body, const char* verb) {
    try {
        auto page = std::make_unique<WebPage>(url, body, verb);
        // A page whose fetch fails is freed here by the unique_ptr.
        return page->Fetch() == 0 ? page.release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

WebPage* OpenRelativeUrl(WebPage* page, const char* relativeUrl) {
    char url[kRelativeUrlRoom];
    // A null page also gives 1, so the unfilled buffer is never read.
    if (CombinePageUrl(page, url, sizeof url, relativeUrl) != 0)
        return nullptr;
    return OpenUrl(url);
}

int CombinePageUrl(WebPage* page, char* out, int outSize, const char* relativeUrl) {
    return page ? page->CombineUrl(relativeUrl, out, outSize) : 1;
}

char* GetPageContent(WebPage* page, long* lengthOut) {
    if (!page) {
        if (lengthOut)
            *lengthOut = 0;
        return nullptr;
    }
    return page->GetContent(lengthOut);
}

int SavePage(WebPage* page, const char* pathOrFolder) {
    return page && page->SaveToFile(pathOrFolder) == 0 ? 0 : -1;
}

const char* GetPageUrl(WebPage* page) {
    return page ? page->GetUrl() : "";
}

void FreePage(WebPage* page) {
    delete page;
}

int PrintUrl(const char* url) {
    try {
        // The settings are loaded inside the try as well, so a failure there still returns 0.
        PrintPage(url, LoadFetchSettings().printCommand);
    } catch (...) {
    }
    return 0;
}

} // namespace htmlscan
