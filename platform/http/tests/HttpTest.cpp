/*
 * Drives the HTTP set-up code against a local server to check the body cap, the redirect limit,
 * the allowed protocols and use from several threads. A test builds its limits, and Get makes a
 * fresh handle and body for them, runs the transfer and copies the outcome into a Result. The
 * tests therefore compare plain values after the handle is gone.
 */
#include "platform/http/Http.h"

#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// A real HTTP server on 127.0.0.1 with an ephemeral port, stopped with the object.
class Server {
public:
    Server() {
        // A body that never ends, sent in chunks, so only the cap can stop the transfer.
        http_.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                static const std::string chunk(4096, 'x');
                // A failed write returns false, which ends the provider once the client has hung
                // up; otherwise it would be asked for chunks forever.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        http_.Get("/sized", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(1000, 's'), "text/plain");
        });
        http_.Get("/hop1", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/hop2");
        });
        http_.Get("/hop2", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/sized");
        });
        // Binding before the thread starts fixes the port, so Url is usable as soon as the
        // constructor returns.
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~Server() {
        // The thread sits in listen_after_bind until stop is called, so joining first would hang.
        http_.stop();
        thread_.join();
    }
    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }

private:
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
};

struct Result {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string bytes;
    bool tooLarge = false;
};

Result Get(const std::string& url, const platform::HttpLimits& limits) {
    platform::CurlEasy easy;
    platform::HttpBody body;
    // These are EXPECT checks because the ASSERT forms return without a value and so do not
    // compile in a function that returns a Result.
    EXPECT_TRUE(easy);
    EXPECT_TRUE(platform::ApplyHttpLimits(easy.get(), limits, body));
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    Result result;
    result.code = curl_easy_perform(easy.get());
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
    result.bytes = body.Bytes();
    result.tooLarge = body.TooLarge();
    return result;
}

platform::HttpLimits Limits(std::size_t maxBodyBytes, long maxRedirects = 5, bool follow = true) {
    return {.connectTimeoutSeconds = 5,
            .totalTimeoutSeconds = 20,
            .maxBodyBytes = maxBodyBytes,
            .maxRedirects = maxRedirects,
            .followRedirects = follow};
}

TEST(Http, TheCapStopsABodyThatNeverEndsAndKeepsNoByteBeyondIt) {
    Server server;
    const Result result = Get(server.Url("/endless"), Limits(10000));
    // Append returns 0 for the piece that would pass the cap, and curl reports that short count as
    // a write error. The piece is refused whole, not trimmed: with pieces of 4096 bytes, two make
    // 8192 and the third would make 12288, so 8192 stay. Curl chooses the piece sizes, hence the
    // range below instead of an exact size.
    EXPECT_EQ(result.code, CURLE_WRITE_ERROR);
    EXPECT_TRUE(result.tooLarge);
    ASSERT_GT(result.bytes.size(), 0u);
    EXPECT_LE(result.bytes.size(), 10000u);
    EXPECT_EQ(result.bytes, std::string(result.bytes.size(), 'x'));
}

TEST(Http, AnAnnouncedLengthIsHeldToTheCapAtTheExactByte) {
    Server server;
    // Append refuses only a piece longer than the room left, so 1000 bytes under a cap of 1000 fit
    // exactly.
    const Result fits = Get(server.Url("/sized"), Limits(1000));
    EXPECT_EQ(fits.code, CURLE_OK);
    EXPECT_EQ(fits.status, 200);
    EXPECT_EQ(fits.bytes, std::string(1000, 's'));
    EXPECT_FALSE(fits.tooLarge);

    // The server announces 1000 bytes against a cap of 999, so curl fails on the header before
    // Append sees any data. That is why the code differs from the endless case and the body stays
    // empty.
    const Result over = Get(server.Url("/sized"), Limits(999));
    EXPECT_EQ(over.code, CURLE_FILESIZE_EXCEEDED);
    EXPECT_EQ(over.bytes, "");
}

TEST(Http, RedirectsAreFollowedWithinTheLimitOrNotAtAll) {
    Server server;
    // Reaching /sized from /hop1 takes two redirects. A limit of 2 gets its 1000 bytes, a limit of
    // 1 fails on the 302 from /hop2, and without following, the 302 from /hop1 is itself a
    // successful answer with an empty body.
    const struct {
        long maxRedirects;
        bool follow;
        CURLcode code;
        long status;
        std::size_t bytes;
    } cases[] = {
        {2, true, CURLE_OK, 200, 1000},
        {1, true, CURLE_TOO_MANY_REDIRECTS, 302, 0},
        {5, false, CURLE_OK, 302, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxRedirects) + (c.follow ? " follow" : " stay"));
        const Result result = Get(server.Url("/hop1"), Limits(1000, c.maxRedirects, c.follow));
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.bytes.size(), c.bytes);
    }
}

TEST(Http, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        // Curl rejects the scheme before it connects, so no server is needed here.
        EXPECT_EQ(Get(url, Limits(1000)).code, CURLE_UNSUPPORTED_PROTOCOL);
    }
}

// The threads race for curl's one-time initialisation only if no earlier test in the same process
// has made a handle.
TEST(Http, HandlesMadeOnManyThreadsAtOnceAllWork) {
    Server server;
    std::atomic<int> fetched{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (Get(server.Url("/sized"), Limits(1000)).bytes.size() == 1000)
                ++fetched;
        });
    // The threads use server and fetched by reference, so they must all end before the count is
    // read and the locals go.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(fetched.load(), 8);
}

} // namespace
