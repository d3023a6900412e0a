#pragma once

#include "webdata/pages/fetch/WebPage.h"

// The page entries of the host-function table that modules call. None of them throws; a null
// page gives the failure value.
namespace htmlscan {

// A new GET page, fetched; null when the fetch fails.
WebPage* OpenUrl(const char* url);
// The same with a body and a verb (null: none, GET).
WebPage* OpenUrlEx(const char* url, const char* body, const char* verb);
// The relative URL resolved against the page (at most 299 characters), then OpenUrl.
WebPage* OpenRelativeUrl(WebPage* page, const char* relativeUrl);
// WebPage::CombineUrl: 0 ok, 1 failure.
int CombinePageUrl(WebPage* page, char* out, int outSize, const char* relativeUrl);
// WebPage::GetContent.
char* GetPageContent(WebPage* page, long* lengthOut);
// WebPage::SaveToFile: 0 ok, -1 failure.
int SavePage(WebPage* page, const char* pathOrFolder);
// The page URL, "" for none.
const char* GetPageUrl(WebPage* page);
void FreePage(WebPage* page);
// Prints the page at the URL with the print command of the settings; always 0.
int PrintUrl(const char* url);

} // namespace htmlscan
