#include "platform/http/Http.h"

#include <algorithm>

namespace platform {
namespace {

// The room a body starts with when the server announces a length: never more than this, so a
// lying Content-Length cannot reserve the whole cap up front.
constexpr curl_off_t kMaxInitialRoom = 2 * 1024 * 1024;

} // namespace

bool CurlGlobalInit() {
    // A function-local static is initialised by exactly one thread; curl_global_init is not
    // safe to run twice at once.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

CurlEasy::CurlEasy() {
    if (CurlGlobalInit())
        handle_ = curl_easy_init();
}

CurlEasy::~CurlEasy() {
    curl_easy_cleanup(handle_);
}

std::size_t HttpBody::Append(char* data, std::size_t size, std::size_t count, void* self) {
    HttpBody& body = *static_cast<HttpBody*>(self);
    const std::size_t length = size * count;
    if (length > body.limit_ - body.bytes_.size()) {
        body.tooLarge_ = true;
        return 0; // less than was handed over ends the transfer
    }
    // No exception may cross curl's C frames.
    try {
        if (body.bytes_.empty()) {
            curl_off_t announced = -1;
            curl_easy_getinfo(body.easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > 0)
                body.bytes_.reserve(static_cast<std::size_t>(
                    std::min({announced, kMaxInitialRoom, static_cast<curl_off_t>(body.limit_)}) + 1));
        }
        body.bytes_.append(data, length);
    } catch (...) {
        return 0;
    }
    return length;
}

bool ApplyHttpLimits(CURL* easy, const HttpLimits& limits, HttpBody& body) {
    body.limit_ = limits.maxBodyBytes;
    body.easy_ = easy;
    CURLcode failed = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (failed == CURLE_OK)
            failed = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, limits.followRedirects ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, limits.maxRedirects);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    set(CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &HttpBody::Append);
    set(CURLOPT_WRITEDATA, &body);
    return failed == CURLE_OK;
}

} // namespace platform
