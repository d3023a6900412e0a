/*
 * Sends one HTTP request through libcurl and stores a successful answer in a file; it also encodes
 * text for use in a URL or form. Request refills the object and calls Send, which holds the whole
 * answer in memory and touches the output file only after the transfer has ended with status 200.
 * A true result therefore means that an exchange took place, not that the server agreed: the
 * status tells that.
 */
#include "shared/messaging/HttpRequest.h"

#include "platform/http/Http.h"
#include "shared/messaging/MessagingSettings.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// An answer larger than this is not a gateway's answer; the request fails rather than fill memory.
constexpr size_t kMaxAnswerBytes = 16 * 1024 * 1024;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Replaces path with the bytes, through a temporary file beside it, so that a failed write never
// leaves a cut file behind.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    // mkstemp replaces the six X characters in place with a unique ending. Staying in the same
    // directory keeps the rename within one file system, where it swaps the file in one step.
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool written = true;
    // write may take only part of the bytes: if 600 of 1000 go through, the next round offers the
    // remaining 400. With no bytes the loop is skipped and an empty file results.
    for (size_t done = 0; written && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    // close stands first so that the descriptor is released even after a failed write; the rename
    // runs only if both went well.
    written = close(fd) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written)
        unlink(temporary.c_str());
    return written;
}

} // namespace

CHttpRequest::CHttpRequest(std::string url, std::string outFile, std::string verb, std::string data,
                           std::string user, std::string password, unsigned flags)
    : url_(std::move(url)), outFile_(std::move(outFile)), verb_(std::move(verb)), data_(std::move(data)),
      user_(std::move(user)), password_(std::move(password)), flags_(flags) {}

bool CHttpRequest::Request(std::string url, std::string outFile, std::string verb, std::string data,
                           std::string user, std::string password, unsigned flags) {
    *this = CHttpRequest(std::move(url), std::move(outFile), std::move(verb), std::move(data),
                         std::move(user), std::move(password), flags);
    return Send();
}

bool CHttpRequest::Send() {
    platform::CurlEasy curl;
    if (!curl)
        return false;
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    // release gives up the list before reset takes the new head; otherwise reset would free the
    // very list that was just extended.
    for (const char* header : {"Accept: */*", "Accept-Language: en", "User-Agent: Norvale"})
        headers.reset(curl_slist_append(headers.release(), header));
    if (flags_ & kReload) {
        headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
        headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));
    }
    CURL* c = curl.get();
    platform::HttpBody answer;
    if (!platform::ApplyHttpLimits(c,
                                   {.connectTimeoutSeconds = msg::settings::HttpConnectTimeout(),
                                    .totalTimeoutSeconds = msg::settings::HttpTotalTimeout(),
                                    .maxBodyBytes = kMaxAnswerBytes,
                                    .maxRedirects = 5},
                                   answer))
        return false;
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    // curl keeps only the pointer, so headers must live until the transfer is over.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // Either one is enough: a user without a password is sent with an empty password.
    if (!user_.empty() || !password_.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
    }
    if (!data_.empty()) {
        // The explicit size lets the body contain NUL bytes. curl does not copy the data, so data_
        // must stay unchanged until curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data_.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, data_.c_str());
    }
    // A body makes curl say POST; the verb that was asked for stands all the same.
    if (verb_ != (data_.empty() ? "GET" : "POST"))
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, verb_.c_str());
    if (curl_easy_perform(c) != CURLE_OK)
        return false;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status_);
    // Any other status, such as 404, returns true and leaves outFile_ as it was; with 200 the
    // result depends on the file being written.
    return status_ != 200 || ReplaceFile(outFile_, answer.Bytes());
}

// Keeps ASCII letters and digits, turns a space into '+' and escapes every other byte, even '-'
// and '.': "a b-c" becomes "a+b%2Dc".
std::string UrlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (char ch : text) {
        // Without the unsigned type, a byte above 127 could be negative and index outside kHex.
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            encoded += ch;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}
