#pragma once

#include <curl/curl.h>
#include <memory>
#include <string>

// URL handling on curl's URL API, shared by fetching, link resolution and printing.
namespace htmlscan {

using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// The URL parsed, with blanks and bytes outside ASCII percent-encoded as a browser sends them;
// null when it is no URL.
CurlUrl ParseCurlUrl(const char* text);

// One part of a parsed URL, "" when it has none. The scheme comes in lower case.
std::string CurlUrlPart(CURLU* url, CURLUPart part);

// The relative URL resolved against the base as a browser resolves a link; "" when it is no
// URL, or when a base from the web, or no base, would lead to a local file. Without a base only
// a full http or https URL resolves.
std::string ResolveUrl(const char* base, const char* relative);

} // namespace htmlscan
