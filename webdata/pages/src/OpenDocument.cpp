/*
 * Builds a WebPage, fetches it and parses its content into a document; a non-zero fetch result, a
 * failed parse or an exception on the way comes back as null.
 */
#include "webdata/pages/OpenDocument.h"

#include "webdata/pages/fetch/WebPage.h"

#include <memory>

namespace htmlscan {
namespace {

HtmlDocument* FetchAndParse(std::unique_ptr<WebPage> page) {
    if (page->Fetch() != 0)
        return nullptr;
    long length = 0;
    const char* content = page->GetContent(&length);
    HtmlDocument* document = ParseDocument(page->GetUrl(), content, static_cast<std::size_t>(length));
    if (!document)
        return nullptr; // no memory for the tree
    // Ownership passes to the document only once a tree exists; on the earlier returns the
    // unique_ptr still holds the page and destroys it.
    document->SetPage(page.release());
    return document;
}

} // namespace

HtmlDocument* OpenDocument(const char* url) {
    return OpenDocumentEx(url, nullptr, nullptr);
}

HtmlDocument* OpenDocumentAuth(const char* url, const char* user, const char* password) {
    try {
        auto page = std::make_unique<WebPage>(url);
        page->SetCredentials(user, password);
        return FetchAndParse(std::move(page));
    } catch (...) {
        return nullptr;
    }
}

HtmlDocument* OpenDocumentEx(const char* url, const char* body, const char* verb) {
    try {
        return FetchAndParse(std::make_unique<WebPage>(url, body, verb));
    } catch (...) {
        return nullptr;
    }
}

} // namespace htmlscan
