#pragma once

#include <cstddef>
#include <curl/curl.h>
#include <string>

// What every HTTP client of the programs sets up the same way over libcurl: one easy handle per
// request, http and https only (also after a redirect), no signals, connect and total time-outs and
// a body kept only up to a cap. TLS verification stays on and the proxy comes from the environment,
// as curl has them by default. What differs between clients (headers, verbs, credentials, cookies,
// status rules) each sets on the handle itself.
namespace platform {

// Initialises curl for the process once, whichever thread comes first; false when it failed.
bool CurlGlobalInit();

// One easy handle, cleaned up with the object; null when curl could not make one.
class CurlEasy {
public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    CURL* handle_ = nullptr;
};

struct HttpLimits {
    long connectTimeoutSeconds = 0; // 0: curl's own
    long totalTimeoutSeconds = 0;   // 0: none
    std::size_t maxBodyBytes = 0;   // the most a body may hold; more fails the transfer
    long maxRedirects = 0;
    bool followRedirects = true;
};

// The body of one transfer as it arrives. Past the cap the transfer stops and fails.
class HttpBody {
public:
    std::string& Bytes() { return bytes_; }
    // True when more arrived than the cap allows; a body announced as larger already fails
    // before it arrives (CURLE_FILESIZE_EXCEEDED).
    bool TooLarge() const { return tooLarge_; }

private:
    friend bool ApplyHttpLimits(CURL* easy, const HttpLimits& limits, HttpBody& body);
    static std::size_t Append(char* data, std::size_t size, std::size_t count, void* self);

    std::string bytes_;
    std::size_t limit_ = 0;
    CURL* easy_ = nullptr;
    bool tooLarge_ = false;
};

// Sets the common options on the handle and has the body collected into body, which must outlive
// the transfer; false when curl refused one of them, since a request without them is not safe to send.
bool ApplyHttpLimits(CURL* easy, const HttpLimits& limits, HttpBody& body);

} // namespace platform
