#pragma once

#include "webdata/pages/fetch/FetchSettings.h"

#include <cstddef>
#include <optional>
#include <string>

namespace htmlscan {

// One page a module fetches: a URL fetched over HTTP or HTTPS with a verb, an optional body and
// optional credentials, or a local file named by a "file://" URL. Each page belongs to one
// thread at a time; fetches of different pages may run at once.
class WebPage {
public:
    // A GET of the URL. A null URL makes a page whose fetch fails.
    explicit WebPage(const char* url);
    // The same with copies of the body and the verb when given; no verb means GET.
    WebPage(const char* url, const char* body, const char* verb);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // The URL the content came from (after redirects once fetched); "" when none.
    const char* GetUrl() const { return url_.c_str(); }

    // Replaces both by copies; a null clears either. They go to the server that asked for them
    // and are kept nowhere else.
    void SetCredentials(const char* user, const char* password);

    // 0 ok, 1 failure. A failed fetch leaves the content as it was.
    int Fetch();
    int Fetch(const FetchSettings& settings);

    // The HTTP status of the last fetch (200 for an answer without a status line); 0 for a
    // local file or when no answer came.
    int GetStatus() const { return status_; }

    // The content followed by a NUL, writable; null before a successful fetch. Its length
    // without the NUL through lengthOut when given.
    char* GetContent(long* lengthOut);

    // Resolves a relative URL against the page URL as a browser would into out (outSize bytes
    // with the NUL); 0 ok, 1 failure. A page from the web never resolves to a local file.
    int CombineUrl(const char* relativeUrl, char* out, int outSize) const;

    // Writes the content to pathOrFolder, or, when that is null, empty or ends in "/", to the
    // last segment of the URL in that folder; 0 ok, 1 failure.
    int SaveToFile(const char* pathOrFolder) const;

private:
    bool FetchOverHttp(const FetchSettings& settings, std::size_t limit, std::string& content);

    std::string url_;
    std::optional<std::string> body_;
    std::optional<std::string> verb_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
    std::string content_;
    bool hasContent_ = false;
    int status_ = 0;
};

} // namespace htmlscan
