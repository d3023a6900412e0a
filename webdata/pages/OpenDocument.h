#pragma once

#include "webdata/pages/HtmlDocument.h"

// The host entries that fetch a page and parse it. The document's own text is the page URL, the
// document owns the page and frees it with itself; null when the fetch fails.
namespace htmlscan {

HtmlDocument* OpenDocument(const char* url);
// A GET as that user; the credentials answer the server's challenge.
HtmlDocument* OpenDocumentAuth(const char* url, const char* user, const char* password);
// With a body and a verb (null: none, GET).
HtmlDocument* OpenDocumentEx(const char* url, const char* body, const char* verb);

} // namespace htmlscan
