#include "webdata/pages/fetch/CurlUrl.h"

#include <algorithm>

namespace htmlscan {
namespace {

// A browser drops blanks and control characters around a link and tabs and line breaks in it.
std::string CleanLink(const char* link) {
    std::string text(link);
    auto isOuter = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    auto first = std::find_if_not(text.begin(), text.end(), isOuter);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isOuter).base();
    std::string cleaned;
    if (first < last)
        std::copy_if(first, last, std::back_inserter(cleaned),
                     [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
    return cleaned;
}

} // namespace

CurlUrl ParseCurlUrl(const char* text) {
    CurlUrl url(curl_url(), &curl_url_cleanup);
    if (!url || !text || curl_url_set(url.get(), CURLUPART_URL, text, CURLU_URLENCODE) != CURLUE_OK)
        return CurlUrl(nullptr, &curl_url_cleanup);
    return url;
}

std::string CurlUrlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value)
        return {};
    std::string text(value);
    curl_free(value);
    return text;
}

std::string ResolveUrl(const char* base, const char* relative) {
    if (!relative)
        return {};
    std::string link = CleanLink(relative);
    CurlUrl url = ParseCurlUrl(base);
    if (!url) {
        // Without a base only a full web address stands on its own; text of unknown origin
        // never leads to a local file.
        CurlUrl absolute = ParseCurlUrl(link.c_str());
        std::string scheme = absolute ? CurlUrlPart(absolute.get(), CURLUPART_SCHEME) : "";
        return scheme == "http" || scheme == "https" ? CurlUrlPart(absolute.get(), CURLUPART_URL) : "";
    }
    std::string baseScheme = CurlUrlPart(url.get(), CURLUPART_SCHEME);
    // An empty link is the page itself and "#name" a place on it; curl would drop the last
    // path segment for both.
    CURLUcode rc;
    if (link.empty())
        rc = curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    else if (link[0] == '#')
        rc = curl_url_set(url.get(), CURLUPART_FRAGMENT, link.size() > 1 ? link.c_str() + 1 : nullptr,
                          CURLU_URLENCODE);
    else
        rc = curl_url_set(url.get(), CURLUPART_URL, link.c_str(), CURLU_URLENCODE);
    if (rc != CURLUE_OK)
        return {};
    if ((baseScheme == "http" || baseScheme == "https") && CurlUrlPart(url.get(), CURLUPART_SCHEME) == "file")
        return {};
    return CurlUrlPart(url.get(), CURLUPART_URL);
}

} // namespace htmlscan
