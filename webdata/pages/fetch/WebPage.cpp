#include "webdata/pages/fetch/WebPage.h"

#include "platform/http/Http.h"
#include "webdata/pages/fetch/CurlUrl.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace htmlscan {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt";
constexpr const char* kAcceptTypes =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
    "application/msword, application/vnd.ms-powerpoint, */*";
constexpr std::size_t kMaxHostLength = 199;
constexpr std::size_t kMaxPathAndQueryLength = 499;
constexpr long kMaxRedirects = 10;

// The one cookie store, DNS cache, TLS session cache and connection pool of the process, so a
// module that logs in on one page is still logged in on the next and repeated fetches from one
// host reuse the connection. Made on first use and kept until the process ends, since fetches
// on other threads may still be running while static objects are destroyed.
class CurlShare {
public:
    static CURLSH* Handle() {
        static CurlShare* share = new CurlShare;
        return share->share_;
    }

private:
    CurlShare() {
        platform::CurlGlobalInit();
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlShare::Lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlShare::Unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        for (curl_lock_data data :
             {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT})
            curl_share_setopt(share_, CURLSHOPT_SHARE, data);
    }

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<CurlShare*>(self)->locks_[data].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<CurlShare*>(self)->locks_[data].unlock();
    }

    CURLSH* share_ = nullptr;
    std::mutex locks_[CURL_LOCK_DATA_LAST];
};

bool IsFileUrl(const std::string& url) {
    return strncasecmp(url.c_str(), "file://", 7) == 0;
}

// The limit, never beyond what an int can count, since modules and the document tree count
// bytes and nodes in ints.
std::size_t ContentLimit(const FetchSettings& settings) {
    return std::min<std::size_t>(settings.maxPageBytes, INT_MAX - 1);
}

// The whole of a local file, within the limit. Others may read it meanwhile.
bool ReadLocalFile(const std::string& path, std::size_t limit, std::string& content) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ok = false;
    } else {
        if (S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= limit)
            content.reserve(static_cast<std::size_t>(info.st_size) + 1);
        char chunk[65536];
        for (;;) {
            ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 || static_cast<std::size_t>(got) > limit - content.size()) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            content.append(chunk, static_cast<std::size_t>(got));
        }
    }
    close(fd);
    return ok;
}

bool WithinSplitBounds(CURLU* url) {
    std::string host = CurlUrlPart(url, CURLUPART_HOST);
    std::string path = CurlUrlPart(url, CURLUPART_PATH);
    std::string query = CurlUrlPart(url, CURLUPART_QUERY);
    size_t pathAndQuery = path.size() + (query.empty() ? 0 : 1 + query.size());
    return !host.empty() && host.size() <= kMaxHostLength && pathAndQuery <= kMaxPathAndQueryLength;
}

// GET, POST and HEAD in any case go out in capitals the way curl knows them, so a POST
// redirected with 301, 302 or 303 continues as a GET as in a browser; any other verb goes as
// written. A body is sent with any verb but HEAD.
void SetMethod(CURL* e, const char* verb, const std::string* body) {
    const bool isPost = strcasecmp(verb, "POST") == 0;
    const bool isGet = strcasecmp(verb, "GET") == 0;
    if (strcasecmp(verb, "HEAD") == 0) {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        return;
    }
    if (body || isPost) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body ? body->c_str() : "");
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
    }
    if (isGet && body)
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
    else if (!isGet && !isPost)
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verb);
}

using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

} // namespace

WebPage::WebPage(const char* url) : url_(url ? url : "") {}

WebPage::WebPage(const char* url, const char* body, const char* verb) : WebPage(url) {
    if (body)
        body_ = body;
    if (verb)
        verb_ = verb;
}

WebPage::~WebPage() {
    SetCredentials(nullptr, nullptr);
}

void WebPage::SetCredentials(const char* user, const char* password) {
    // The old password leaves memory rather than lingering in a freed block.
    if (password_)
        explicit_bzero(password_->data(), password_->size());
    user_.reset();
    password_.reset();
    if (user)
        user_ = user;
    if (password)
        password_ = password;
}

int WebPage::Fetch() {
    return Fetch(LoadFetchSettings());
}

int WebPage::Fetch(const FetchSettings& settings) {
    try {
        const std::size_t limit = ContentLimit(settings);
        std::string content;
        status_ = 0;
        bool fetched = IsFileUrl(url_) ? ReadLocalFile(url_.substr(7), limit, content)
                                       : FetchOverHttp(settings, limit, content);
        if (!fetched)
            return 1;
        content.shrink_to_fit();
        content_ = std::move(content);
        hasContent_ = true;
        return 0;
    } catch (...) {
        return 1;
    }
}

bool WebPage::FetchOverHttp(const FetchSettings& settings, std::size_t limit, std::string& content) {
    CurlUrl url = ParseCurlUrl(url_.c_str());
    if (!url)
        return false;
    std::string scheme = CurlUrlPart(url.get(), CURLUPART_SCHEME);
    if ((scheme != "http" && scheme != "https") || !WithinSplitBounds(url.get()))
        return false;

    platform::CurlEasy easy;
    if (!easy)
        return false;
    CURL* e = easy.get();
    HeaderList headers(nullptr, &curl_slist_free_all);
    for (const char* header :
         {kAcceptTypes, "Accept-Language: en-us", "Content-Type: application/x-www-form-urlencoded",
          // A browser sends the body at once; never wait for a go-ahead.
          "Expect:"}) {
        curl_slist* grown = curl_slist_append(headers.get(), header);
        if (!grown)
            return false;
        headers.release();
        headers.reset(grown);
    }
    platform::HttpBody body;
    if (!platform::ApplyHttpLimits(e,
                                   {.connectTimeoutSeconds = settings.connectTimeoutSeconds,
                                    .totalTimeoutSeconds = settings.totalTimeoutSeconds,
                                    .maxBodyBytes = limit,
                                    .maxRedirects = kMaxRedirects},
                                   body))
        return false;

    curl_easy_setopt(e, CURLOPT_SHARE, CurlShare::Handle());
    curl_easy_setopt(e, CURLOPT_CURLU, url.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    // An empty name turns on the cookie engine without reading a file; the cookies live in the
    // share.
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    // A server that sends no readable status line is taken as answering 200.
    curl_easy_setopt(e, CURLOPT_HTTP09_ALLOWED, 1L);
    SetMethod(e, verb_ ? verb_->c_str() : "GET", body_ ? &*body_ : nullptr);
    if (user_ || password_) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user_ ? user_->c_str() : "");
        curl_easy_setopt(e, CURLOPT_PASSWORD, password_ ? password_->c_str() : "");
        // Answered only when the server asks, and never to another host or port after a
        // redirect (curl's default for CURLOPT_UNRESTRICTED_AUTH).
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }

    if (curl_easy_perform(e) != CURLE_OK)
        return false;
    long status = 0;
    long newConnections = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(e, CURLINFO_NUM_CONNECTS, &newConnections);
    // An answer without a status line counts as 200, but only on a fresh connection: on a
    // reused one it is what an earlier answer left behind, not this page.
    if (status == 0 && newConnections > 0)
        status = 200;
    status_ = static_cast<int>(status);
    if (status < 200 || status > 299)
        return false;
    long redirects = 0;
    char* effective = nullptr;
    curl_easy_getinfo(e, CURLINFO_REDIRECT_COUNT, &redirects);
    curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &effective);
    // Relative links on the page resolve against where it came from, as in a browser.
    if (redirects > 0 && effective)
        url_ = effective;
    content = std::move(body.Bytes());
    return true;
}

char* WebPage::GetContent(long* lengthOut) {
    if (lengthOut)
        *lengthOut = static_cast<long>(content_.size());
    return hasContent_ ? content_.data() : nullptr;
}

int WebPage::CombineUrl(const char* relativeUrl, char* out, int outSize) const {
    if (!relativeUrl || !out || outSize <= 0)
        return 1;
    try {
        std::string combined = ResolveUrl(url_.c_str(), relativeUrl);
        if (combined.empty() || combined.size() >= static_cast<size_t>(outSize))
            return 1;
        std::memcpy(out, combined.c_str(), combined.size() + 1);
        return 0;
    } catch (...) {
        return 1;
    }
}

int WebPage::SaveToFile(const char* pathOrFolder) const {
    if (!hasContent_ || content_.empty())
        return 1;
    try {
        std::string target = pathOrFolder ? pathOrFolder : "";
        if (target.empty() || target.back() == '/') {
            size_t cut = url_.rfind('/');
            if (cut == std::string::npos)
                cut = url_.rfind('\\');
            target += cut == std::string::npos ? "untitled" : url_.substr(cut + 1);
        }
        if (target.size() >= 300)
            return 1;
        int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return 1;
        const char* data = content_.data();
        size_t left = content_.size();
        while (left > 0) {
            ssize_t put = write(fd, data, left);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            data += put;
            left -= static_cast<size_t>(put);
        }
        bool ok = close(fd) == 0 && left == 0;
        // A half-written file would pass for the page.
        if (!ok)
            unlink(target.c_str());
        return ok ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

} // namespace htmlscan
