#pragma once

#include <string>
#include <string_view>

// One HTTP request whose answer is saved to a file. Only http and https addresses are fetched;
// TLS is verified, the proxy comes from the environment, and the connect and total time-outs
// are settings. Each object belongs to one thread.
class CHttpRequest {
public:
    enum Flags : unsigned {
        kNoFlags = 0,
        kReload = 1, // always from the server: caches on the way are told not to answer
    };

    CHttpRequest(std::string url, std::string outFile, std::string verb = "GET", std::string data = {},
                 std::string user = {}, std::string password = {}, unsigned flags = kNoFlags);

    // Replaces every setting of the request, then sends it.
    bool Request(std::string url, std::string outFile, std::string verb, std::string data, std::string user,
                 std::string password, unsigned flags);
    // Performs the request with the data as its body (none when empty). A status of 200 replaces
    // the output file with the whole answer; any other status leaves it as it was. True when the
    // request ran, whatever its status; false when it failed (no connection, time-out, an answer
    // too large to keep, an output file that cannot be written).
    bool Send();
    // The status of the last request that ran, 0 before.
    long Status() const { return status_; }

private:
    std::string url_, outFile_, verb_, data_, user_, password_;
    unsigned flags_;
    long status_ = 0;
};

// The form encoding of a value: a blank becomes "+", letters and digits stay, every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view text);
